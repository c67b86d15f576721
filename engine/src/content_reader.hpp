// What the scene file reader shares between its parts: the limits every file
// is held to, the screening of a file's text (content_screening.cpp), the
// field reader, and the scene reader, whose pieces (content_pieces.cpp) and
// component readers (content_components.cpp) are files of their own.
#pragma once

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

#include "engine/content.hpp"

namespace eng::scene_file {

using nlohmann::json;

// What a scene file may hold. A careless or hostile file is refused with a
// named error before anything is built: no limit here is near what a real
// scene needs, and each one keeps a bad file from exhausting the stack, the
// memory or the frame.
inline constexpr std::uintmax_t kMaxFileBytes = 4u << 20;
inline constexpr int kMaxNesting = 64;               // JSON levels: some thirty levels of children
inline constexpr std::size_t kMaxNameLength = 128;   // names and references: objects, images, sounds, fonts
inline constexpr std::size_t kMaxTextLength = 4096;  // any text at all, a label's included
inline constexpr double kMaxMagnitude = 1e6;         // positions, sizes, speeds: far beyond any screen
inline constexpr double kMaxParticleRate =
    10000;  // per second; an emitter holds at most kMaxParticles anyway
inline constexpr int kMaxParticles = 4096;
inline constexpr double kMaxFramesPerSecond = 240;
// What a scene costs, beyond the size of its file: the objects made, the
// behaviours, the particles reserved, the labels and the pixels of their text.
// A shipped scene uses a small part of each (at most some 120 objects, 1,500
// particles and 150 characters of text).
inline constexpr int kMaxObjects = 1024;  // each may be a picture the size of the screen: its pixels cost too
inline constexpr int kMaxBehaviours = 1024;
inline constexpr int kMaxSceneParticles = 16384;  // the sum of the emitters' maxParticles
inline constexpr int kMaxLabels = 64;
inline constexpr std::size_t kMaxSceneText = 2048;      // characters over every label of the scene
inline constexpr std::size_t kMaxLineCharacters = 256;  // one line of a label is one strip of pixels
inline constexpr std::size_t kMaxAnimatorFrames = 256;
// The pictures' area together, in screens of the 9.6 x 5.4 design area: what a
// frame fills pixel by pixel (the paint scene, with its emitters, some 17).
// A hidden object counts as shown at its full size: scripts show it so.
inline constexpr double kDesignArea = 9.6 * 5.4;
inline constexpr double kMaxDrawnScreens = 100;

// Control bytes in a name print as nothing: "msgText\0" would read like "msgText".
bool has_control_byte(std::string_view name);
std::string format_number(double v);
// A content file's text, refused when it cannot be read or is larger than kMaxFileBytes.
bool read_bounded(const std::filesystem::path& path, std::string& text, std::string& problem);
// The text screened first (see Screen in content_screening.cpp), then parsed.
bool parse_screened(std::string_view text, json& doc, std::string& problem);

// One object's fields, read with type checks; the first problem is kept.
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
    SceneReader(const ContentContext& context, std::string file, std::filesystem::path pieces_dir)
        : context_(context), file_(std::move(file)), pieces_dir_(std::move(pieces_dir)) {}

    // A list of objects, where an entry may be a shared piece instead.
    bool object_list(const json& list, std::vector<ObjectContent>& out);
    bool object(const json& j, ObjectContent& out);
    // Scripts find objects by name: a second object of the same name would be
    // one that no script can reach, or the wrong one reached.
    bool unique_names(std::vector<ObjectContent>& objects);
    // Every button must be bound to an operation some behaviour of the scene declares.
    bool bind_buttons(std::vector<ObjectContent>& objects);
    // Every object a behaviour of the scene says it looks up must be in the scene.
    bool required_objects(std::vector<ObjectContent>& objects);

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
    bool piece(const json& j, std::vector<ObjectContent>& out);
    static void index(json& list, std::map<std::string, json*>& by_name);
    static void add_suffix(json& list, const std::string& suffix);
    // "object.field.subfield": the fields before the last must be there; the last may be new.
    bool set(const std::map<std::string, json*>& by_name, const std::string& path, const json& value,
             const std::string& piece);
    static void collect(std::vector<ObjectContent>& objects, std::vector<ObjectContent*>& out);
    bool image(const std::string& ref, const ImageCollection** coll, const ImageInfo** info,
               std::string& problem);
    bool sprite(const json& j, ObjectContent& out, std::string& problem);
    bool button(const json& j, ObjectContent& out, std::string& problem);
    bool touch_box(const json& j, ObjectContent& out, std::string& problem);
    bool bounds(const json& j, ObjectContent& out, std::string& problem);
    bool audio(const json& j, ObjectContent& out, std::string& problem);
    bool particles(const json& j, ObjectContent& out, std::string& problem);
    bool animator(const json& j, ObjectContent& out, std::string& problem);
    bool image_view(const json& j, ObjectContent& out, std::string& problem);
    bool text(const json& j, ObjectContent& out, std::string& problem);
    bool behaviours(const json& j, ObjectContent& out, std::string& problem);
    // The first field (at any depth) holding a number beyond kMaxMagnitude, or "".
    static std::string out_of_bounds(const json& j, const std::string& key = "");
    // World units squared that an object's pictures fill when shown, its scale given.
    static double drawn_area(const ObjectContent& o, double scale);

    const ContentContext& context_;
    std::string file_;
    std::filesystem::path pieces_dir_;
    std::string piece_;  // the piece being read, empty for the scene's own objects
    std::string message_;
    // What the scene costs so far, against the k limits above.
    int objects_ = 0, behaviours_ = 0, particles_ = 0, labels_ = 0;
    std::size_t text_characters_ = 0;
    double drawn_area_ = 0;
    double area_scale_ = 1;  // the scales of the parents of the objects being read, multiplied
};

}  // namespace eng::scene_file
