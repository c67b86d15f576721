/*
 * Looks up operations in a table by name or by function, the first match winning.
 */
#include "engine/operations.hpp"

#include "engine/behaviour.hpp"
#include "engine/operation_name.hpp"

namespace eng {

const Operation* find_operation(const OperationTable& table, std::string_view name) {
    for (auto& o : table)
        if (o.name == name) return &o;
    return nullptr;
}

void keep_names(const OperationTable& table) {
    for (auto& o : table) (void)OperationName(o.name);
}

const Operation* OpRef::find_in(const OperationTable& table) const {
    // The null checks stop an unset plain_ or routine_ from matching an entry where that same
    // member is null.
    for (auto& o : table)
        if ((plain_ && o.plain == plain_) || (routine_ && o.routine == routine_)) return &o;
    return nullptr;
}

const OperationTable& Behaviour::operations() const {
    static const OperationTable none;
    return none;
}

}  // namespace eng
