#include "engine/operation_name.hpp"

#include <mutex>
#include <set>

namespace eng {

namespace {

// A set's nodes never move, so a name's address stays valid for the whole run.
// Names are made on the main thread, but a lock costs little and keeps any thread safe.
struct NameStore {
    std::mutex mutex;
    std::set<std::string, std::less<>> names;
};

NameStore& store() {
    static NameStore s;
    return s;
}

}  // namespace

OperationName::OperationName(std::string_view name) {
    if (name.empty()) return;
    NameStore& s = store();
    std::lock_guard lock(s.mutex);
    auto it = s.names.find(name);
    if (it == s.names.end()) it = s.names.emplace(name).first;
    name_ = &*it;
}

const std::string& OperationName::str() const {
    static const std::string none;
    return name_ ? *name_ : none;
}

}  // namespace eng
