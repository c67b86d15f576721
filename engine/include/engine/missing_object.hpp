// What a lookup throws when a name is not there: the operation that asked ends
// at that point, one log line names the object and the operation, and the game
// goes on.
#pragma once

#include <string>

namespace eng {

struct MissingObject {
    std::string name;
};

}  // namespace eng
