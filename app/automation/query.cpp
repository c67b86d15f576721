/*
 * Turns a short query text such as scene or NAME.PROPERTY into a true/false, number or text value
 * read from the running world, and compares and prints such values. split() takes a query apart by
 * its spelling alone, which lets query_shape_error() check one without a world. evaluate_query()
 * runs the same split(), then answers from the world, the gate, the log or the game state, or
 * finds the named object and hands it to a getter from the properties() table. A query that cannot
 * be answered gives an empty optional with the reason in error, so a false or empty answer stays
 * distinct from a failure. holds() compares two values already fetched and needs no world.
 */
#include "automation/query.hpp"

#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "engine/world.hpp"
#include "game/ads/grown_up_gate.hpp"
#include "game/core/state_fields.hpp"

namespace app {
namespace {

using Getter = std::function<std::optional<QueryValue>(eng::World&, const eng::SceneObject&, std::string&)>;

// One row of the properties() table. A getter either returns a value or fills its error string and
// returns nothing.
struct Property {
    std::string_view name;
    Getter get;
};

// Sets the message and returns the empty optional in one expression, so a getter can end with
// return missing(...).
std::optional<QueryValue> missing(const eng::SceneObject& o, std::string_view what, std::string& error) {
    error = "\"" + o.name + "\" has no " + std::string(what);
    return std::nullopt;
}

// Makes ints and floats doubles before they enter the variant. holds() treats values of different
// alternatives as unequal, so every numeric answer has to be stored as the same one.
QueryValue number(double v) {
    return v;
}

// The object's drawn bounds on the screen, its shown children included, in pixels from the top-left.
std::optional<eng::Rect> screen_bounds(const eng::World& w, const eng::SceneObject& o, std::string& error) {
    eng::Rect box;
    if (!o.shown_bounds(box)) {
        error = "\"" + o.name + "\" draws nothing";
        return std::nullopt;
    }
    return w.camera().pixel_rect(box);
}

// The side is a template argument, so each instance has the plain getter signature and can stand
// in the table without a lambda. An object that draws nothing gives an error here, not 0.
template <float eng::Rect::*Side>
std::optional<QueryValue> screen_side(eng::World& w, const eng::SceneObject& o, std::string& error) {
    auto r = screen_bounds(w, o, error);
    if (!r) return std::nullopt;
    return number((*r).*Side);
}

// Every NAME.PROPERTY but exists (which asks no object) and has.BEHAVIOUR (which takes a name).
const std::vector<Property>& properties() {
    using O = const eng::SceneObject&;
    using W = eng::World&;
    using E = std::string&;
    // Built once, on the first call, and constant from then on. property_named() hands out
    // pointers into it, which stay valid because the vector never grows or moves.
    static const std::vector<Property> table = {
        {"active", [](W, O o, E) -> std::optional<QueryValue> { return o.active_in_hierarchy(); }},
        {"x", [](W, O o, E) -> std::optional<QueryValue> { return number(o.world_position().x); }},
        {"y", [](W, O o, E) -> std::optional<QueryValue> { return number(o.world_position().y); }},
        {"z", [](W, O o, E) -> std::optional<QueryValue> { return number(o.world_position().z); }},
        {"localx", [](W, O o, E) -> std::optional<QueryValue> { return number(o.position.x); }},
        {"localy", [](W, O o, E) -> std::optional<QueryValue> { return number(o.position.y); }},
        {"scalex", [](W, O o, E) -> std::optional<QueryValue> { return number(o.scale.x); }},
        {"scaley", [](W, O o, E) -> std::optional<QueryValue> { return number(o.scale.y); }},
        {"rotation", [](W, O o, E) -> std::optional<QueryValue> { return number(o.rotation.z); }},
        {"alpha",
         [](W, O o, E e) -> std::optional<QueryValue> {
             // draws() is asked first, so that an object with nothing to fade gives an error
             // instead of a number.
             if (o.draws()) return number(o.drawn_alpha());
             return missing(o, "sprite, image view or text label", e);
         }},
        {"enabled",
         [](W, O o, E e) -> std::optional<QueryValue> {
             if (o.button) return o.button->enabled;
             return missing(o, "button", e);
         }},
        {"image",
         [](W, O o, E e) -> std::optional<QueryValue> {
             // A sprite or view with no image set answers with empty text; the error is kept for
             // objects that have neither. With both present the sprite answers.
             if (o.sprite) return o.sprite->image ? o.sprite->image->name : std::string();
             if (o.image_view) return o.image_view->image ? o.image_view->image->name : std::string();
             return missing(o, "sprite or image view", e);
         }},
        {"text",
         [](W, O o, E e) -> std::optional<QueryValue> {
             if (o.text) return o.text->text;
             return missing(o, "text label", e);
         }},
        {"order",
         [](W, O o, E e) -> std::optional<QueryValue> {
             // The drawn order wins over the emitter's when an object has both.
             if (o.draws()) return number(o.sorting_order());
             if (o.particles) return number(o.particles->settings.order);
             return missing(o, "sprite, image view, text label or particle emitter", e);
         }},
        {"parent",
         [](W, O o, E) -> std::optional<QueryValue> {
             // An object without a parent answers with empty text, not an error, so a top-level
             // object can be checked by comparing with "".
             return o.parent() ? o.parent()->name : std::string();
         }},
        {"playing",
         [](W w, O o, E e) -> std::optional<QueryValue> {
             if (!o.audio && !o.particles && !o.animator)
                 return missing(o, "audio source, particle emitter or sprite animator", e);
             // One playing part is enough: with a silent audio source and a running animator the
             // answer is true. A false answer means that none of the parts the object has is
             // playing.
             bool playing = (o.audio && w.sound_playing(o)) || (o.particles && o.particles->playing()) ||
                            (o.animator && o.animator->playing);
             return playing;
         }},
        {"children",
         [](W, O o, E) -> std::optional<QueryValue> {
             // Children waiting to be destroyed are left out, inactive ones are counted. With
             // three children, one of them pending, the answer is 2.
             int n = 0;
             for (const eng::SceneObject* c : o.children())
                 if (!c->destroy_pending()) ++n;
             return number(n);
         }},
        {"screenx",
         [](W w, O o, E) -> std::optional<QueryValue> {
             // This is the object's own position, not the middle of its picture; screenleft and
             // its fellows measure what is drawn.
             eng::Vec3 p = o.world_position();
             return number(w.camera().world_to_screen({p.x, p.y}).x);
         }},
        {"screeny",
         [](W w, O o, E) -> std::optional<QueryValue> {
             eng::Vec3 p = o.world_position();
             return number(w.camera().world_to_screen({p.x, p.y}).y);
         }},
        {"screentop", screen_side<&eng::Rect::min_y>},
        {"screenbottom", screen_side<&eng::Rect::max_y>},
        {"screenleft", screen_side<&eng::Rect::min_x>},
        {"screenright", screen_side<&eng::Rect::max_x>},
    };
    return table;
}

// The match is exact and case-sensitive. Null is no error yet: split() goes on to try the
// has.BEHAVIOUR form.
const Property* property_named(std::string_view name) {
    for (const Property& p : properties())
        if (p.name == name) return &p;
    return nullptr;
}

// A query taken apart: "scene", "time", "state.FIELD" or NAME.PROPERTY.
struct QueryParts {
    // Exists, HasBehaviour and Property need an object; the other kinds are answered inside the
    // switch of evaluate_query().
    enum class Kind {
        Scene,
        Time,
        Covered,
        CloseX,
        CloseY,
        BannerBottom,
        Gate,
        GateDetail,
        NewLog,
        State,
        Exists,
        HasBehaviour,
        Property
    } kind;
    // Both views point into the query text given to split(), so that text must outlive the parts.
    std::string_view name;    // object name, state field, or nothing
    std::string_view detail;  // behaviour type for has.BEHAVIOUR
    // Set for Kind::Property alone and null for every other kind.
    const Property* property = nullptr;
};

constexpr std::string_view kStatePrefix = "state.", kHas = ".has.", kGatePrefix = "gate.";

// gate.prompt, and gate.keyD.screenx / gate.keyD.screeny for a digit D.
std::optional<QueryValue> gate_detail(eng::World& world, std::string_view detail, std::string& error) {
    // Asked for anew on each query. While the question is not up even a misspelt detail gets this
    // error, since the spelling is looked at only afterwards.
    game::ads::GrownUpGate* gate = game::ads::grown_up_gate(world);
    if (!gate || !gate->shown()) {
        error = "the grown-ups' question is not up";
        return std::nullopt;
    }
    if (detail == "prompt") return gate->prompt();
    constexpr std::string_view kKey = "key";
    // The 9 is one digit plus the 8 characters of ".screenx", so key7.screenx has to be 3 + 9 = 12
    // long. The length is tested first, which keeps detail[3] in range; key12.screenx has 13
    // characters and falls through to the error.
    if (detail.size() == kKey.size() + 9 && detail.substr(0, kKey.size()) == kKey && detail[3] >= '0' &&
        detail[3] <= '9' && (detail.substr(4) == ".screenx" || detail.substr(4) == ".screeny")) {
        // The digit character becomes its number ('7' - '0' is 7), and the point given is the
        // centre of that key, where a finger can press it.
        eng::Rect k = gate->key_rect(detail[3] - '0');
        eng::Vec2 s = world.camera().world_to_screen({(k.min_x + k.max_x) / 2, (k.min_y + k.max_y) / 2});
        // The suffix was checked above, so the last character is either x or y.
        return number(detail.back() == 'x' ? s.x : s.y);
    }
    error = "unknown query \"gate." + std::string(detail) +
            "\" (gate.prompt, gate.keyD.screenx, gate.keyD.screeny)";
    return std::nullopt;
}

// Whole words are tried first, then the state. and gate. prefixes, then the object forms. An
// object named state or gate therefore cannot be asked for a property: state.x means the state
// field x. State field names, gate details and object names are not checked here, because that is
// left to evaluation.
std::optional<QueryParts> split(std::string_view q, std::string& error) {
    using Kind = QueryParts::Kind;
    if (q == "scene") return QueryParts{Kind::Scene, {}, {}};
    if (q == "time") return QueryParts{Kind::Time, {}, {}};
    // A full-screen layer (an ad) over the game, and where its close button is on the screen.
    if (q == "covered") return QueryParts{Kind::Covered, {}, {}};
    if (q == "closex") return QueryParts{Kind::CloseX, {}, {}};
    if (q == "closey") return QueryParts{Kind::CloseY, {}, {}};
    // The lower edge of the band the banner keeps at the top, in pixels; 0 without one.
    if (q == "bannerbottom") return QueryParts{Kind::BannerBottom, {}, {}};
    // The grown-up gate is up; the log lines of the last frame, " | " between them.
    if (q == "gate") return QueryParts{Kind::Gate, {}, {}};
    // What a grown-up reads on the question: gate.prompt, gate.keyD.screenx / screeny.
    if (q.rfind(kGatePrefix, 0) == 0) return QueryParts{Kind::GateDetail, {}, q.substr(kGatePrefix.size())};
    if (q == "newlog") return QueryParts{Kind::NewLog, {}, {}};
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    if (q.rfind(kStatePrefix, 0) == 0) {
        if (q.size() == kStatePrefix.size()) {
            error = "state. needs a field name (state.FIELD)";
            return std::nullopt;
        }
        return QueryParts{Kind::State, q.substr(kStatePrefix.size()), {}};
    }
    // Object names may hold dots themselves: the property is what follows the last one,
    // or what follows the last ".has.".
    auto dot = q.rfind('.');
    // Refuses a query with no dot, with nothing before its last dot or with nothing after it, so
    // both halves below are non-empty.
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == q.size()) {
        error = "unknown query \"" + std::string(q) + "\" (scene, time, state.FIELD or NAME.PROPERTY)";
        return std::nullopt;
    }
    // For door.left.x the name is door.left and the property is x.
    std::string_view name = q.substr(0, dot), prop = q.substr(dot + 1);
    if (prop == "exists") return QueryParts{Kind::Exists, name, {}};
    // Known properties are tried before ".has.", so box.has.x asks for the x of an object named
    // box.has, not for a behaviour called x. A new table entry takes its name away from behaviours
    // in the same way.
    if (const Property* p = property_named(prop)) return QueryParts{Kind::Property, name, {}, p};
    // In box.has.Spin the marker is found at 3 and is 5 long, so the name is box and the detail
    // starts at 8: Spin. The behaviour type may hold dots too, since all that follows the marker
    // is taken.
    auto has = q.rfind(kHas);
    if (has != std::string_view::npos && has > 0 && has + kHas.size() < q.size())
        return QueryParts{Kind::HasBehaviour, q.substr(0, has), q.substr(has + kHas.size())};
    error = "unknown property \"" + std::string(prop) + "\" in \"" + std::string(q) + "\"";
    return std::nullopt;
}

std::string number_text(double v) {
    if (v == 0) v = 0;  // no "-0"
    char buf[64];
    // Six significant digits: 12.3456789 prints as 12.3457 and 1234567 as 1.23457e+06. Two values
    // that compare as different can therefore print alike.
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

}  // namespace

// Compares the whole token, so "<" cannot be taken for the start of "<=" and the order of the
// table does not matter. Other text gives an empty optional.
std::optional<CompareOp> compare_op(std::string_view t) {
    static constexpr std::pair<std::string_view, CompareOp> kOps[] = {
        {"==", CompareOp::Equal},     {"!=", CompareOp::NotEqual}, {"<", CompareOp::Less},
        {"<=", CompareOp::LessEqual}, {">", CompareOp::Greater},   {">=", CompareOp::GreaterEqual},
    };
    for (auto& [text, op] : kOps)
        if (text == t) return op;
    return std::nullopt;
}

// The reverse of compare_op(): the two tables must be changed together when an operator is added.
std::string_view op_text(CompareOp op) {
    switch (op) {
        case CompareOp::Equal:
            return "==";
        case CompareOp::NotEqual:
            return "!=";
        case CompareOp::Less:
            return "<";
        case CompareOp::LessEqual:
            return "<=";
        case CompareOp::Greater:
            return ">";
        case CompareOp::GreaterEqual:
            return ">=";
    }
    return "?";
}

// Tells the operators that need an order from the two that ask only for sameness. holds() uses it
// to turn down orderings of text and true/false values.
bool is_ordering(CompareOp op) {
    return op != CompareOp::Equal && op != CompareOp::NotEqual;
}

// Values of different kinds are unequal and nothing more: the number 1 against the text "1"
// satisfies != and fails the other five operators, without an error.
bool holds(const QueryValue& got, CompareOp op, const QueryValue& want) {
    if (got.index() != want.index()) return op == CompareOp::NotEqual;
    if (const double* g = std::get_if<double>(&got)) {
        double w = std::get<double>(want);
        // The tolerance serves == and != only; the four orderings below compare the exact doubles.
        // A value above the wanted one by less than the tolerance satisfies == and also >, but not
        // <=.
        bool equal = std::fabs(*g - w) <= kEqualTolerance;
        switch (op) {
            case CompareOp::Equal:
                return equal;
            case CompareOp::NotEqual:
                return !equal;
            case CompareOp::Less:
                return *g < w;
            case CompareOp::LessEqual:
                return *g <= w;
            case CompareOp::Greater:
                return *g > w;
            case CompareOp::GreaterEqual:
                return *g >= w;
        }
        return false;
    }
    // Text and true/false values have no order here, so an ordering simply does not hold.
    if (is_ordering(op)) return false;
    bool equal = got == want;
    return op == CompareOp::Equal ? equal : !equal;
}

// Text is put in quotes, with a backslash before each quote and backslash inside it, so that empty
// text stays visible and the text true differs from the value true.
std::string format_value(const QueryValue& value) {
    if (const bool* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
    if (const double* d = std::get_if<double>(&value)) return number_text(*d);
    std::string out = "\"";
    for (char c : std::get<std::string>(value)) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string kind_name(const QueryValue& value) {
    if (std::holds_alternative<bool>(value)) return "true/false";
    if (std::holds_alternative<double>(value)) return "a number";
    return "text";
}

// The parts are thrown away and the message alone counts: split() leaves error untouched on
// success, so an empty result means a well-formed query. Such a query can still fail when
// evaluated, for instance on an object that does not exist.
std::string query_shape_error(std::string_view query) {
    std::string error;
    split(query, error);
    return error;
}

// time_origin is the moment that time counts from, and frame_log_mark is the place in the log
// where newlog starts reading; without a mark newlog is an error.
std::optional<QueryValue> evaluate_query(eng::World& world, std::string_view query, std::string& error,
                                         eng::Ticks time_origin,
                                         std::optional<std::uint64_t> frame_log_mark) {
    using Kind = QueryParts::Kind;
    auto parts = split(query, error);
    if (!parts) return std::nullopt;
    switch (parts->kind) {
        case Kind::Scene:
            return number(world.scene_index());
        case Kind::Time:
            // Ticks are microseconds: with the clock at 5000000 and the origin at 2000000 the
            // answer is 3.
            return number(eng::to_seconds(world.now() - time_origin));
        case Kind::Covered:
            return world.covered();
        case Kind::CloseX:
        case Kind::CloseY: {
            // The topmost first: the grown-ups' question over the ad that asked it.
            const auto& layers = world.screen_layers();
            // A layer without a close point is passed over, so one further down may answer.
            // App::close_covering_ad() picks its finger position by the same walk.
            for (auto it = layers.rbegin(); it != layers.rend(); ++it)
                if (auto p = (*it)->close_point()) {
                    eng::Vec2 s = world.camera().world_to_screen(*p);
                    return number(parts->kind == Kind::CloseX ? s.x : s.y);
                }
            error = "nothing on the screen has a close button";
            return std::nullopt;
        }
        case Kind::BannerBottom:
            return number(world.camera().band_bottom());
        case Kind::Gate:
            return game::ads::grown_up_gate_shown(world);
        case Kind::GateDetail:
            return gate_detail(world, parts->detail, error);
        case Kind::NewLog: {
            if (!frame_log_mark) {
                error = "newlog is known only while a scenario runs";
                return std::nullopt;
            }
            std::string lines;
            // The separator goes in only once something has been collected, so it stands between
            // lines and not before the first. No new lines gives empty text, which is an answer
            // and not an error.
            for (const std::string& l : world.log().since(*frame_log_mark))
                lines += (lines.empty() ? "" : std::string(kLogLineSeparator)) + l;
            return lines;
        }
        case Kind::State: {
            // This is where a misspelt field name shows up, since split() accepts whatever follows
            // state.
            auto value = game::read_state_field(parts->name);
            if (!value) {
                error = "unknown state field \"" + std::string(parts->name) + "\"";
                return std::nullopt;
            }
            // The field may hold one of several types; visiting it builds the QueryValue from the
            // type it holds now.
            return std::visit([](auto&& v) { return QueryValue(v); }, *value);
        }
        // The object kinds go on below. A new kind that needs no object must return from the
        // switch: what gets past the checks below is read through parts->property, which is null
        // for it.
        default:
            break;
    }
    // The active object of that name if there is one, else an inactive one.
    eng::SceneObject* o = world.find(parts->name);
    if (!o) o = world.find_any(parts->name);
    // Comes before the missing-object error because a missing object is the answer false here. An
    // inactive object counts as existing.
    if (parts->kind == Kind::Exists) return o != nullptr;
    if (!o) {
        error = "no object \"" + std::string(parts->name) + "\"";
        return std::nullopt;
    }
    // A behaviour that is not there gives false, while a missing object has already given an error
    // above.
    if (parts->kind == Kind::HasBehaviour) return o->behaviour_named(parts->detail) != nullptr;
    // Property is the one kind left at this point, and split() sets the pointer for it.
    return parts->property->get(world, *o, error);
}

}  // namespace app
