// The world: every scene object, the scene being played, and the front that
// scripts talk to. Its systems live apart and the world calls them in frame
// order: tweens (tween.hpp), step routines and Timed calls (scheduler.hpp),
// touch routing (touch.hpp); the behaviour types content may name are in
// behaviour_registry.hpp. Scene loading, components and the end of the frame
// stay here.
//
// One frame: input events; behaviours' per-frame work; tweens and their
// completions; due Timed calls; resumed step routines; particles, animators and
// audio; then end-of-frame removals, destroys and scene load. Render is separate.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/behaviour.hpp"
#include "engine/behaviour_registry.hpp"
#include "engine/camera.hpp"
#include "engine/images.hpp"
#include "engine/log.hpp"
#include "engine/missing_object.hpp"
#include "engine/random.hpp"
#include "engine/routine.hpp"
#include "engine/scene_object.hpp"
#include "engine/scheduler.hpp"
#include "engine/screen_layer.hpp"
#include "engine/texts.hpp"
#include "engine/time.hpp"
#include "engine/touch.hpp"
#include "engine/tween.hpp"
#include "platform/platform.hpp"

namespace eng {

class Renderer;
struct ObjectContent;
struct SceneContent;

class World : private TweenCompletionSink, private ScheduleSink, private TouchSink {
public:
    World(platform::Platform& platform, Log& log, const BehaviourRegistry& registry, std::string asset_root);
    ~World() override;
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // --- scenes -------------------------------------------------------------
    // Content file (relative to <assets>/scenes/) of a scene index.
    void set_scene_file(int index, std::string file);
    bool has_scene(int index) const;
    // Loads at the end of the current frame; an index with no scene writes one
    // log line and keeps the current scene. A scene whose content is refused
    // then logs why and shows the refused-scene screen (scene index
    // kRefusedScene), whose one button goes back to the first scene.
    void load_scene(int index);
    static constexpr int kRefusedScene = -1;
    static constexpr std::string_view kRefusedSceneName = "refusedScene";
    // The lowest scene index that has content (0 when there is none).
    int first_scene() const;
    // Loads at once (start-up, tests). False and error when the scene is refused;
    // the current scene then stays as it was.
    bool load_scene_now(int index, std::string* error = nullptr);
    // Loads a content file by path as the scene index given (tests).
    bool load_scene_file(const std::string& path, int index, std::string* error = nullptr);
    // The same for a scene file's text in memory (file names it in errors).
    bool load_scene_text(std::string_view text, const std::string& file, int index,
                         std::string* error = nullptr);
    int scene_index() const { return scene_index_; }
    std::uint64_t scene_loads() const { return scene_loads_; }
    // Clear colour of the current scene.
    const float* clear_color() const { return clear_color_; }

    // --- objects ------------------------------------------------------------
    SceneObject& create(std::string name, SceneObject* parent = nullptr);
    // First active object with exactly this name, in load order.
    SceneObject* find(std::string_view name) const;
    // Like find, but throws MissingObject.
    SceneObject& require(std::string_view name) const;
    // Any object (active or not) with this name, in load order.
    SceneObject* find_any(std::string_view name) const;
    std::vector<SceneObject*> find_by_tag(std::string_view tag) const;
    // The same into a list the caller keeps, so that looking again reuses its room.
    void find_by_tag(std::string_view tag, std::vector<SceneObject*>& into) const;
    SceneObject* by_id(std::uint64_t id) const;
    // Destroyed with its children at the end of the frame.
    void destroy(SceneObject& object);
    // Survives scene loads (moved to the root, keeping its world position).
    void make_persistent(SceneObject& object);
    const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }

    // --- behaviours ---------------------------------------------------------
    // Attaches at run time; its start-up runs at once.
    Behaviour& add_behaviour(SceneObject& object, std::unique_ptr<Behaviour> behaviour);
    template <class T, class... Args>
    T& add(SceneObject& object, Args&&... args) {
        return static_cast<T&>(add_behaviour(object, std::make_unique<T>(std::forward<Args>(args)...)));
    }
    // Attaches without running the start-up (the scene loader starts them together).
    Behaviour& attach_behaviour(SceneObject& object, std::unique_ptr<Behaviour> behaviour);
    // Removed at the end of the frame.
    void remove_behaviour(Behaviour& behaviour);

    // --- operations by name -------------------------------------------------
    // Calls the named operation of target (a routine's name starts the routine).
    // Missing objects and unknown names are logged, never thrown out of here.
    bool invoke(Behaviour& target, std::string_view operation) override;
    // Starts a step routine by its name in the owner's operation table.
    bool start_routine(Behaviour& owner, std::string_view name);
    // Starts a routine object under a name; its first step runs now.
    void start_routine(Behaviour& owner, std::string_view name, Routine routine);
    // Ends every instance started under that name on that owner.
    void stop_routine(Behaviour& owner, std::string_view name);
    std::size_t routine_count(const Behaviour& owner, std::string_view name) const;
    std::size_t routine_count() const;

    // Timed call: the owner's operation once after delay, or then every repeat seconds.
    void call_after(Behaviour& owner, std::string_view operation, double delay, double repeat = 0);
    std::size_t timed_call_count() const;

    // --- tweens -------------------------------------------------------------
    void tween(SceneObject& object, Behaviour* requester, TweenRequest request);
    // An object's tweens stand still, and go on from there, at the world's time.
    void pause_tweens(const SceneObject& object) { tweens_.pause(object, now_); }
    void resume_tweens(const SceneObject& object) { tweens_.resume(object, now_); }
    TweenSystem& tweens() { return tweens_; }
    const TweenSystem& tweens() const { return tweens_; }

    // --- components ---------------------------------------------------------
    void play_sound(SceneObject& object);
    void stop_sound(SceneObject& object);
    bool sound_playing(const SceneObject& object) const;
    void play_particles(SceneObject& object);
    void stop_particles(SceneObject& object);
    // True while the emitter emits (not while its last particles fade).
    bool particles_playing(const SceneObject& object) const {
        return object.particles && object.particles->playing();
    }
    void play_animator(SceneObject& object);
    void stop_animator(SceneObject& object);
    // Switches the sprite to another image of its own collection; false if none.
    bool set_image(SceneObject& object, std::string_view image);
    // Image reference "collection/image" for content and tests.
    const ImageInfo* resolve_image(std::string_view reference, const ImageCollection** collection,
                                   std::string& error);

    // --- input and platform -------------------------------------------------
    void set_multi_touch(bool enabled) { touch_.set_multi_touch(enabled); }
    bool multi_touch() const { return touch_.multi_touch(); }
    // The game time of the last finger event (down, move or up), and whether a
    // finger is on the screen now: how long the child has left the game alone.
    Ticks last_touch() const { return last_touch_; }
    bool finger_down() const { return touch_.finger_down(); }
    void set_pointer_visible(bool visible) { platform_.set_pointer_visible(visible); }
    bool open_page(const std::string& url);
    // The topmost touchable object under a screen point (what a press would hit).
    SceneObject* hit_test(Vec2 screen) const;

    // --- other threads ----------------------------------------------------
    // Safe from any thread: the job runs on the frame thread at the start of
    // the next frame, before anything else in it. A job posted for a behaviour
    // is dropped if the behaviour is gone by then; a missing object ends it
    // like any other operation of the behaviour.
    void post(BehaviourHandle owner, std::function<void()> job);
    // Runs what was posted so far (the start of a frame; tests).
    void run_posted();

    // --- screen layers ------------------------------------------------------
    // Drawn above the scene in the order added; they see fingers first.
    void add_screen_layer(ScreenLayer& layer);
    void remove_screen_layer(ScreenLayer& layer);
    // True while a layer covers the game (game time and sound stand still).
    bool covered() const;
    // The band the layers want at the top of the screen, taken into the camera
    // at the start of a frame while no finger is down on the scene: the view
    // never changes under a finger that drags.
    void fit_band();
    const std::vector<ScreenLayer*>& screen_layers() const { return layers_; }
    // Whether a world point lies on the object's touch box (or what it draws).
    bool hit(const SceneObject& o, Vec2 world) const;

    // --- services -----------------------------------------------------------
    // Process-wide helpers the game keeps with the world (the ad networks),
    // found by type. They outlive every scene object.
    template <class T>
    void set_service(std::shared_ptr<T> service) {
        services_[std::type_index(typeid(T))] = std::move(service);
    }
    template <class T>
    T* service() const {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    // --- time ---------------------------------------------------------------
    // Runs one frame whose time is now (absolute ticks, non-decreasing). Posted
    // jobs run first; then, while a screen layer covers the game, only the
    // layers see the fingers and the frame ends there: false, and game time
    // stays where it was (the caller does not advance its clock either).
    // layer_seconds is the real length of the frame, for the layers.
    bool frame(Ticks now, const std::vector<platform::PointerEvent>& events, double layer_seconds = 1.0 / 60);
    Ticks now() const { return now_; }
    std::int64_t frame_count() const { return frame_count_; }

    // --- the world's parts ----------------------------------------------------
    Camera& camera() { return camera_; }
    const Camera& camera() const { return camera_; }
    Log& log() { return log_; }
    Random& random() { return random_; }
    ImageLibrary& images() { return images_; }
    platform::Audio& audio() { return platform_.audio(); }
    platform::Platform& platform() { return platform_; }
    const std::string& asset_root() const { return asset_root_; }
    const std::string& font_dir() const { return font_dir_; }  // the .ttf files
    const BehaviourRegistry& registry() const { return registry_; }
    // The words shown, in one language: the scenes loaded from now on show
    // theirs in it. False (English kept) for a code without a table; a text
    // the language lacks shows in English, with one log line each.
    bool set_language(const std::string& code, std::string& error);
    const TextTable& texts() const { return texts_; }

    // Draws every visible object through the renderer.
    void render(Renderer& renderer, const Camera& camera);

private:
    struct DrawItem;

    void tween_completed(Behaviour* requester, const std::string& operation) override;
    // What the touch router sees of the world.
    const std::vector<std::unique_ptr<SceneObject>>& touch_objects() const override { return objects_; }
    SceneObject* touch_object(std::uint64_t id) const override { return by_id(id); }
    void deliver(Behaviour& behaviour, TouchSink::Phase phase, const Touch& touch) override;
    // Takes the call as it is (no std::function): a capture must not cost a heap block.
    template <class Call>
    void run_guarded(Behaviour& b, std::string_view what, Call&& call) {
        try {
            call();
        } catch (const MissingObject& missing) {
            report_missing(missing, b, what);
        }
    }
    // The one line that says a missing object stopped an operation.
    void report_missing(const MissingObject& missing, const Behaviour& owner, std::string_view what) override;
    // Gives the fingers to the screen layers, topmost first; what they leave is the scene's.
    const std::vector<platform::PointerEvent>& screen_layers_take(
        const std::vector<platform::PointerEvent>& events);
    void advance_components(double dt);
    void end_of_frame();
    void purge_behaviour(Behaviour* b);
    void purge_object(SceneObject* o);
    void destroy_now(const std::vector<SceneObject*>& doomed);
    // Ends the current scene (keeping persistent objects) and builds content as scene index.
    void enter_scene(SceneContent& content, int index);
    void build(ObjectContent& content, SceneObject* parent, std::vector<Behaviour*>& loaded);
    void show_refused_scene();
    void start_behaviours(const std::vector<Behaviour*>& loaded);
    std::string scene_path(int index) const;

    platform::Platform& platform_;
    Log& log_;
    const BehaviourRegistry& registry_;
    std::string asset_root_;
    std::string font_dir_;  // made once: drawing asks for it at every label
    TextTable texts_;
    Random random_;
    TweenSystem tweens_;
    ImageLibrary images_;
    Camera camera_;

    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::unordered_map<std::uint64_t, SceneObject*> by_id_;
    std::uint64_t next_id_ = 1;

    std::map<int, std::string> scene_files_;
    int scene_index_ = -1;
    int pending_scene_ = -1;
    int waiting_scene_ = -1;  // the pending scene whose data is still on its way (logged once)
    std::uint64_t scene_loads_ = 0;
    float clear_color_[3] = {0.55f, 0.78f, 0.95f};

    Scheduler scheduler_{*this};
    TouchRouter touch_;

    std::vector<DrawItem> draw_items_;  // render's list, kept between frames
    bool scene_pages_changed_ = false;  // a scene was loaded since the last render
    bool page_damaged_ = false;         // a page of the scene could not be read: the refused screen shows

    struct PostedJob {
        BehaviourHandle owner;
        std::function<void()> job;
    };
    mutable std::mutex posted_mutex_;
    std::vector<PostedJob> posted_;
    std::vector<ScreenLayer*> layers_;
    std::vector<ScreenLayer*> layers_copy_;  // the layers as a frame began walking them, reused
    std::vector<platform::PointerEvent> scene_events_;
    std::map<std::type_index, std::shared_ptr<void>> services_;
    bool sound_held_ = false;  // paused while a layer covers

    std::vector<SceneObject*> doomed_,
        doomed_taken_;  // the second two: what end_of_frame works through, reused
    std::vector<Behaviour*> removals_, removals_taken_;
    Ticks now_ = 0;
    Ticks last_touch_ = 0;
    std::int64_t frame_count_ = 0;
};

}  // namespace eng
