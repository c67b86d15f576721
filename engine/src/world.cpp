/*
 * Runs a scene and owns its objects: one call to frame carries the posted jobs, screen layers,
 * touches, behaviour updates, tweens, timed calls and routines through a single step of time.
 * Objects and behaviours are first flagged and queued when they are to go, and end_of_frame frees
 * them once no behaviour is running. A scene change follows the same path: load_scene notes the
 * index, the content is read whole, and enter_scene then clears the old objects, builds the new
 * ones and starts their behaviours. Tweens and the scheduler refer to behaviours by plain pointer,
 * so the purge methods must run before anything is freed.
 */
#include "engine/world.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/content.hpp"
#include "internal.hpp"

namespace eng {

namespace {
// Room, not a limit: TweenSystem::reserve applies it to both of its parallel lists, and a scene
// with more tweens makes them grow.
constexpr std::size_t kTweensReserved = 512;
// Lines a scene may write while playing before the log goes to the heap again.
constexpr std::size_t kLogLinesPerScene = 256;
}  // namespace

// Members are initialised in the order the class declares them, not the order written here.
// asset_root_ must therefore be declared before font_dir_, which is built from it, and random_
// before tweens_, which is handed a reference to it.
World::World(platform::Platform& platform, Log& log, const BehaviourRegistry& registry,
             std::string asset_root)
    : platform_(platform),
      log_(log),
      registry_(registry),
      asset_root_(std::move(asset_root)),
      font_dir_(asset_root_ + "/fonts"),
      random_(1),
      tweens_(random_) {
    images_.set_root(asset_root_);
    // Room for a busy scene's tweens up front, so that requests made while
    // playing do not grow the list in the middle of a frame.
    tweens_.reserve(kTweensReserved);
    scene_events_.reserve(16);
    layers_copy_.reserve(4);
    // A window that has no size yet leaves the camera with the screen size it already had, so a
    // zero never gets into it from here.
    auto size = platform_.window_size();
    if (size.width > 0 && size.height > 0) {
        camera_.screen_width = size.width;
        camera_.screen_height = size.height;
    }
}

// The scheduler and the tweens are emptied while the objects still exist, because they refer to
// objects and behaviours that objects_ is about to free.
World::~World() {
    scheduler_.clear();
    tweens_.clear();
    // Children are owned by the same list; clear parents' child lists first.
    for (auto& o : objects_) o->children_.clear();
    objects_.clear();
    // The services (ad networks and their threads) go after the behaviours that use them.
    layers_.clear();
    services_.clear();
}

// --- objects -----------------------------------------------------------------

SceneObject* World::hit_test(Vec2 screen) const {
    return TouchRouter::hit_test(objects_, camera_.screen_to_world(screen));
}

void World::deliver(Behaviour& b, TouchSink::Phase phase, const Touch& touch) {
    switch (phase) {
        case TouchSink::Phase::Press:
            run_guarded(b, "press", [&] { b.touch_down(touch); });
            break;
        case TouchSink::Phase::Held:
            run_guarded(b, "drag", [&] { b.touch_held(touch); });
            break;
        case TouchSink::Phase::Release:
            run_guarded(b, "release", [&] { b.touch_up(touch); });
            break;
    }
}

// The object lives on the heap, so the returned reference stays good when objects_ grows. Ids
// count upwards and are not handed out again, so an id kept after its object is gone finds nothing
// rather than a newer object.
SceneObject& World::create(std::string name, SceneObject* parent) {
    auto obj = std::make_unique<SceneObject>(this, std::move(name), next_id_++);
    SceneObject& ref = *obj;
    by_id_[ref.id()] = &ref;
    objects_.push_back(std::move(obj));
    if (parent) ref.set_parent(parent, false);
    return ref;
}

// Looks in creation order and returns the first match, so with two active objects of one name the
// older wins. An object passed to destroy is hidden at once, although it is freed only later.
SceneObject* World::find(std::string_view name) const {
    for (auto& o : objects_)
        if (!o->destroy_pending_ && o->name == name && o->active_in_hierarchy()) return o.get();
    return nullptr;
}

// For callers that cannot go on without the object: throws MissingObject instead of returning
// null. As with find, an inactive object counts as missing.
SceneObject& World::require(std::string_view name) const {
    SceneObject* o = find(name);
    if (!o) throw MissingObject{std::string(name)};
    return *o;
}

// Unlike find, this also returns inactive objects, which is how code can reach one in order to
// switch it on.
SceneObject* World::find_any(std::string_view name) const {
    for (auto& o : objects_)
        if (!o->destroy_pending_ && o->name == name) return o.get();
    return nullptr;
}

std::vector<SceneObject*> World::find_by_tag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    find_by_tag(tag, out);
    return out;
}

void World::find_by_tag(std::string_view tag, std::vector<SceneObject*>& into) const {
    // Emptied but not freed, so a caller that passes the same list every frame stops allocating
    // once it is large enough.
    into.clear();
    for (auto& o : objects_)
        if (!o->destroy_pending_ && o->tag == tag && o->active_in_hierarchy()) into.push_back(o.get());
}

// An object marked by destroy is still found here until destroy_now takes its id out, so a caller
// that must not use a dying object has to check destroy_pending as well.
SceneObject* World::by_id(std::uint64_t id) const {
    auto it = by_id_.find(id);
    return it == by_id_.end() ? nullptr : it->second;
}

// Marks the object and everything below it; the memory goes in end_of_frame or at the next scene
// change. The flag keeps each object in doomed_ once: destroying a child and then its parent
// queues the child, then the parent, and skips the child the second time.
void World::destroy(SceneObject& object) {
    if (object.destroy_pending_) return;
    object.destroy_pending_ = true;
    doomed_.push_back(&object);
    for (SceneObject* c : object.children_) destroy(*c);
}

void World::make_persistent(SceneObject& object) {
    // enter_scene frees the parent with its scene, and a child that outlived it would keep a
    // pointer to freed memory, so a persistent object must stand at the top.
    if (object.parent_) object.set_parent(nullptr, true);
    object.persistent_ = true;
}

// --- behaviours --------------------------------------------------------------

Behaviour& World::attach_behaviour(SceneObject& object, std::unique_ptr<Behaviour> behaviour) {
    // Taken before the pointer is moved into the list; the behaviour itself does not move, so the
    // reference holds. Its object and world are set before any of its hooks can run, and starting
    // it is left to the caller.
    Behaviour& b = *behaviour;
    b.object_ = &object;
    b.world_ = this;
    keep_names(b.operations());
    object.behaviours_.push_back(std::move(behaviour));
    return b;
}

// For behaviours added while playing: start runs at once and on_load is not called. One added to
// an object during that object's own updates also gets its first update in the same frame, as the
// loop in frame reads the list's size afresh.
Behaviour& World::add_behaviour(SceneObject& object, std::unique_ptr<Behaviour> behaviour) {
    Behaviour& b = attach_behaviour(object, std::move(behaviour));
    b.started_ = true;
    run_guarded(b, "start", [&b] { b.start(); });
    return b;
}

// Only flags and queues, so a behaviour may remove itself from its own code. The flag also
// prevents a second entry in removals_, which would make end_of_frame read a behaviour it had
// already freed.
void World::remove_behaviour(Behaviour& behaviour) {
    if (behaviour.removal_pending_) return;
    behaviour.removal_pending_ = true;
    removals_.push_back(&behaviour);
}

void World::report_missing(const MissingObject& missing, const Behaviour& owner, std::string_view what) {
    log_.write("missing object \"" + missing.name + "\": " + std::string(owner.type_name()) + "." +
               std::string(what) + " stopped there");
}

// True means the operation was found and called, not that it got to its end. A behaviour awaiting
// removal is refused without a log line, while an unknown name is logged.
bool World::invoke(Behaviour& target, std::string_view operation) {
    if (target.removal_pending_) return false;
    const Operation* op = find_operation(target.operations(), operation);
    if (!op) {
        log_.write("no operation \"" + std::string(operation) + "\" on " + std::string(target.type_name()));
        return false;
    }
    if (op->is_routine()) return start_routine(target, operation);
    run_guarded(target, operation, [&] { (target.*(op->plain))(); });
    return true;
}

// --- routines and Timed calls: the scheduler's -------------------------------

bool World::start_routine(Behaviour& owner, std::string_view name) {
    const Operation* op = find_operation(owner.operations(), name);
    if (!op || !op->is_routine()) {
        log_.write("no step routine \"" + std::string(name) + "\" on " + std::string(owner.type_name()));
        return false;
    }
    // If the call stops before it returns a routine, r keeps its default value and is still passed
    // to the scheduler.
    Routine r;
    run_guarded(owner, name, [&] { r = (owner.*(op->routine))(); });
    start_routine(owner, name, std::move(r));
    return true;
}

void World::start_routine(Behaviour& owner, std::string_view name, Routine routine) {
    scheduler_.start_routine(owner, name, std::move(routine), now_, frame_count_);
}

void World::stop_routine(Behaviour& owner, std::string_view name) {
    scheduler_.stop_routine(owner, name);
}

std::size_t World::routine_count(const Behaviour& owner, std::string_view name) const {
    return scheduler_.routine_count(owner, name);
}

std::size_t World::routine_count() const {
    return scheduler_.routine_count();
}

void World::call_after(Behaviour& owner, std::string_view operation, double delay, double repeat) {
    // Counted from the time of the current frame, so calls made in one frame with equal delays
    // fall due together. A negative delay becomes 0, as in max(0, -2), which makes the call due
    // now; a repeat of 0 or less is passed on as 0.
    scheduler_.call_after(owner, operation, now_ + to_ticks(std::max(0.0, delay)),
                          repeat > 0 ? to_ticks(repeat) : 0, frame_count_);
}

std::size_t World::timed_call_count() const {
    return scheduler_.timed_call_count();
}

// --- tweens ------------------------------------------------------------------

void World::tween(SceneObject& object, Behaviour* requester, TweenRequest request) {
    tweens_.request(object, requester, std::move(request), now_);
}

void World::tween_completed(Behaviour* requester, const std::string& operation) {
    if (requester && !requester->removal_pending_) invoke(*requester, operation);
}

// --- components --------------------------------------------------------------

void World::play_sound(SceneObject& object) {
    if (!object.audio) return;
    auto& a = *object.audio;
    // The old voice is stopped first: the object remembers a single voice, and overwriting it
    // would leave the earlier sound playing with no way to stop it.
    if (a.voice != platform::kNoVoice) audio().stop(a.voice);
    a.voice = a.id == platform::kNoSound ? platform::kNoVoice : audio().play(a.id, a.loop, a.volume);
}

void World::stop_sound(SceneObject& object) {
    if (!object.audio || object.audio->voice == platform::kNoVoice) return;
    platform_.audio().stop(object.audio->voice);
    object.audio->voice = platform::kNoVoice;
}

bool World::sound_playing(const SceneObject& object) const {
    // A voice here only tells that a sound was started; it is not cleared when the sound runs out,
    // so the platform has to be asked.
    if (!object.audio || object.audio->voice == platform::kNoVoice) return false;
    return platform_.audio().playing(object.audio->voice);
}

// Restarts the emission clock but keeps the particles already in flight, and these count towards
// the limit. With a burst of 30, a maximum of 50 and 40 alive, the loop stops after 10 more.
void World::play_particles(SceneObject& object) {
    if (!object.particles) return;
    auto& p = *object.particles;
    p.emitting = true;
    p.emit_time = 0;
    p.emit_carry = 0;
    Vec3 origin = object.world_position();
    for (int i = 0; i < p.settings.burst && static_cast<int>(p.particles.size()) < p.settings.max_particles;
         ++i) {
        emit_particle(p, origin, random_);
    }
}

void World::stop_particles(SceneObject& object) {
    // Particles already in flight stay in the list; only new ones stop coming.
    if (object.particles) object.particles->emitting = false;
}

void World::play_animator(SceneObject& object) {
    if (!object.animator || object.animator->playing) return;  // already running: undisturbed
    // Playing again after a stop begins at the first frame, not where it halted. The first image
    // is put on the sprite here so that the old picture does not linger until the animation next
    // advances.
    object.animator->playing = true;
    object.animator->time = 0;
    object.animator->frame = 0;
    if (object.sprite && !object.animator->frame_images.empty())
        object.sprite->image = object.animator->frame_images[0];
}

void World::stop_animator(SceneObject& object) {
    if (object.animator) object.animator->playing = false;
}

// On failure the sprite keeps its picture. A missing sprite or collection returns false silently;
// only a name the collection lacks is logged.
bool World::set_image(SceneObject& object, std::string_view image) {
    if (!object.sprite || !object.sprite->collection) return false;
    const ImageInfo* info = object.sprite->collection->find(image);
    if (!info) {
        log_.write("no image \"" + std::string(image) + "\" in collection \"" +
                   object.sprite->collection->name + "\" for \"" + object.name + "\"");
        return false;
    }
    object.sprite->image = info;
    return true;
}

const ImageInfo* World::resolve_image(std::string_view reference, const ImageCollection** collection,
                                      std::string& error) {
    return images_.resolve(reference, collection, error);
}

// --- other threads and screen layers -----------------------------------------

void World::post(BehaviourHandle owner, std::function<void()> job) {
    // May be called from any thread: it touches nothing but the queue, under its lock. The job
    // itself runs later, in run_posted on the thread that calls frame.
    std::lock_guard lock(posted_mutex_);
    posted_.push_back({std::move(owner), std::move(job)});
}

void World::run_posted() {
    // The lock is held for the swap alone and the jobs run without it, so a job may post another
    // without deadlock. That one lands in the emptied queue and waits for the next frame.
    std::vector<PostedJob> jobs;
    {
        std::lock_guard lock(posted_mutex_);
        if (posted_.empty()) return;
        jobs.swap(posted_);
    }
    for (PostedJob& j : jobs) {
        // Behaviours go on this thread only, so the check cannot go stale before the job runs.
        if (j.owner.alive.expired() || j.owner.behaviour->removal_pending_) continue;
        run_guarded(*j.owner.behaviour, "a result from another thread", j.job);
    }
}

// The world keeps a plain pointer and does not own the layer, which must be removed before it
// dies. The order of adding is the stacking order: the last one added is offered a touch first.
void World::add_screen_layer(ScreenLayer& layer) {
    if (std::find(layers_.begin(), layers_.end(), &layer) == layers_.end()) layers_.push_back(&layer);
}

void World::remove_screen_layer(ScreenLayer& layer) {
    std::erase(layers_, &layer);
}

bool World::hit(const SceneObject& o, Vec2 world) const {
    return TouchRouter::lies_on(o, world);
}

bool World::covered() const {
    return std::any_of(layers_.begin(), layers_.end(), [](const ScreenLayer* l) { return l->covers(); });
}

// Offers each event to the layers from the top down and returns those no layer took. With layers A
// and then B added, B is asked first, and if it takes the event neither A nor the scene sees it.
// The result is either the caller's own list or scene_events_, which the next call overwrites.
const std::vector<platform::PointerEvent>& World::screen_layers_take(
    const std::vector<platform::PointerEvent>& events) {
    if (layers_.empty()) return events;
    scene_events_.clear();
    for (const auto& ev : events) {
        Vec2 w = camera_.screen_to_world({ev.x, ev.y});
        bool taken = false;
        // A copy: a layer may close (and remove itself) while it handles the finger.
        layers_copy_.assign(layers_.begin(), layers_.end());
        // Each layer is looked up in the live list before it is called, so one that an earlier
        // layer's handler removed is skipped without being touched. As the copy is renewed for
        // every event, a layer opened by one event is offered the next.
        for (auto it = layers_copy_.rbegin(); it != layers_copy_.rend() && !taken; ++it)
            if (std::find(layers_.begin(), layers_.end(), *it) != layers_.end()) taken = (*it)->touch(ev, w);
        if (!taken) scene_events_.push_back(ev);
    }
    return scene_events_;
}

// --- platform ----------------------------------------------------------------

bool World::open_page(const std::string& url) {
    if (!platform::is_web_address(url)) {
        log_.write("refused to open \"" + url + "\": not an http or https address");
        return false;
    }
    return platform_.open_url(url);
}

// --- scenes ------------------------------------------------------------------

void World::set_scene_file(int index, std::string file) {
    scene_files_[index] = std::move(file);
}

bool World::has_scene(int index) const {
    return scene_files_.count(index) > 0;
}

// Throws for an index with no file, so has_scene must be checked first; load_scene stores only
// indices that passed that check.
std::string World::scene_path(int index) const {
    return asset_root_ + "/scenes/" + scene_files_.at(index);
}

// Only notes the request, so behaviours may call it at any point; end_of_frame carries it out. The
// last request in a frame wins.
void World::load_scene(int index) {
    if (!has_scene(index)) {
        log_.write("no scene " + std::to_string(index) + " yet: staying in scene " +
                   std::to_string(scene_index_));
        return;
    }
    pending_scene_ = index;
}

// Frees the current scene's objects before it returns, so it must not be called from a behaviour's
// code; that is what load_scene is for.
bool World::load_scene_now(int index, std::string* error) {
    if (!has_scene(index)) {
        std::string e =
            "no scene " + std::to_string(index) + " yet: staying in scene " + std::to_string(scene_index_);
        log_.write(e);
        if (error) *error = e;
        return false;
    }
    return load_scene_file(scene_path(index), index, error);
}

// What reading content needs of a world: its images, behaviour types and assets.
bool read_scene_content(const std::string& path, World& world, SceneContent& out, std::string& error) {
    return read_scene_content(path, ContentContext{world.images(), world.registry(), world.asset_root()}, out,
                              error);
}

bool read_scene_text(std::string_view text, const std::string& file, World& world, SceneContent& out,
                     std::string& error) {
    return read_scene_text(text, file, ContentContext{world.images(), world.registry(), world.asset_root()},
                           out, error);
}

// The file is read completely into content before anything changes, so a refused file leaves the
// current scene running. error may be null; the message goes to the log either way.
bool World::load_scene_file(const std::string& path, int index, std::string* error) {
    SceneContent content;
    std::string err;
    if (!read_scene_content(path, *this, content, err)) {
        log_.write(err);
        if (error) *error = err;
        return false;
    }
    enter_scene(content, index);
    return true;
}

bool World::load_scene_text(std::string_view text, const std::string& file, int index, std::string* error) {
    SceneContent content;
    std::string err;
    if (!read_scene_text(text, file, *this, content, err)) {
        log_.write(err);
        if (error) *error = err;
        return false;
    }
    enter_scene(content, index);
    return true;
}

bool World::set_language(const std::string& code, std::string& error) {
    // Read into a local table and moved into place only on success, so a failed read leaves the
    // current language as it was. Objects already built are not revisited here: texts are
    // translated as a scene is entered.
    TextTable table;
    std::vector<std::string> missing;
    if (!table.read(asset_root_ + "/texts", code, error, &missing)) return false;
    for (const std::string& key : missing)
        log_.write("texts/" + code + ".json: text \"" + key + "\" is missing: English is shown");
    texts_ = std::move(table);
    images_.set_language(code);
    return true;
}

int World::first_scene() const {
    return scene_files_.empty() ? 0 : scene_files_.begin()->first;
}

void World::enter_scene(SceneContent& content, int index) {
    // The scene is sound: end the current one, then build the new one.
    std::vector<SceneObject*> doomed;
    for (auto& o : objects_)
        if (!o->persistent_ && !o->destroy_pending_) doomed.push_back(o.get());
    for (SceneObject* o : doomed) o->destroy_pending_ = true;
    // Objects already waiting in doomed_ were skipped above because of their flag, yet destroy_now
    // frees every flagged object. They must join the list, or they would be freed without their
    // tweens and scheduled calls being dropped.
    for (SceneObject* o : doomed_)
        if (std::find(doomed.begin(), doomed.end(), o) == doomed.end()) doomed.push_back(o);
    doomed_.clear();
    destroy_now(doomed);
    // A finger still down from the old scene is forgotten: its moves and release are ignored until
    // it presses anew.
    touch_.reset();

    scene_index_ = index;
    ++scene_loads_;
    scene_pages_changed_ = true;
    std::copy(content.clear_color, content.clear_color + 3, clear_color_);
    std::vector<Behaviour*> loaded;
    // Must come before build, which moves the components out of content.
    texts_.translate(content);
    for (auto& o : content.objects) build(o, nullptr, loaded);
    start_behaviours(loaded);
    // Room for destroying every object and removing every behaviour in one
    // frame, so that doing so while playing does not grow the lists.
    std::size_t behaviours = 0;
    for (auto& o : objects_) behaviours += o->behaviours_.size();
    for (auto* list : {&doomed_, &doomed_taken_}) list->reserve(objects_.size());
    for (auto* list : {&removals_, &removals_taken_}) list->reserve(behaviours);
    log_.make_room(kLogLinesPerScene);
}

// One object of content and its children, consuming it; its behaviours are
// appended to loaded in load order. Sounds are loaded here, once the scene
// has been read whole: a refused file loads none.
void World::build(ObjectContent& c, SceneObject* parent, std::vector<Behaviour*>& loaded) {
    // Objects are built depth first, so a parent's behaviours come before its children's in
    // loaded. They are attached but not started, since start may look for objects that are not
    // built yet.
    SceneObject& o = create(c.name, parent);
    o.tag = c.tag;
    o.active = c.active;
    o.position = c.position;
    o.rotation = c.rotation;
    o.scale = c.scale;
    static_cast<Components&>(o) = std::move(static_cast<Components&>(c));
    if (o.audio && o.audio->id == platform::kNoSound)
        o.audio->id = audio().load(sound_file(asset_root_, o.audio->sound));
    for (auto& b : c.behaviours) loaded.push_back(&attach_behaviour(o, std::move(b)));
    if (o.animator && o.animator->play_on_load) play_animator(o);
    for (auto& child : c.children) build(child, &o, loaded);
}

void World::start_behaviours(const std::vector<Behaviour*>& loaded) {
    // Persistence hooks first, so a duplicate music object is gone before
    // anything else starts; then start-ups in load order.
    for (Behaviour* b : loaded)
        if (!b->removal_pending_ && !b->object_->destroy_pending_)
            run_guarded(*b, "load", [b] { b->on_load(); });
    // This covers all objects, persistent ones included: one that already has a voice is left
    // alone, so music carried over from the last scene does not start again.
    for (auto& o : objects_) {
        if (o->destroy_pending_ || !o->audio || !o->audio->play_on_load) continue;
        if (o->audio->voice == platform::kNoVoice) play_sound(*o);
    }
    for (Behaviour* b : loaded) {
        // Checked again for each behaviour, because an earlier on_load or start may have destroyed
        // or removed this one.
        if (b->removal_pending_ || b->object_->destroy_pending_ || b->started_) continue;
        b->started_ = true;
        run_guarded(*b, "start", [b] { b->start(); });
    }
}

// Tweens this behaviour asked for play on to their end, but report their completion to nobody.
void World::purge_behaviour(Behaviour* b) {
    scheduler_.forget(b);
    tweens_.forget_requester(b);
}

void World::purge_object(SceneObject* o) {
    tweens_.forget_object(*o);
    for (auto& b : o->behaviours_) purge_behaviour(b.get());
    if (o->audio && o->audio->voice != platform::kNoVoice) audio().stop(o->audio->voice);
}

// Every object in the list must already be flagged, and every flagged object must be in it: the
// list decides what is purged and unlinked, the flag what is freed.
void World::destroy_now(const std::vector<SceneObject*>& doomed) {
    if (doomed.empty()) return;
    for (SceneObject* o : doomed) purge_object(o);
    for (SceneObject* o : doomed) {
        // Only a parent that survives needs the child taken out of its list; a doomed parent's
        // list goes with it.
        if (o->parent_ && !o->parent_->destroy_pending_) {
            auto& siblings = o->parent_->children_;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), o), siblings.end());
        }
        by_id_.erase(o->id());
    }
    objects_.erase(
        std::remove_if(objects_.begin(), objects_.end(), [](auto& o) { return o->destroy_pending_; }),
        objects_.end());
}

void World::end_of_frame() {
    // Behaviour removals, then destroys, then the scene load: nothing is freed
    // while code that might still touch it is on the stack.
    // The lists are swapped with ones kept from frame to frame, so both keep their room.
    while (!removals_.empty()) {
        std::vector<Behaviour*>& removals = removals_taken_;
        // Swapped out before the walk, so a removal queued meanwhile goes into the other list and
        // is handled by the next turn of the loop.
        removals.swap(removals_);
        removals_.clear();
        for (Behaviour* b : removals) {
            // Must precede the erase, which frees b and would leave the scheduler and the tweens
            // with a dead pointer.
            purge_behaviour(b);
            auto& list = b->object_->behaviours_;
            list.erase(std::remove_if(list.begin(), list.end(), [b](auto& p) { return p.get() == b; }),
                       list.end());
        }
    }
    if (!doomed_.empty()) {
        std::vector<SceneObject*>& doomed = doomed_taken_;
        doomed.swap(doomed_);
        doomed_.clear();
        destroy_now(doomed);
        doomed.clear();
    }
    if (page_damaged_) {
        // A scene without its pictures (an invisible button, a missing tool)
        // cannot be played: the friendly screen offers the way back instead.
        page_damaged_ = false;
        // Damage on the refused scene itself is ignored; otherwise it would be shown anew each
        // time, and a pending request to leave it would be dropped.
        if (scene_index_ != kRefusedScene) {
            pending_scene_ = -1;
            show_refused_scene();
            return;
        }
    }
    if (pending_scene_ >= 0) {
        int index = pending_scene_;
        // A scene whose data has not come yet waits for it, frame after frame,
        // with the scene before it (its loading overlay up) still running.
        if (!platform_.asset_ready(scene_path(index))) {
            if (waiting_scene_ != index)
                log_.write("scene " + std::to_string(index) + " waits for its data to come");
            waiting_scene_ = index;
            return;
        }
        // Cleared before the load, not after: a start in the new scene may call load_scene, and
        // that request has to survive until the next frame.
        pending_scene_ = -1;
        waiting_scene_ = -1;
        if (has_scene(index) && !load_scene_now(index)) show_refused_scene();
    }
}

// --- the frame ---------------------------------------------------------------

bool World::frame(Ticks now, const std::vector<platform::PointerEvent>& events, double layer_seconds) {
    // Posted jobs and screen layers run even in a covered frame. The scene does not: then now_ and
    // the frame count stand still, and the result is false.
    run_posted();
    // A copy (kept from frame to frame): a layer may close, and remove itself, as it advances.
    layers_copy_.assign(layers_.begin(), layers_.end());
    for (ScreenLayer* l : layers_copy_) l->advance(layer_seconds);
    if (covered()) {
        // Every covered frame: a page that was hidden and shown again under the ad
        // has had its sound resumed by the platform.
        audio().set_paused(true);
        sound_held_ = true;
        // The layers still get their touches; what they leave over is dropped, so nothing reaches
        // the scene underneath.
        screen_layers_take(events);
        if (!events.empty()) last_touch_ = now_;
        return false;
    }
    // Undone only when this method did the pausing, so a pause set elsewhere is not lifted on
    // ordinary frames.
    if (sound_held_) audio().set_paused(false);
    sound_held_ = false;
    // A clock that steps back gives no time: with now_ at 500 and now at 480, dt is 0 and now_
    // stays 500. As now_ rests while covered, the caller's clock must leave that time out, or the
    // first frame afterwards gets it as one big step.
    double dt = to_seconds(std::max<Ticks>(0, now - now_));
    now_ = std::max(now_, now);
    if (!events.empty()) last_touch_ = now_;
    ++frame_count_;
    touch_.route(*this, camera_, screen_layers_take(events));
    // By index, because an update may create objects and make the list reallocate. Those are
    // appended, so they are reached in this same frame; nothing is erased until end_of_frame, so
    // the indices hold.
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        SceneObject* o = objects_[i].get();
        if (o->destroy_pending_ || !o->active_in_hierarchy()) continue;
        for (std::size_t k = 0; k < o->behaviours_.size(); ++k) {
            Behaviour* b = o->behaviours_[k].get();
            if (!b->removal_pending_ && b->started_) run_guarded(*b, "update", [b] { b->update(); });
        }
    }
    // The world is its own completion sink: finished tweens come back through tween_completed.
    // This runs after the updates, so a tween requested in an update without delay takes its first
    // step in the same frame, with no time elapsed.
    tweens_.advance(now_, *this);
    scheduler_.run_timed_calls(now_, frame_count_);
    scheduler_.run_routines(now_, frame_count_);
    advance_components(dt);
    end_of_frame();
    return true;
}

}  // namespace eng
