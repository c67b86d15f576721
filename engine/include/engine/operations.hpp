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

// Stores every name of the table as an OperationName ahead of play (a behaviour
// is being attached), so that naming one of them later allocates nothing.
void keep_names(const OperationTable& table);

// A reference to an operation written in code: `&LiftCar::moveLifter`. A
// misspelt member cannot compile; the name is found in the owner's table.
class OpRef {
public:
    OpRef() = default;
    template <class T>
    OpRef(void (T::*member)()) : plain_(static_cast<void (Behaviour::*)()>(member)) {}
    template <class T>
    OpRef(Routine (T::*member)()) : routine_(static_cast<Routine (Behaviour::*)()>(member)) {}
    explicit operator bool() const { return plain_ != nullptr || routine_ != nullptr; }
    // The table entry for this member, or nullptr when the table does not list it.
    const Operation* find_in(const OperationTable& table) const;

private:
    void (Behaviour::*plain_)() = nullptr;
    Routine (Behaviour::*routine_)() = nullptr;
};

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
