#include "engine/operations.hpp"

#include "engine/behaviour.hpp"

namespace eng {

const Operation* find_operation(const OperationTable& table, std::string_view name) {
    for (auto& o : table)
        if (o.name == name) return &o;
    return nullptr;
}

const Operation* OpRef::find_in(const OperationTable& table) const {
    for (auto& o : table)
        if ((plain_ && o.plain == plain_) || (routine_ && o.routine == routine_)) return &o;
    return nullptr;
}

const OperationTable& Behaviour::operations() const {
    static const OperationTable none;
    return none;
}

}  // namespace eng
