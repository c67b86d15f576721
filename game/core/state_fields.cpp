/*
 * Builds one table of names and member pointers from the field list macro, so a field added to
 * that list is readable here without further code if Member covers its type. A query finds its row
 * by exact name, then std::visit picks the conversion for that member's type. Nothing here writes
 * to the record.
 */
#include "game/core/state_fields.hpp"

#include <cstdio>

#include "engine/scene_object.hpp"
#include "game/core/game_manager.hpp"

namespace game {
namespace {

using Member =
    std::variant<bool GameManager::*, std::int32_t GameManager::*, float GameManager::*,
                 std::string GameManager::*, eng::Vec3 GameManager::*, eng::SceneObject * GameManager::*>;

struct Field {
    std::string_view name;
    Member member;
};

// Every field, in declaration order.
const Field kFields[] = {
#define GARAGE_FIELD_ROW(type, name, initial) {#name, &GameManager::name},
    GARAGE_GAME_STATE_FIELDS(GARAGE_FIELD_ROW)
#undef GARAGE_FIELD_ROW
};

// One overload per alternative of Member: std::visit needs them all, so a new field type must be
// added in both places or the build fails.
struct ToValue {
    const GameManager& g;
    StateValue operator()(bool GameManager::*m) const { return g.*m; }
    StateValue operator()(std::int32_t GameManager::*m) const { return static_cast<double>(g.*m); }
    StateValue operator()(float GameManager::*m) const { return static_cast<double>(g.*m); }
    StateValue operator()(std::string GameManager::*m) const { return g.*m; }
    StateValue operator()(eng::Vec3 GameManager::*m) const {
        char buf[96];
        // %g keeps six significant digits: 1.5 reads as 1.5, but 1234567 as 1.23457e+06.
        std::snprintf(buf, sizeof buf, "(%g, %g, %g)", (g.*m).x, (g.*m).y, (g.*m).z);
        return std::string(buf);
    }
    StateValue operator()(eng::SceneObject* GameManager::*m) const {
        return (g.*m) ? (g.*m)->name : std::string();
    }
};

}  // namespace

std::optional<StateValue> read_state_field(std::string_view name) {
    // Reading must not bring the record into being: before its first use every
    // field reads as its default.
    static const GameManager defaults;
    const GameManager& g = GameManager::instance ? *GameManager::instance : defaults;
    for (const Field& f : kFields)
        if (f.name == name) return std::visit(ToValue{g}, f.member);
    return std::nullopt;
}

std::vector<std::string_view> state_field_names() {
    std::vector<std::string_view> names;
    // The views point at string literals, so they stay valid after the vector is gone.
    for (const Field& f : kFields) names.push_back(f.name);
    return names;
}

}  // namespace game
