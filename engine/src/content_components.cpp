// The component readers: each component of an object, checked field by field.
#include "content_reader.hpp"
#include "engine/behaviour_registry.hpp"
#include "engine/fonts.hpp"
#include "engine/images.hpp"

namespace eng::scene_file {

// Resolves an image reference to its collection and its entry there. Both are bare pointers, so
// what context_.images hands out must outlive the scene's content. The problem is written on
// failure alone.
bool SceneReader::image(const std::string& ref, const ImageCollection** coll, const ImageInfo** info,
                        std::string& problem) {
    std::string err;
    *info = context_.images.resolve(ref, coll, err);
    if (!*info) problem = err;
    return *info != nullptr;
}

// The pattern of the component readers here: fill a fresh component, return false at the first bad
// field, and move it into the object after the last check. A failed component thus leaves the
// object's pointer as it was.
bool SceneReader::sprite(const json& j, ObjectContent& out, std::string& problem) {
    Reader r(j, problem);
    auto s = std::make_unique<Sprite>();
    std::string ref;
    // The field names are checked before the values, and || stops at the first failure, so the
    // problem describes that one.
    if (!r.only({"image", "alpha", "order", "backdrop", "flipX"}, "sprite") || !r.text("image", ref, true) ||
        !r.number("alpha", s->alpha) || !r.integer("order", s->order) ||
        !r.boolean("backdrop", s->backdrop) || !r.boolean("flipX", s->flip_x))
        return false;
    if (!image(ref, &s->collection, &s->image, problem)) return false;
    out.sprite = std::move(s);
    return true;
}

// Stores the handler's name without looking it up, because the behaviour that declares it may not
// have been read yet. SceneReader::bind_buttons sets the target once the tree is complete.
bool SceneReader::button(const json& j, ObjectContent& out, std::string& problem) {
    Reader r(j, problem);
    auto b = std::make_unique<Button>();
    if (!r.only({"handler", "enabled"}, "button") || !r.text("handler", b->handler, true) ||
        !r.boolean("enabled", b->enabled))
        return false;
    out.button = std::move(b);
    return true;
}

bool SceneReader::touch_box(const json& j, ObjectContent& out, std::string& problem) {
    Reader r(j, problem);
    auto t = std::make_unique<TouchBox>();
    // The default for a touch box that names no shape.
    std::string shape = "box";
    if (!r.only({"size", "offset", "shape"}, "touchBox") || !r.vec("size", &t->size.x, 2, 2) ||
        !r.vec("offset", &t->offset.x, 2, 2) || !r.text("shape", shape))
        return false;
    if (shape != "box" && shape != "circle") {
        problem = "\"shape\" must be box or circle";
        return false;
    }
    // The check above leaves two possible words, so whatever is not "circle" is "box" here.
    t->shape = shape == "circle" ? TouchBox::Shape::Circle : TouchBox::Shape::Box;
    out.touch_box = std::move(t);
    return true;
}

bool SceneReader::bounds(const json& j, ObjectContent& out, std::string& problem) {
    Reader r(j, problem);
    auto b = std::make_unique<Bounds>();
    if (!r.only({"size"}, "bounds") || !r.vec("size", &b->size.x, 2, 2)) return false;
    // Written as a negated "greater than" so that a NaN fails too; testing for <= 0 would let it
    // pass. It also catches a default size that is not positive when the file gives none.
    if (!(b->size.x > 0 && b->size.y > 0)) {
        problem = "\"bounds\" \"size\" must be positive";
        return false;
    }
    out.bounds = std::move(b);
    return true;
}

bool SceneReader::audio(const json& j, ObjectContent& out, std::string& problem) {
    Reader r(j, problem);
    auto a = std::make_unique<AudioSource>();
    if (!r.only({"sound", "loop", "volume", "playOnLoad"}, "audio") || !r.text("sound", a->sound, true) ||
        !r.boolean("loop", a->loop) || !r.number("volume", a->volume, 0, 4) ||
        !r.boolean("playOnLoad", a->play_on_load))
        return false;
    // The name becomes part of a path, where a slash or ".." could lead to another directory:
    // "../music/a" is turned down before the disk is asked.
    if (a->sound.find('/') != std::string::npos || a->sound.find("..") != std::string::npos) {
        problem = "sound \"" + a->sound + "\" must be a plain name";
        return false;
    }
    // Looked for while the scene is read, so a missing sound fails the load with its path instead
    // of turning up later as silence.
    std::string path = sound_file(context_.asset_root, a->sound);
    std::error_code ec;  // never the throwing overload: the name comes from the file
    if (!std::filesystem::is_regular_file(path, ec)) {
        problem = "no sound \"" + a->sound + "\" (" + path + ")";
        return false;
    }
    out.audio = std::move(a);  // loaded as the scene is built
    return true;
}

bool SceneReader::particles(const json& j, ObjectContent& out, std::string& problem) {
    Reader r(j, problem);
    auto p = std::make_unique<ParticleEmitter>();
    auto& s = p->settings;
    // The settings hold the area as two separate fields, so the list is read into an array first
    // and copied below. Without "area" both are set to 0.
    float area[2] = {0, 0};
    if (!r.only({"image",      "rate",      "burst",   "duration",  "looping",      "lifetime",   "speed",
                 "spread",     "direction", "gravity", "sizeStart", "sizeEnd",      "alphaStart", "alphaEnd",
                 "colorStart", "colorEnd",  "spin",    "area",      "maxParticles", "order"},
                "particles") ||
        !r.text("image", s.image, true) || !r.number("rate", s.rate, 0, kMaxParticleRate) ||
        !r.integer("burst", s.burst, 0, kMaxParticles) || !r.number("duration", s.duration, 0, 3600) ||
        !r.boolean("looping", s.looping) || !r.number("lifetime", s.lifetime, 0, 3600) ||
        !r.number("speed", s.speed) || !r.number("spread", s.spread) || !r.number("direction", s.direction) ||
        !r.number("gravity", s.gravity) || !r.number("sizeStart", s.size_start) ||
        !r.number("sizeEnd", s.size_end) || !r.number("alphaStart", s.alpha_start) ||
        !r.number("alphaEnd", s.alpha_end) || !r.vec("colorStart", s.color_start, 3, 3) ||
        !r.vec("colorEnd", s.color_end, 3, 3) || !r.number("spin", s.spin) || !r.vec("area", area, 2, 2) ||
        !r.integer("maxParticles", s.max_particles, 1, kMaxParticles) || !r.integer("order", s.order))
        return false;
    // Adds up the room the emitters reserve, not what they emit: two emitters with "maxParticles"
    // 300 use up 600 of the scene's limit even if their rate is 0. This comes on top of the limit
    // for a single emitter.
    if ((particles_ += s.max_particles) > kMaxSceneParticles) {
        problem = "more than " + std::to_string(kMaxSceneParticles) +
                  " particles in the scene's emitters together (\"maxParticles\")";
        return false;
    }
    s.area_x = area[0];
    s.area_y = area[1];
    if (!image(s.image, &p->collection, &p->image, problem)) return false;
    // Makes room for the full number at once, so the list need not move while it grows up to it.
    // The count must have passed the range check above: a negative one would turn into a huge size
    // here.
    p->particles.reserve(s.max_particles);
    out.particles = std::move(p);
    return true;
}

// Turns the frame names into image entries once, so that playing needs no lookup by name. The two
// lists run in parallel: frame_images[i] is the image of frames[i], and both must keep the same
// length.
bool SceneReader::animator(const json& j, ObjectContent& out, std::string& problem) {
    Reader r(j, problem);
    auto a = std::make_unique<SpriteAnimator>();
    if (!r.only({"frames", "fps", "loop", "playOnLoad"}, "animator") ||
        !r.number("fps", a->fps, 0, kMaxFramesPerSecond) || !r.boolean("loop", a->loop) ||
        !r.boolean("playOnLoad", a->play_on_load))
        return false;
    // Must come before the loop over the frames, which reads the sprite's collection without a
    // further check.
    if (!out.sprite) {
        problem = "an animator needs a sprite (its frames are images of the sprite's collection)";
        return false;
    }
    if (!j.contains("frames") || !j["frames"].is_array() || j["frames"].empty()) {
        problem = "\"frames\" must be a list of image names";
        return false;
    }
    // Tested before the loop, so an overlong list costs no lookups.
    if (j["frames"].size() > kMaxAnimatorFrames) {
        problem = "more than " + std::to_string(kMaxAnimatorFrames) + " \"frames\"";
        return false;
    }
    for (const json& f : j["frames"]) {
        if (!f.is_string()) {
            problem = "\"frames\" must be a list of image names";
            return false;
        }
        // A frame is looked up by its bare name within the sprite's collection, unlike the
        // sprite's own reference, which resolve() takes. Names may repeat: "a", "b", "a" makes
        // three frames, the first and third sharing one image.
        const ImageInfo* info = out.sprite->collection->find(f.get<std::string>());
        if (!info) {
            problem = "no image \"" + f.get<std::string>() + "\" in collection \"" +
                      out.sprite->collection->name + "\"";
            return false;
        }
        a->frames.push_back(f.get<std::string>());
        a->frame_images.push_back(info);
    }
    out.animator = std::move(a);
    return true;
}

// The size is not checked for being positive here; SceneReader::drawn_area takes the image's own
// side wherever it is 0 or less.
bool SceneReader::image_view(const json& j, ObjectContent& out, std::string& problem) {
    Reader r(j, problem);
    auto v = std::make_unique<ImageView>();
    std::string ref;
    if (!r.only({"image", "alpha", "order", "size"}, "imageView") || !r.text("image", ref, true) ||
        !r.number("alpha", v->alpha) || !r.integer("order", v->order) || !r.vec("size", &v->size.x, 2, 2))
        return false;
    if (!image(ref, &v->collection, &v->image, problem)) return false;
    out.image_view = std::move(v);
    return true;
}

// Checks a label against limits of its own (text, lines, font) and against two totals of the
// scene, the number of labels and the length of their text together.
bool SceneReader::text(const json& j, ObjectContent& out, std::string& problem) {
    Reader r(j, problem);
    auto t = std::make_unique<TextLabel>();
    // Opaque white unless the file says otherwise. A list of three colours leaves the fourth
    // value, the alpha, at 1.
    float color[4] = {1, 1, 1, 1};
    std::string align = "center";
    if (!r.only({"text", "height", "width", "color", "order", "align", "font"}, "text") ||
        !r.text("text", t->text, false, kMaxTextLength) || !r.number("height", t->height, 0, 100) ||
        !r.number("width", t->width, 0, 100) || !r.vec("color", color, 3, 4) ||
        !r.integer("order", t->order) || !r.text("align", align) || !r.text("font", t->font))
        return false;
    if (align != "left" && align != "center" && align != "right") {
        problem = "\"align\" must be left, center or right";
        return false;
    }
    if (++labels_ > kMaxLabels) {
        problem = "more than " + std::to_string(kMaxLabels) + " text labels in the scene";
        return false;
    }
    // Counts bytes, so a letter that takes two bytes in UTF-8 counts twice. The same holds for the
    // line length below.
    if ((text_characters_ += t->text.size()) > kMaxSceneText) {
        problem = "more than " + std::to_string(kMaxSceneText) +
                  " characters of text in the scene's labels together";
        return false;
    }
    // For "ab\ncde" the lines run from 0 to 2 and from 3 to 6, then start becomes 7 and the loop
    // ends. At the last line find() gives npos, which min() turns into the text's size. An empty
    // text passes once as a line of length 0.
    for (std::size_t start = 0; start <= t->text.size();) {
        std::size_t end = std::min(t->text.find('\n', start), t->text.size());
        if (end - start > kMaxLineCharacters) {
            problem = "a line of text longer than " + std::to_string(kMaxLineCharacters) + " characters";
            return false;
        }
        start = end + 1;
    }
    // An empty name or "." would stand for the fonts directory itself, and a slash or ".." for a
    // place outside it. The label's default font goes through the same checks when the file names
    // none.
    if (t->font.empty() || t->font == "." || t->font.find('/') != std::string::npos ||
        t->font.find("..") != std::string::npos) {
        problem = "font \"" + t->font + "\" must be a plain file name";
        return false;
    }
    std::string font_path = context_.asset_root + "/fonts/" + t->font, font_problem;
    if (!check_font_file(font_path, font_problem)) {
        problem = "font \"" + t->font + "\": " + font_problem + " (" + font_path + ")";
        return false;
    }
    // Stored as a sign: -1 left, 0 center, 1 right. Other words were turned down above, so 0
    // cannot hide a typing error.
    t->align = align == "left" ? -1 : (align == "right" ? 1 : 0);
    t->r = color[0];
    t->g = color[1];
    t->b = color[2];
    t->alpha = color[3];
    out.text = std::move(t);
    return true;
}

// Makes the behaviours in file order. An entry is either a bare type name, whose parameters stay a
// null json, or an object whose fields other than "type" are the parameters.
bool SceneReader::behaviours(const json& j, ObjectContent& out, std::string& problem) {
    if (!j.is_array()) {
        problem = "\"behaviours\" must be a list";
        return false;
    }
    for (const json& b : j) {
        std::string type;
        json params;
        if (b.is_string()) {
            type = b.get<std::string>();
        } else if (b.is_object() && b.contains("type") && b["type"].is_string()) {
            type = b["type"].get<std::string>();
            // A copy, so that "type" can be taken out without touching the document; the behaviour
            // then sees nothing but its own parameters.
            params = b;
            params.erase("type");
        } else {
            problem = "a behaviour must be a type name or an object with \"type\"";
            return false;
        }
        // Counted over the whole scene and before the behaviour is made, so the one above the
        // limit is not created.
        if (++behaviours_ > kMaxBehaviours) {
            problem = "more than " + std::to_string(kMaxBehaviours) + " behaviours in the scene";
            return false;
        }
        // Asked first so that a misspelt type gets a message of its own, apart from a known type
        // that turns down its parameters.
        if (!context_.registry.has(type)) {
            problem = "unknown behaviour \"" + type + "\"";
            return false;
        }
        // A behaviour reads its parameters as it likes (a float from 1e39 is infinite): its
        // numbers are held to the same bounds as every other number of the file.
        if (std::string field = out_of_bounds(params); !field.empty()) {
            problem = "behaviour \"" + type + "\": \"" + field + "\" must be between " +
                      format_number(-kMaxMagnitude) + " and " + format_number(kMaxMagnitude);
            return false;
        }
        std::unique_ptr<Behaviour> made;
        // A behaviour may throw on parameters it cannot use. Caught here, a std::exception becomes
        // an ordinary failure that names the type; anything else thrown passes through.
        try {
            made = context_.registry.create(type, params);
        } catch (const std::exception& e) {
            problem = "behaviour \"" + type + "\": " + e.what();
            return false;
        }
        // The later passes call into the listed behaviours without a null check, so a null must
        // not get into the list.
        if (!made) {
            problem = "behaviour \"" + type + "\" could not be made";
            return false;
        }
        // The order in the list matters: where two behaviours declare the same operation,
        // bind_buttons takes the earlier one.
        out.behaviours.push_back(std::move(made));
    }
    return true;
}

// Returns the key of the first number beyond kMaxMagnitude, or an empty string if there is none,
// as for null parameters. List elements go by the key of their list: {"path": [1, [2, 1e39]]}
// gives "path". Inside objects the innermost key counts, so {"a": {"b": 1e39}} gives "b".
std::string SceneReader::out_of_bounds(const json& j, const std::string& key) {
    if (j.is_number()) return std::fabs(j.get<double>()) <= kMaxMagnitude ? "" : key;
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it)
            if (std::string f = out_of_bounds(it.value(), it.key()); !f.empty()) return f;
    } else if (j.is_array()) {
        for (const json& v : j)
            if (std::string f = out_of_bounds(v, key); !f.empty()) return f;
    }
    return "";
}

}  // namespace eng::scene_file
