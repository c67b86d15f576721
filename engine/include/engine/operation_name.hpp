// The name of an operation as the records that call one later keep it (a
// tween's follow-up, a step routine, a Timed call). Each distinct name is stored
// once for the whole run, so keeping, copying and comparing one costs a pointer
// and, once the name has been seen, no heap allocation in the middle of a frame.
// The names come from the operation tables and the scene files: the store stays small.
#pragma once

#include <string>
#include <string_view>

namespace eng {

class OperationName {
public:
    OperationName() = default;
    OperationName(std::string_view name);
    OperationName(const char* name) : OperationName(std::string_view(name)) {}
    OperationName(const std::string& name) : OperationName(std::string_view(name)) {}

    const std::string& str() const;
    std::string_view view() const { return str(); }
    bool empty() const { return name_ == nullptr; }

    friend bool operator==(OperationName a, OperationName b) { return a.name_ == b.name_; }
    friend bool operator==(OperationName a, std::string_view b) { return a.view() == b; }

private:
    const std::string* name_ = nullptr;  // in the store; nullptr for no name
};

}  // namespace eng
