/*
 * Turns the JSON text of a scene into a SceneContent, or fails with one message. Both public entry
 * points lead to read_scene, which checks the top-level fields and hands the object list to a
 * single SceneReader. The reader walks the tree recursively, expands shared pieces in place and
 * keeps running totals, so its limits hold for the scene as a whole. Name checks, button targets
 * and the objects that scripts need come last, because they need the finished tree. A failure may
 * leave the output partly filled, so a caller has to drop it.
 */
#include "engine/content.hpp"

#include <algorithm>
#include <cmath>

#include "content_reader.hpp"
#include "engine/printable.hpp"

namespace eng {
namespace scene_file {

// Appends the entries in file order. A piece entry puts its objects into this same list, where the
// entry stood; another entry makes one object. The reference to out.back() stays valid during
// object(), since the recursion grows that object's own children and not this list.
bool SceneReader::object_list(const json& list, std::vector<ObjectContent>& out) {
    for (const json& j : list) {
        if (j.is_object() && j.contains("piece")) {
            if (!piece(j, out)) return false;
            continue;
        }
        out.emplace_back();
        // Kept with the object because piece_ is cleared when the piece ends, while bind_buttons
        // still names the piece in its message afterwards.
        out.back().piece = piece_;
        if (!object(j, out.back())) return false;
    }
    return true;
}

bool SceneReader::object(const json& j, ObjectContent& out) {
    std::string problem;
    Reader r(j, problem);
    // Taken ahead of the checks so that even the first message can name the object, and cut
    // because its length is still unchecked. Without a string "name" it is empty.
    out.name = j.is_object() && j.contains("name") && j["name"].is_string()
                   ? j["name"].get<std::string>().substr(0, kMaxNameLength)
                   : "";
    // Counts nested objects and those from pieces too, since one reader serves the whole scene.
    // Exactly kMaxObjects still passes.
    if (++objects_ > kMaxObjects)
        return error(out.name, "more than " + std::to_string(kMaxObjects) + " objects in the scene");
    if (!r.only({"name", "tag", "active", "position", "rotation", "scale", "sprite", "button", "touchBox",
                 "bounds", "audio", "particles", "animator", "imageView", "text", "behaviours", "children"},
                "the object"))
        return error(out.name, problem);
    r.text("name", out.name, true);
    if (problem.empty() && has_control_byte(out.name)) r.fail("the name holds a control character");
    r.text("tag", out.tag);
    r.boolean("active", out.active);
    // The values are written through a pointer to x, so the type must keep x, y and z side by side
    // in memory.
    r.vec("position", &out.position.x, 2, 3);
    // A plain number is the angle about z: 90 sets rotation.z to 90 and leaves x and y alone. The
    // long form is a list of three.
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
    if (r.has("particles") && !particles(r.at("particles"), out, problem)) return error(out.name, problem);
    // Has to follow the sprite: animator() looks its frames up in the collection of out.sprite.
    if (r.has("animator") && !animator(r.at("animator"), out, problem)) return error(out.name, problem);
    if (r.has("imageView") && !image_view(r.at("imageView"), out, problem)) return error(out.name, problem);
    if (r.has("text") && !text(r.at("text"), out, problem)) return error(out.name, problem);
    if (r.has("behaviours") && !behaviours(r.at("behaviours"), out, problem)) return error(out.name, problem);
    // Scales multiply down the tree; a scale below 1 (or 0, hidden) counts as 1.
    const double scale = area_scale_ * std::max(1.0, std::fabs(double(out.scale.x))) *
                         std::max(1.0, std::fabs(double(out.scale.y)));
    // With area_scale_ 1, an object scaled 2 x 3 counts its pictures 6 times; its child scaled 0.5
    // x 4 counts them 6 * 1 * 4 = 24 times. The sum runs on over the whole scene.
    if ((drawn_area_ += drawn_area(out, scale)) > kMaxDrawnScreens * kDesignArea)
        return error(out.name, "the scene's pictures together cover more than " +
                                   format_number(kMaxDrawnScreens) + " screens");
    if (r.has("children")) {
        const json& c = r.at("children");
        if (!c.is_array()) return error(out.name, "\"children\" must be a list of objects");
        // The children multiply onto this object's scale. The parent's value is put back before
        // the result is looked at, so the next sibling starts from it again.
        const double parent_scale = area_scale_;
        area_scale_ = scale;
        bool ok = object_list(c, out.children);
        area_scale_ = parent_scale;
        // The failing child has set the message already; calling error() here would name the wrong
        // object.
        if (!ok) return false;
    }
    return true;
}

// Adds up the object's own sprite, image view and particles; children are counted in their own
// call. Neither "active" nor alpha matters, so pictures that start out hidden count as well.
double SceneReader::drawn_area(const ObjectContent& o, double scale) {
    double area = 0;
    if (o.sprite && o.sprite->image) area += double(o.sprite->image->width) * o.sprite->image->height * scale;
    if (o.image_view && o.image_view->image) {
        const ImageView& v = *o.image_view;
        // Each side falls back by itself: a size of 4 x 0 with an image of 2 x 3 counts as 4 x 3.
        double w = v.size.x > 0 ? v.size.x : v.image->width, h = v.size.y > 0 ? v.size.y : v.image->height;
        area += w * h * scale;
    }
    if (o.particles && o.particles->image) {
        // Takes the worst case, every particle alive at its larger size. With 100 particles going
        // from 0.5 to -2 and an image twice as wide as high, that is 100 * 2 * 2 * 2 = 800.
        const auto& p = o.particles->settings;
        double size = std::max(std::fabs(double(p.size_start)), std::fabs(double(p.size_end)));
        double aspect = o.particles->image->height > 0
                            ? double(o.particles->image->width) / o.particles->image->height
                            : 1.0;
        area += p.max_particles * size * size * aspect;
    }
    return area;
}

// Compares names across all levels of the tree, after suffixes and renamings. A piece used twice
// therefore needs a suffix or new names. The set holds views into the objects' names, so these
// must not change during the pass.
bool SceneReader::unique_names(std::vector<ObjectContent>& objects) {
    std::vector<ObjectContent*> all;
    collect(objects, all);
    std::unordered_set<std::string_view> seen;
    for (ObjectContent* o : all)
        if (!seen.insert(o->name).second) return error(o->name, "a second object of that name in the scene");
    return true;
}

// Needs the behaviours of the whole tree, since a button may call one on an object further down
// the file. The target is a bare pointer to a behaviour owned by an object's list: moving the
// object keeps it valid, destroying the behaviour does not.
bool SceneReader::bind_buttons(std::vector<ObjectContent>& objects) {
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
        // If objects A and B both declare "open" and A loads first, a button on B calls B's own,
        // while a button on a third object without it calls A's.
        if (auto found = declared.find(o->button->handler); !target && found != declared.end())
            target = found->second;
        if (!target)
            return error(
                o->piece, o->name,
                "button bound to \"" + o->button->handler + "\", which no behaviour of the scene declares");
        o->button->target = target;
    }
    return true;
}

// Looks at the final names: an object that a suffix or a "set" has renamed no longer counts under
// its old name.
bool SceneReader::required_objects(std::vector<ObjectContent>& objects) {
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

// Lists a parent before its children, depth first, which is the load order bind_buttons relies on.
// The pointers lead into the vectors, so no list may grow or shrink while they are in use.
void SceneReader::collect(std::vector<ObjectContent>& objects, std::vector<ObjectContent*>& out) {
    for (auto& o : objects) {
        out.push_back(&o);
        collect(o.children, out);
    }
}

}  // namespace scene_file

namespace {

using namespace scene_file;

// Declared ahead for the two public functions below; the definition follows in the same unnamed
// namespace, reopened.
bool read_scene(std::string_view text, const std::string& file, const std::filesystem::path& pieces_dir,
                const ContentContext& context, SceneContent& out, std::string& error);

}  // namespace

// Joins without checking: root "assets" and sound "click" give "assets/sounds/click.ogg".
// SceneReader::audio turns down names with a slash or ".." before it calls this.
std::string sound_file(const std::string& asset_root, std::string_view sound) {
    return asset_root + "/sounds/" + std::string(sound) + ".ogg";
}

// Pieces are looked up in the directory "pieces" beside the scene file, not under the asset root.
bool read_scene_content(const std::string& path, const ContentContext& context, SceneContent& out,
                        std::string& error) {
    std::string file = std::filesystem::path(path).filename().string();
    std::string text, problem;
    if (!read_bounded(path, text, problem)) {
        error = escape_controls(file + ": " + problem);
        return false;
    }
    if (read_scene(text, file, std::filesystem::path(path).parent_path() / "pieces", context, out, error))
        return true;
    error = escape_controls(error);  // names from the file go to the log and the terminal
    return false;
}

// The text has no directory of its own, so pieces come from scenes/pieces under the asset root. No
// file is opened under the name given here.
bool read_scene_text(std::string_view text, const std::string& file, const ContentContext& context,
                     SceneContent& out, std::string& error) {
    if (read_scene(text, file, std::filesystem::path(context.asset_root) / "scenes" / "pieces", context, out,
                   error))
        return true;
    error = escape_controls(error);
    return false;
}

namespace {

bool read_scene(std::string_view text, const std::string& file, const std::filesystem::path& pieces_dir,
                const ContentContext& context, SceneContent& out, std::string& error) {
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
    // A misspelt field fails the load instead of being ignored without a word.
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (it.key() != "objects" && it.key() != "clearColor" && it.key() != "keptArea") {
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
    if (doc.contains("keptArea")) {
        std::string problem;
        Reader r(doc, problem);
        float k[4];
        if (!r.vec("keptArea", k, 4, 4)) {
            error = file + ": " + problem;
            return false;
        }
        // As large as the design area, so that every screen shows it at the same size;
        // further off, the parked places beyond the screen's edges would show.
        const float w = Camera::kDesignWidth, h = Camera::kDesignHeight, most = Camera::kMostKeptShift;
        // The corners are k[0], k[1] (low) and k[2], k[3] (high), and the design area is centred
        // on the origin. For -4.3, -2.7, 5.3, 2.7 the size is 9.6 x 5.4 and the shift 0.5 x 0,
        // which passes. The 1e-3 absorbs float rounding.
        if (std::abs(k[2] - k[0] - w) > 1e-3f || std::abs(k[3] - k[1] - h) > 1e-3f ||
            std::abs(k[0] + w / 2) > most || std::abs(k[1] + h / 2) > most) {
            error = file + ": \"keptArea\" must be 9.6 x 5.4 and lie within 1 unit of the design area";
            return false;
        }
        out.kept_area = {k[0], k[1], k[2], k[3]};
    }
    SceneReader reader(context, file, pieces_dir);
    // The order counts: the later passes need the filled tree, and the first failure stops the
    // chain, so the message is that of the step that failed.
    if (!reader.object_list(doc["objects"], out.objects) || !reader.unique_names(out.objects) ||
        !reader.bind_buttons(out.objects) || !reader.required_objects(out.objects)) {
        error = reader.message();
        return false;
    }
    return true;
}

}  // namespace

}  // namespace eng
