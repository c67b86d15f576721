// Name dispatch: every scene script and behaviour declares its operations once,
// in one table from name to member. Buttons, tween completions, Timed calls and
// "start routine by name" all go through it.
#pragma once

#include <string_view>
#include <vector>

#include "engine/routine.hpp"

namespace eng {

class Behaviour;

struct Operation {
    std::string_view name;
    void (Behaviour::*plain)() = nullptr;
    Routine (Behaviour::*routine)() = nullptr;
    bool is_routine() const { return routine != nullptr; }
};

using OperationTable = std::vector<Operation>;

const Operation* find_operation(const OperationTable& table, std::string_view name);

// op("playButton", &MainMenu::playButton): a handler, completion or Timed call.
// op("liftCar", &LiftCar::liftCar): a step routine, started by name.
template <class T>
Operation op(std::string_view name, void (T::*member)()) {
    return Operation{name, static_cast<void (Behaviour::*)()>(member), nullptr};
}

template <class T>
Operation op(std::string_view name, Routine (T::*member)()) {
    return Operation{name, nullptr, static_cast<Routine (Behaviour::*)()>(member)};
}

}  // namespace eng
