/*
 * Maps type names to factories, so content can name the behaviours it wants. Adding a name again
 * replaces its factory, creating an unknown name returns null, and whatever a factory throws
 * passes to the caller.
 */
#include "engine/behaviour_registry.hpp"

#include <nlohmann/json.hpp>

namespace eng {

void BehaviourRegistry::add(std::string type_name, Factory factory) {
    factories_[std::move(type_name)] = std::move(factory);
}

bool BehaviourRegistry::has(std::string_view type_name) const {
    return factories_.find(type_name) != factories_.end();
}

std::unique_ptr<Behaviour> BehaviourRegistry::create(std::string_view type_name,
                                                     const nlohmann::json& params) const {
    auto it = factories_.find(type_name);
    if (it == factories_.end()) return nullptr;
    return it->second(params);
}

}  // namespace eng
