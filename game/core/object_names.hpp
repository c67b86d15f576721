// The objects a scene script looks up, gathered from its own list and from the
// tables that name them (its drags' rules among them), so that each name is
// written once, where it means something. The scene loader refuses a scene
// file that lacks one of them.
#pragma once

#include <algorithm>
#include <span>
#include <string_view>
#include <vector>

namespace game {

class ObjectNames {
public:
    // Each name once; an empty name (a row's unused field) is no object.
    ObjectNames& add(std::string_view name) {
        if (!name.empty() && std::find(names_.begin(), names_.end(), name) == names_.end())
            names_.push_back(name);
        return *this;
    }
    ObjectNames& add(std::span<const std::string_view> names) {
        for (std::string_view n : names) add(n);
        return *this;
    }
    std::span<const std::string_view> names() const { return names_; }

private:
    std::vector<std::string_view> names_;
};

}  // namespace game
