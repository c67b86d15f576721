// The behaviour types scene content may name, with their factories: the game
// registers its scripts and effects here before any scene is read.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "engine/behaviour.hpp"

namespace eng {

// Behaviour types that scene content may name, with their factories.
class BehaviourRegistry {
public:
    using Factory = std::function<std::unique_ptr<Behaviour>(const nlohmann::json& params)>;
    void add(std::string type_name, Factory factory);
    template <class T>
    void add(std::string type_name) {
        add(std::move(type_name), [](const nlohmann::json&) { return std::make_unique<T>(); });
    }
    bool has(std::string_view type_name) const;
    // nullptr for an unknown type; params come from the content file (may be null).
    std::unique_ptr<Behaviour> create(std::string_view type_name, const nlohmann::json& params) const;

private:
    std::map<std::string, Factory, std::less<>> factories_;
};

}  // namespace eng
