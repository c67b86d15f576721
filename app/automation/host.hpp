// What the scenario runner drives: a world that advances one frame at a time
// on the fixed 1/60 s step, with fingers injected from outside.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.hpp"

namespace eng {
class World;
}

namespace app {

class ScenarioHost {
public:
    virtual ~ScenarioHost() = default;
    virtual eng::World& world() = 0;
    // One whole frame with these pointer events. False once the user asked to
    // quit (the window was closed); the frame is not run then.
    virtual bool step(const std::vector<platform::PointerEvent>& injected) = 0;
    // Draws the current state (no frame advances) and writes it as a PNG.
    virtual bool screenshot(const std::string& file, std::string& error) = 0;
};

}  // namespace app
