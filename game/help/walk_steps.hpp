// What a scene's walkthrough (content/scenes/<scene>.walk, the autoplay's way
// through the scene) touches, in its order: each tap, and each press with the
// places the held finger is moved to before it lets go. The rest of the file
// (waits, checks, pictures) is the autoplay's own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace eng {
class World;
}

namespace game {

struct WalkStep {
    std::string object;           // what the finger goes down on
    bool held = false;            // pressed and moved, not tapped
    std::vector<std::string> to;  // where the held finger goes, in order
};

std::vector<WalkStep> read_walk_steps(std::string_view walk_text);

// The walkthrough file beside a scene's content file: lift.json has lift.walk.
// Empty for an index without content.
std::string walkthrough_path(const eng::World& world, int scene_index);

}  // namespace game
