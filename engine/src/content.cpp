#include "engine/content.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "engine/fonts.hpp"
#include "engine/printable.hpp"
#include "engine/world.hpp"

namespace eng {
namespace {

using nlohmann::json;

// What a scene file may hold. A careless or hostile file is refused with a
// named error before anything is built: no limit here is near what a real
// scene needs, and each one keeps a bad file from exhausting the stack, the
// memory or the frame.
constexpr std::uintmax_t kMaxFileBytes = 4u << 20;
constexpr int kMaxNesting = 64;               // JSON levels: some thirty levels of children
constexpr std::size_t kMaxNameLength = 128;   // names and references: objects, images, sounds, fonts
constexpr std::size_t kMaxTextLength = 4096;  // any text at all, a label's included
constexpr double kMaxMagnitude = 1e6;         // positions, sizes, speeds: far beyond any screen
constexpr double kMaxParticleRate = 10000;    // per second; an emitter holds at most kMaxParticles anyway
constexpr int kMaxParticles = 4096;
constexpr double kMaxFramesPerSecond = 240;
// What a scene costs, beyond the size of its file: the objects made, the
// behaviours, the particles reserved, the labels and the pixels of their text.
// A shipped scene uses a small part of each (at most some 120 objects, 1,500
// particles and 150 characters of text).
constexpr int kMaxObjects = 4096;
constexpr int kMaxBehaviours = 1024;
constexpr int kMaxSceneParticles = 16384;  // the sum of the emitters' maxParticles
constexpr int kMaxLabels = 64;
constexpr std::size_t kMaxSceneText = 2048;      // characters over every label of the scene
constexpr std::size_t kMaxLineCharacters = 256;  // one line of a label is one strip of pixels
constexpr std::size_t kMaxAnimatorFrames = 256;

// Control bytes in a name print as nothing: "msgText\0" would read like "msgText".
bool has_control_byte(std::string_view name) {
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f) return true;
    return false;
}

std::string format_number(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// Reads the file through nlohmann's event interface before it is parsed for
// real, refusing what the parser would take silently: duplicate keys (the
// last one would win), nesting deep enough to crawl or overflow the stack,
// numbers beyond a double and oversized texts.
class Screen : public nlohmann::json_sax<json> {
public:
    const std::string& problem() const { return problem_; }

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t v, const string_t& text) override {
        if (std::isfinite(v)) return true;
        return refuse("the number " + text.substr(0, 32) + " is out of range");
    }
    bool string(string_t& v) override {
        if (v.size() <= kMaxTextLength) return true;
        return refuse("a text of " + std::to_string(v.size()) + " characters (at most " +
                      std::to_string(kMaxTextLength) + ")");
    }
    bool binary(binary_t&) override { return refuse("binary data"); }
    bool start_object(std::size_t) override {
        keys_.emplace_back();
        return enter();
    }
    bool key(string_t& k) override {
        if (k.size() > kMaxNameLength)
            return refuse("a field name of " + std::to_string(k.size()) + " characters (at most " +
                          std::to_string(kMaxNameLength) + ")");
        if (!keys_.back().insert(k).second)
            return refuse("the field \"" + k + "\" is given twice in one object");
        return true;
    }
    bool end_object() override {
        keys_.pop_back();
        --depth_;
        return true;
    }
    bool start_array(std::size_t) override { return enter(); }
    bool end_array() override {
        --depth_;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
        // "[json.exception.parse_error.101] parse error at line 1, column 4: ..." without its prefix
        std::string what = e.what();
        auto at = what.find("] ");
        return refuse("not valid JSON" +
                      (at == std::string::npos ? "" : " (" + what.substr(at + 2, 200) + ")"));
    }

private:
    bool enter() {
        if (++depth_ <= kMaxNesting) return true;
        return refuse("nested more than " + std::to_string(kMaxNesting) + " levels deep");
    }
    bool refuse(std::string what) {
        if (problem_.empty()) problem_ = std::move(what);
        return false;
    }
    std::vector<std::unordered_set<std::string>> keys_;
    int depth_ = 0;
    std::string problem_;
};

// One object's fields, read with type checks; the first problem is kept.
// A content file's text, refused when it cannot be read or is larger than kMaxFileBytes.
bool read_bounded(const std::filesystem::path& path, std::string& text, std::string& problem) {
    std::error_code ec;  // never the throwing overloads: the path comes from content
    std::uintmax_t bytes = std::filesystem::file_size(path, ec);
    if (ec) {
        problem = "cannot be read (" + path.string() + ")";
        return false;
    }
    if (bytes > kMaxFileBytes) {
        problem = std::to_string(bytes) + " bytes is too large for a scene file (at most " +
                  std::to_string(kMaxFileBytes) + ")";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    text.assign(static_cast<std::size_t>(bytes), '\0');
    if (!in || !in.read(text.data(), static_cast<std::streamsize>(text.size()))) {
        problem = "cannot be read (" + path.string() + ")";
        return false;
    }
    return true;
}

// The text screened first (see Screen), then parsed.
bool parse_screened(std::string_view text, json& doc, std::string& problem) {
    // The parser stops at a NUL byte as at the end of the text: whatever followed
    // it would pass unread.
    if (std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
        problem = "a NUL byte at byte " + std::to_string(nul) + " (a scene file is text)";
        return false;
    }
    Screen screen;
    if (!json::sax_parse(text, &screen) || !screen.problem().empty()) {
        problem = screen.problem().empty() ? std::string("not valid JSON") : screen.problem();
        return false;
    }
    doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        problem = "not valid JSON";
        return false;
    }
    return true;
}

bool read_scene(std::string_view text, const std::string& file, const std::filesystem::path& pieces_dir,
                World& world, SceneContent& out, std::string& error);

class Reader {
public:
    Reader(const json& j, std::string& problem) : j_(j), problem_(problem) {}

    bool fail(const std::string& what) {
        if (problem_.empty()) problem_ = what;
        return false;
    }
    bool only(std::initializer_list<const char*> allowed, const char* where) {
        if (!j_.is_object()) return fail(std::string(where) + " must be an object");
        for (auto it = j_.begin(); it != j_.end(); ++it) {
            bool ok = false;
            for (const char* a : allowed) ok = ok || it.key() == a;
            if (!ok) return fail("unknown field \"" + it.key() + "\" in " + where);
        }
        return true;
    }
    // A number between lo and hi, both included.
    bool number(const char* key, float& out, double lo = -kMaxMagnitude, double hi = kMaxMagnitude) {
        if (!j_.contains(key)) return true;
        if (!j_[key].is_number()) return fail(std::string("\"") + key + "\" must be a number");
        return in_range(key, j_[key], lo, hi, out);
    }
    bool integer(const char* key, int& out, int lo = -1'000'000, int hi = 1'000'000) {
        if (!j_.contains(key)) return true;
        const json& v = j_[key];
        if (!v.is_number_integer()) return fail(std::string("\"") + key + "\" must be a whole number");
        // Read wide first: a value beyond 32 bits must be refused, not wrapped.
        // A number without a sign is read as unsigned, and held to both bounds too.
        bool fits;
        if (v.is_number_unsigned()) {
            std::uint64_t u = v.get<std::uint64_t>();
            fits = u <= static_cast<std::uint64_t>(hi) && (lo <= 0 || u >= static_cast<std::uint64_t>(lo));
        } else {
            fits = v.get<std::int64_t>() >= lo && v.get<std::int64_t>() <= hi;
        }
        if (!fits)
            return fail(std::string("\"") + key + "\" must be between " + std::to_string(lo) + " and " +
                        std::to_string(hi));
        out = static_cast<int>(v.get<std::int64_t>());
        return true;
    }
    bool boolean(const char* key, bool& out) {
        if (!j_.contains(key)) return true;
        if (!j_[key].is_boolean()) return fail(std::string("\"") + key + "\" must be true or false");
        out = j_[key].get<bool>();
        return true;
    }
    bool text(const char* key, std::string& out, bool required = false,
              std::size_t longest = kMaxNameLength) {
        if (!j_.contains(key)) return required ? fail(std::string("\"") + key + "\" is missing") : true;
        if (!j_[key].is_string()) return fail(std::string("\"") + key + "\" must be text");
        if (j_[key].get_ref<const std::string&>().size() > longest)
            return fail(std::string("\"") + key + "\" is longer than " + std::to_string(longest) +
                        " characters");
        out = j_[key].get<std::string>();
        return true;
    }
    // A list of 2 or 3 numbers (or, where allowed, a single number for z).
    bool vec(const char* key, float* out, int min_n, int max_n) {
        if (!j_.contains(key)) return true;
        const json& v = j_[key];
        if (!v.is_array() || static_cast<int>(v.size()) < min_n || static_cast<int>(v.size()) > max_n)
            return fail(std::string("\"") + key + "\" must be a list of " + std::to_string(min_n) +
                        (min_n == max_n ? "" : " to " + std::to_string(max_n)) + " numbers");
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (!v[i].is_number()) return fail(std::string("\"") + key + "\" must hold numbers only");
            if (!in_range(key, v[i], -kMaxMagnitude, kMaxMagnitude, out[i])) return false;
        }
        return true;
    }
    const json& at(const char* key) const { return j_[key]; }
    bool has(const char* key) const { return j_.contains(key); }

private:
    bool in_range(const char* key, const json& v, double lo, double hi, float& out) {
        double d = v.get<double>();
        if (!(d >= lo && d <= hi))  // also false for NaN
            return fail(std::string("\"") + key + "\" must be between " + format_number(lo) + " and " +
                        format_number(hi));
        out = static_cast<float>(d);
        return true;
    }

    const json& j_;
    std::string& problem_;
};

class SceneReader {
public:
    SceneReader(World& world, std::string file, std::filesystem::path pieces_dir)
        : world_(world), file_(std::move(file)), pieces_dir_(std::move(pieces_dir)) {}

    // A list of objects, where an entry may be a shared piece instead.
    bool object_list(const json& list, std::vector<ObjectContent>& out) {
        for (const json& j : list) {
            if (j.is_object() && j.contains("piece")) {
                if (!piece(j, out)) return false;
                continue;
            }
            out.emplace_back();
            out.back().piece = piece_;
            if (!object(j, out.back())) return false;
        }
        return true;
    }

    bool object(const json& j, ObjectContent& out) {
        std::string problem;
        Reader r(j, problem);
        out.name = j.is_object() && j.contains("name") && j["name"].is_string()
                       ? j["name"].get<std::string>().substr(0, kMaxNameLength)
                       : "";
        if (++objects_ > kMaxObjects)
            return error(out.name, "more than " + std::to_string(kMaxObjects) + " objects in the scene");
        if (!r.only(
                {"name", "tag", "active", "position", "rotation", "scale", "sprite", "button", "touchBox",
                 "bounds", "audio", "particles", "animator", "imageView", "text", "behaviours", "children"},
                "the object"))
            return error(out.name, problem);
        r.text("name", out.name, true);
        if (problem.empty() && has_control_byte(out.name)) r.fail("the name holds a control character");
        r.text("tag", out.tag);
        r.boolean("active", out.active);
        r.vec("position", &out.position.x, 2, 3);
        if (r.has("rotation") && r.at("rotation").is_number())
            r.number("rotation", out.rotation.z);
        else
            r.vec("rotation", &out.rotation.x, 3, 3);
        r.vec("scale", &out.scale.x, 2, 3);
        if (!problem.empty()) return error(out.name, problem);

        if (r.has("sprite") && !sprite(r.at("sprite"), out, problem)) return error(out.name, problem);
        if (r.has("button") && !button(r.at("button"), out, problem)) return error(out.name, problem);
        if (r.has("touchBox") && !touch_box(r.at("touchBox"), out, problem)) return error(out.name, problem);
        if (r.has("bounds") && !bounds(r.at("bounds"), out, problem)) return error(out.name, problem);
        if (r.has("audio") && !audio(r.at("audio"), out, problem)) return error(out.name, problem);
        if (r.has("particles") && !particles(r.at("particles"), out, problem))
            return error(out.name, problem);
        if (r.has("animator") && !animator(r.at("animator"), out, problem)) return error(out.name, problem);
        if (r.has("imageView") && !image_view(r.at("imageView"), out, problem))
            return error(out.name, problem);
        if (r.has("text") && !text(r.at("text"), out, problem)) return error(out.name, problem);
        if (r.has("behaviours") && !behaviours(r.at("behaviours"), out, problem))
            return error(out.name, problem);
        if (r.has("children")) {
            const json& c = r.at("children");
            if (!c.is_array()) return error(out.name, "\"children\" must be a list of objects");
            if (!object_list(c, out.children)) return false;
        }
        return true;
    }

    // Scripts find objects by name: a second object of the same name would be
    // one that no script can reach, or the wrong one reached.
    bool unique_names(std::vector<ObjectContent>& objects) {
        std::vector<ObjectContent*> all;
        collect(objects, all);
        std::unordered_set<std::string_view> seen;
        for (ObjectContent* o : all)
            if (!seen.insert(o->name).second)
                return error(o->name, "a second object of that name in the scene");
        return true;
    }

    // Every button must be bound to an operation some behaviour of the scene declares.
    bool bind_buttons(std::vector<ObjectContent>& objects) {
        std::vector<ObjectContent*> all;
        collect(objects, all);
        // Every operation of the scene, with the first behaviour (in load order) declaring it.
        std::unordered_map<std::string_view, Behaviour*> declared;
        for (ObjectContent* o : all)
            for (auto& b : o->behaviours)
                for (const Operation& op : b->operations()) declared.emplace(op.name, b.get());
        for (ObjectContent* o : all) {
            if (!o->button) continue;
            Behaviour* target = nullptr;
            for (auto& b : o->behaviours)  // the object's own behaviours first
                if (!target && find_operation(b->operations(), o->button->handler)) target = b.get();
            if (auto found = declared.find(o->button->handler); !target && found != declared.end())
                target = found->second;
            if (!target)
                return error(o->piece, o->name,
                             "button bound to \"" + o->button->handler +
                                 "\", which no behaviour of the scene declares");
            o->button->target = target;
        }
        return true;
    }

    // Every object a behaviour of the scene says it looks up must be in the scene.
    bool required_objects(std::vector<ObjectContent>& objects) {
        std::vector<ObjectContent*> all;
        collect(objects, all);
        std::set<std::string_view> names;
        for (ObjectContent* o : all) names.insert(o->name);
        for (ObjectContent* o : all)
            for (auto& b : o->behaviours)
                for (std::string_view needed : b->required_objects())
                    if (!names.count(needed))
                        return fail("", "object \"" + std::string(needed) + "\": the script " +
                                            std::string(b->type_name()) + " needs it, the scene lacks it");
        return true;
    }

    const std::string& message() const { return message_; }
    bool error(const std::string& name, const std::string& what) { return error(piece_, name, what); }
    bool error(const std::string& piece, const std::string& name, const std::string& what) {
        return fail(piece, "object \"" + name + "\": " + what);
    }
    // file: [piece "name": ]what
    bool fail(const std::string& piece, const std::string& what) {
        if (message_.empty())
            message_ = file_ + ": " + (piece.empty() ? "" : "piece \"" + piece + "\": ") + what;
        return false;
    }

private:
    // {"piece": "board", "set": {"msgText.text.text": "...", ...}}: the piece's objects, adjusted.
    bool piece(const json& j, std::vector<ObjectContent>& out) {
        std::string problem;
        Reader r(j, problem);
        std::string name, suffix;
        if (!r.only({"piece", "set", "suffix"}, "a piece entry") || !r.text("piece", name, true) ||
            !r.text("suffix", suffix))
            return fail(piece_, problem);
        if (has_control_byte(suffix)) return fail(name, "the suffix holds a control character");
        if (!piece_.empty())
            return fail(piece_, "piece \"" + name + "\": a piece cannot include another piece");
        if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
            name.find("..") != std::string::npos)
            return fail("", "piece \"" + name + "\" must be a plain name");
        std::filesystem::path path = pieces_dir_ / (name + ".json");
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec))
            return fail(name, "no such piece (" + path.string() + ")");
        std::string text;
        json doc;
        if (!read_bounded(path, text, problem) || !parse_screened(text, doc, problem))
            return fail(name, problem + " (" + path.string() + ")");
        if (!doc.is_object() || doc.size() != 1 || !doc.contains("objects") || !doc["objects"].is_array())
            return fail(name, "a piece file is an object with a list \"objects\" and nothing else");
        // Paths name the piece's own objects, so neither the suffix nor a renaming hides them.
        std::map<std::string, json*> by_name;
        index(doc["objects"], by_name);
        // A second board or hand of a scene: every name of the piece gets the suffix
        // ("msgDialouge2", "msgSound2"); a renaming in "set" still has the last word.
        if (!suffix.empty()) add_suffix(doc["objects"], suffix);
        if (j.contains("set")) {
            if (!j["set"].is_object()) return fail(name, "\"set\" must map object.field paths to values");
            for (auto it = j["set"].begin(); it != j["set"].end(); ++it)
                if (!set(by_name, it.key(), it.value(), name)) return false;
        }
        piece_ = name;
        bool ok = object_list(doc["objects"], out);
        piece_.clear();
        return ok;
    }

    static void index(json& list, std::map<std::string, json*>& by_name) {
        for (json& o : list) {
            if (!o.is_object()) continue;
            if (o.contains("name") && o["name"].is_string())
                by_name.emplace(o["name"].get<std::string>(), &o);
            if (o.contains("children") && o["children"].is_array()) index(o["children"], by_name);
        }
    }

    static void add_suffix(json& list, const std::string& suffix) {
        for (json& o : list) {
            if (!o.is_object()) continue;
            if (o.contains("name") && o["name"].is_string())
                o["name"] = o["name"].get<std::string>() + suffix;
            if (o.contains("children") && o["children"].is_array()) add_suffix(o["children"], suffix);
        }
    }

    // "object.field.subfield": the fields before the last must be there; the last may be new.
    bool set(const std::map<std::string, json*>& by_name, const std::string& path, const json& value,
             const std::string& piece) {
        auto bad = [&](const std::string& what) { return fail(piece, "set \"" + path + "\": " + what); };
        std::vector<std::string> parts;
        for (std::size_t start = 0;;) {
            std::size_t dot = path.find('.', start);
            parts.push_back(path.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
            if (dot == std::string::npos) break;
            start = dot + 1;
        }
        if (parts.size() < 2) return bad("a path is object.field");
        for (const std::string& p : parts)
            if (p.empty()) return bad("a path is object.field, with no empty part");
        // The piece's objects are indexed where they stand: a new list of children
        // would free the very children that later paths name.
        if (parts[1] == "children")
            return bad("a piece's children are its own; set each child's fields by its name");
        auto found = by_name.find(parts[0]);
        if (found == by_name.end()) return bad("the piece has no object \"" + parts[0] + "\"");
        json* at = found->second;
        for (std::size_t i = 1; i + 1 < parts.size(); ++i) {
            if (!at->contains(parts[i]) || !(*at)[parts[i]].is_object())
                return bad("object \"" + parts[0] + "\" has no \"" + parts[i] + "\" to change");
            at = &(*at)[parts[i]];
        }
        (*at)[parts.back()] = value;
        return true;
    }

    static void collect(std::vector<ObjectContent>& objects, std::vector<ObjectContent*>& out) {
        for (auto& o : objects) {
            out.push_back(&o);
            collect(o.children, out);
        }
    }

    bool image(const std::string& ref, const ImageCollection** coll, const ImageInfo** info,
               std::string& problem) {
        std::string err;
        *info = world_.resolve_image(ref, coll, err);
        if (!*info) problem = err;
        return *info != nullptr;
    }

    bool sprite(const json& j, ObjectContent& out, std::string& problem) {
        Reader r(j, problem);
        auto s = std::make_unique<Sprite>();
        std::string ref;
        if (!r.only({"image", "alpha", "order", "backdrop", "flipX"}, "sprite") ||
            !r.text("image", ref, true) || !r.number("alpha", s->alpha) || !r.integer("order", s->order) ||
            !r.boolean("backdrop", s->backdrop) || !r.boolean("flipX", s->flip_x))
            return false;
        if (!image(ref, &s->collection, &s->image, problem)) return false;
        out.sprite = std::move(s);
        return true;
    }

    bool button(const json& j, ObjectContent& out, std::string& problem) {
        Reader r(j, problem);
        auto b = std::make_unique<Button>();
        if (!r.only({"handler", "enabled"}, "button") || !r.text("handler", b->handler, true) ||
            !r.boolean("enabled", b->enabled))
            return false;
        out.button = std::move(b);
        return true;
    }

    bool touch_box(const json& j, ObjectContent& out, std::string& problem) {
        Reader r(j, problem);
        auto t = std::make_unique<TouchBox>();
        std::string shape = "box";
        if (!r.only({"size", "offset", "shape"}, "touchBox") || !r.vec("size", &t->size.x, 2, 2) ||
            !r.vec("offset", &t->offset.x, 2, 2) || !r.text("shape", shape))
            return false;
        if (shape != "box" && shape != "circle") {
            problem = "\"shape\" must be box or circle";
            return false;
        }
        t->shape = shape == "circle" ? TouchBox::Shape::Circle : TouchBox::Shape::Box;
        out.touch_box = std::move(t);
        return true;
    }

    bool bounds(const json& j, ObjectContent& out, std::string& problem) {
        Reader r(j, problem);
        auto b = std::make_unique<Bounds>();
        if (!r.only({"size"}, "bounds") || !r.vec("size", &b->size.x, 2, 2)) return false;
        if (!(b->size.x > 0 && b->size.y > 0)) {
            problem = "\"bounds\" \"size\" must be positive";
            return false;
        }
        out.bounds = std::move(b);
        return true;
    }

    bool audio(const json& j, ObjectContent& out, std::string& problem) {
        Reader r(j, problem);
        auto a = std::make_unique<AudioSource>();
        if (!r.only({"sound", "loop", "volume", "playOnLoad"}, "audio") || !r.text("sound", a->sound, true) ||
            !r.boolean("loop", a->loop) || !r.number("volume", a->volume, 0, 4) ||
            !r.boolean("playOnLoad", a->play_on_load))
            return false;
        if (a->sound.find('/') != std::string::npos || a->sound.find("..") != std::string::npos) {
            problem = "sound \"" + a->sound + "\" must be a plain name";
            return false;
        }
        std::string path = world_.asset_root() + "/sounds/" + a->sound + ".ogg";
        std::error_code ec;  // never the throwing overload: the name comes from the file
        if (!std::filesystem::is_regular_file(path, ec)) {
            problem = "no sound \"" + a->sound + "\" (" + path + ")";
            return false;
        }
        a->id = world_.audio().load(path);
        out.audio = std::move(a);
        return true;
    }

    bool particles(const json& j, ObjectContent& out, std::string& problem) {
        Reader r(j, problem);
        auto p = std::make_unique<ParticleEmitter>();
        auto& s = p->settings;
        float area[2] = {0, 0};
        if (!r.only(
                {"image",      "rate",      "burst",   "duration",  "looping",      "lifetime",   "speed",
                 "spread",     "direction", "gravity", "sizeStart", "sizeEnd",      "alphaStart", "alphaEnd",
                 "colorStart", "colorEnd",  "spin",    "area",      "maxParticles", "order"},
                "particles") ||
            !r.text("image", s.image, true) || !r.number("rate", s.rate, 0, kMaxParticleRate) ||
            !r.integer("burst", s.burst, 0, kMaxParticles) || !r.number("duration", s.duration, 0, 3600) ||
            !r.boolean("looping", s.looping) || !r.number("lifetime", s.lifetime, 0, 3600) ||
            !r.number("speed", s.speed) || !r.number("spread", s.spread) ||
            !r.number("direction", s.direction) || !r.number("gravity", s.gravity) ||
            !r.number("sizeStart", s.size_start) || !r.number("sizeEnd", s.size_end) ||
            !r.number("alphaStart", s.alpha_start) || !r.number("alphaEnd", s.alpha_end) ||
            !r.vec("colorStart", s.color_start, 3, 3) || !r.vec("colorEnd", s.color_end, 3, 3) ||
            !r.number("spin", s.spin) || !r.vec("area", area, 2, 2) ||
            !r.integer("maxParticles", s.max_particles, 1, kMaxParticles) || !r.integer("order", s.order))
            return false;
        if ((particles_ += s.max_particles) > kMaxSceneParticles) {
            problem = "more than " + std::to_string(kMaxSceneParticles) +
                      " particles in the scene's emitters together (\"maxParticles\")";
            return false;
        }
        s.area_x = area[0];
        s.area_y = area[1];
        if (!image(s.image, &p->collection, &p->image, problem)) return false;
        p->particles.reserve(s.max_particles);
        out.particles = std::move(p);
        return true;
    }

    bool animator(const json& j, ObjectContent& out, std::string& problem) {
        Reader r(j, problem);
        auto a = std::make_unique<SpriteAnimator>();
        if (!r.only({"frames", "fps", "loop", "playOnLoad"}, "animator") ||
            !r.number("fps", a->fps, 0, kMaxFramesPerSecond) || !r.boolean("loop", a->loop) ||
            !r.boolean("playOnLoad", a->play_on_load))
            return false;
        if (!out.sprite) {
            problem = "an animator needs a sprite (its frames are images of the sprite's collection)";
            return false;
        }
        if (!j.contains("frames") || !j["frames"].is_array() || j["frames"].empty()) {
            problem = "\"frames\" must be a list of image names";
            return false;
        }
        if (j["frames"].size() > kMaxAnimatorFrames) {
            problem = "more than " + std::to_string(kMaxAnimatorFrames) + " \"frames\"";
            return false;
        }
        for (const json& f : j["frames"]) {
            if (!f.is_string()) {
                problem = "\"frames\" must be a list of image names";
                return false;
            }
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

    bool image_view(const json& j, ObjectContent& out, std::string& problem) {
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

    bool text(const json& j, ObjectContent& out, std::string& problem) {
        Reader r(j, problem);
        auto t = std::make_unique<TextLabel>();
        float color[4] = {1, 1, 1, 1};
        std::string align = "center";
        if (!r.only({"text", "height", "width", "color", "order", "align", "font"}, "text") ||
            !r.text("text", t->text, false, kMaxTextLength) || !r.number("height", t->height, 0, 100) ||
            !r.number("width", t->width, 0, 100) ||
            !r.vec("color", color, 3, 4) || !r.integer("order", t->order) || !r.text("align", align) ||
            !r.text("font", t->font))
            return false;
        if (align != "left" && align != "center" && align != "right") {
            problem = "\"align\" must be left, center or right";
            return false;
        }
        if (++labels_ > kMaxLabels) {
            problem = "more than " + std::to_string(kMaxLabels) + " text labels in the scene";
            return false;
        }
        if ((text_characters_ += t->text.size()) > kMaxSceneText) {
            problem = "more than " + std::to_string(kMaxSceneText) +
                      " characters of text in the scene's labels together";
            return false;
        }
        for (std::size_t start = 0; start <= t->text.size();) {
            std::size_t end = std::min(t->text.find('\n', start), t->text.size());
            if (end - start > kMaxLineCharacters) {
                problem = "a line of text longer than " + std::to_string(kMaxLineCharacters) + " characters";
                return false;
            }
            start = end + 1;
        }
        if (t->font.empty() || t->font == "." || t->font.find('/') != std::string::npos ||
            t->font.find("..") != std::string::npos) {
            problem = "font \"" + t->font + "\" must be a plain file name";
            return false;
        }
        std::string font_path = world_.asset_root() + "/fonts/" + t->font, font_problem;
        if (!check_font_file(font_path, font_problem)) {
            problem = "font \"" + t->font + "\": " + font_problem + " (" + font_path + ")";
            return false;
        }
        t->align = align == "left" ? -1 : (align == "right" ? 1 : 0);
        t->r = color[0];
        t->g = color[1];
        t->b = color[2];
        t->alpha = color[3];
        out.text = std::move(t);
        return true;
    }

    bool behaviours(const json& j, ObjectContent& out, std::string& problem) {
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
                params = b;
                params.erase("type");
            } else {
                problem = "a behaviour must be a type name or an object with \"type\"";
                return false;
            }
            if (++behaviours_ > kMaxBehaviours) {
                problem = "more than " + std::to_string(kMaxBehaviours) + " behaviours in the scene";
                return false;
            }
            if (!world_.registry().has(type)) {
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
            try {
                made = world_.registry().create(type, params);
            } catch (const std::exception& e) {
                problem = "behaviour \"" + type + "\": " + e.what();
                return false;
            }
            if (!made) {
                problem = "behaviour \"" + type + "\" could not be made";
                return false;
            }
            out.behaviours.push_back(std::move(made));
        }
        return true;
    }

    // The first field (at any depth) holding a number beyond kMaxMagnitude, or "".
    static std::string out_of_bounds(const json& j, const std::string& key = "") {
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

    World& world_;
    std::string file_;
    std::filesystem::path pieces_dir_;
    std::string piece_;  // the piece being read, empty for the scene's own objects
    std::string message_;
    // What the scene costs so far, against the k limits above.
    int objects_ = 0, behaviours_ = 0, particles_ = 0, labels_ = 0;
    std::size_t text_characters_ = 0;
};

void build(ObjectContent& c, World& world, SceneObject* parent, std::vector<Behaviour*>& loaded) {
    SceneObject& o = world.create(c.name, parent);
    o.tag = c.tag;
    o.active = c.active;
    o.position = c.position;
    o.rotation = c.rotation;
    o.scale = c.scale;
    static_cast<Components&>(o) = std::move(static_cast<Components&>(c));
    for (auto& b : c.behaviours) loaded.push_back(&world.attach_behaviour(o, std::move(b)));
    if (o.animator && o.animator->play_on_load) world.play_animator(o);
    for (auto& child : c.children) build(child, world, &o, loaded);
}

}  // namespace

bool read_scene_content(const std::string& path, World& world, SceneContent& out, std::string& error) {
    std::string file = std::filesystem::path(path).filename().string();
    std::string text, problem;
    if (!read_bounded(path, text, problem)) {
        error = escape_controls(file + ": " + problem);
        return false;
    }
    if (read_scene(text, file, std::filesystem::path(path).parent_path() / "pieces", world, out, error))
        return true;
    error = escape_controls(error);  // names from the file go to the log and the terminal
    return false;
}

bool read_scene_text(std::string_view text, const std::string& file, World& world, SceneContent& out,
                     std::string& error) {
    if (read_scene(text, file, std::filesystem::path(world.asset_root()) / "scenes" / "pieces", world, out,
                   error))
        return true;
    error = escape_controls(error);
    return false;
}

namespace {

bool read_scene(std::string_view text, const std::string& file, const std::filesystem::path& pieces_dir,
                World& world, SceneContent& out, std::string& error) {
    json doc;
    std::string problem;
    if (!parse_screened(text, doc, problem)) {
        error = file + ": " + problem;
        return false;
    }
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
        error = file + ": a scene file is an object with a list \"objects\"";
        return false;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (it.key() != "objects" && it.key() != "clearColor") {
            error = file + ": unknown field \"" + it.key() + "\"";
            return false;
        }
    }
    if (doc.contains("clearColor")) {
        std::string problem;
        Reader r(doc, problem);
        if (!r.vec("clearColor", out.clear_color, 3, 3)) {
            error = file + ": " + problem;
            return false;
        }
    }
    SceneReader reader(world, file, pieces_dir);
    if (!reader.object_list(doc["objects"], out.objects) || !reader.unique_names(out.objects) ||
        !reader.bind_buttons(out.objects) || !reader.required_objects(out.objects)) {
        error = reader.message();
        return false;
    }
    return true;
}

}  // namespace

void instantiate_scene_content(SceneContent& content, World& world, std::vector<Behaviour*>& loaded) {
    for (auto& o : content.objects) build(o, world, nullptr, loaded);
}

}  // namespace eng
