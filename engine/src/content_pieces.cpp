// Shared pieces in a scene file: the piece's objects, renamed and adjusted.
#include "content_reader.hpp"

namespace eng::scene_file {

// Edits the piece as JSON before any object is built: load, index by name, add the suffix, apply
// "set", then read the result with object_list like objects written in the scene itself. The
// scene's limits and field checks therefore hold for pieces as well.
bool SceneReader::piece(const json& j, std::vector<ObjectContent>& out) {
    std::string problem;
    Reader r(j, problem);
    std::string name, suffix;
    if (!r.only({"piece", "set", "suffix"}, "a piece entry") || !r.text("piece", name, true) ||
        !r.text("suffix", suffix))
        return fail(piece_, problem);
    if (has_control_byte(suffix)) return fail(name, "the suffix holds a control character");
    // A name in piece_ means this call comes from within a piece's own object_list. Refusing here
    // also stops a piece that includes itself from recursing without end.
    if (!piece_.empty()) return fail(piece_, "piece \"" + name + "\": a piece cannot include another piece");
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
    // The size of 1 keeps out scene-wide fields such as "clearColor", which would have no effect
    // in a piece.
    if (!doc.is_object() || doc.size() != 1 || !doc.contains("objects") || !doc["objects"].is_array())
        return fail(name, "a piece file is an object with a list \"objects\" and nothing else");
    // Paths name the piece's own objects, so neither the suffix nor a renaming hides them.
    std::map<std::string, json*> by_name;
    // The index points into doc, so no list of objects may be changed in length until "set" is
    // done. Adding the suffix is fine: it replaces strings in place.
    index(doc["objects"], by_name);
    // A second board or hand of a scene: every name of the piece gets the suffix
    // ("msgDialouge2", "msgSound2"); a renaming in "set" still has the last word.
    if (!suffix.empty()) add_suffix(doc["objects"], suffix);
    // With suffix "2" the object "board" becomes "board2", yet its path is still "board.position".
    // Setting "board.name" to "enemy" gives "enemy", not "enemy2".
    if (j.contains("set")) {
        if (!j["set"].is_object()) return fail(name, "\"set\" must map object.field paths to values");
        for (auto it = j["set"].begin(); it != j["set"].end(); ++it)
            if (!set(by_name, it.key(), it.value(), name)) return false;
    }
    // Marks the objects read from here on as the piece's. Cleared on failure too, or the next
    // piece entry would count as nested.
    piece_ = name;
    bool ok = object_list(doc["objects"], out);
    piece_.clear();
    return ok;
}

// Covers all levels of the tree. If two objects share a name, emplace keeps the first, a parent
// coming before its children.
void SceneReader::index(json& list, std::map<std::string, json*>& by_name) {
    for (json& o : list) {
        if (!o.is_object()) continue;
        if (o.contains("name") && o["name"].is_string()) by_name.emplace(o["name"].get<std::string>(), &o);
        if (o.contains("children") && o["children"].is_array()) index(o["children"], by_name);
    }
}

// Changes names alone: button handlers and the object names a behaviour holds in its parameters
// stay as written and need a "set" of their own.
void SceneReader::add_suffix(json& list, const std::string& suffix) {
    for (json& o : list) {
        if (!o.is_object()) continue;
        if (o.contains("name") && o["name"].is_string()) o["name"] = o["name"].get<std::string>() + suffix;
        if (o.contains("children") && o["children"].is_array()) add_suffix(o["children"], suffix);
    }
}

// Overwrites one field of the piece's JSON. The value is not checked here; an unknown field or a
// wrong type fails later, when object_list reads the object.
bool SceneReader::set(const std::map<std::string, json*>& by_name, const std::string& path, const json& value,
                      const std::string& piece) {
    auto bad = [&](const std::string& what) { return fail(piece, "set \"" + path + "\": " + what); };
    std::vector<std::string> parts;
    for (std::size_t start = 0;;) {
        // Splits at every dot, so an object with a dot in its name cannot be reached.
        // "board.sprite.alpha" gives three parts; "board." gives an empty last one, refused below.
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
    // Steps through the parts between the object and the last one, which must exist as objects:
    // for "board.sprite.alpha" that is "sprite". With two parts the loop does not run, and the
    // field is set on the object itself, new or not.
    for (std::size_t i = 1; i + 1 < parts.size(); ++i) {
        if (!at->contains(parts[i]) || !(*at)[parts[i]].is_object())
            return bad("object \"" + parts[0] + "\" has no \"" + parts[i] + "\" to change");
        at = &(*at)[parts[i]];
    }
    (*at)[parts.back()] = value;
    return true;
}

}  // namespace eng::scene_file
