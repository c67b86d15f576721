// Read access to the game-state record by field name, for the scenario
// runner's `state.FIELD` queries and the web page's query hook.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace game {

using StateValue = std::variant<bool, double, std::string>;

// The value of a field of GameManager::Instance(), or nullopt for an unknown name.
// Vectors read as text "(x, y, z)"; the object reference as its name or "".
std::optional<StateValue> read_state_field(std::string_view name);
std::vector<std::string_view> state_field_names();

}  // namespace game
