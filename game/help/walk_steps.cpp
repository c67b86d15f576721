/*
 * Finds a scene's walkthrough file and reduces its text to the touches in it. The reader goes line
 * by line, keeping only whether a finger is held, and skips commands it does not use.
 */
#include "game/help/walk_steps.hpp"

#include <sstream>

#include "engine/world.hpp"
#include "game/core/scene_table.hpp"

namespace game {
namespace {

// A name as the scenario format writes it: a word, or "quoted".
std::string unquoted(std::string word) {
    if (word.size() >= 2 && word.front() == '"' && word.back() == '"') return word.substr(1, word.size() - 2);
    return word;
}

}  // namespace

std::vector<WalkStep> read_walk_steps(std::string_view walk_text) {
    std::vector<WalkStep> steps;
    std::istringstream lines{std::string(walk_text)};
    std::string line;
    bool holding = false;
    while (std::getline(lines, line)) {
        // Without a '#' find() gives npos, and substr() then keeps the whole line.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string command, name;
        words >> command >> name;
        if (command == "tap" && !name.empty()) {
            steps.push_back({unquoted(name), false, {}});
            holding = false;
        } else if (command == "press" && !name.empty()) {
            steps.push_back({unquoted(name), true, {}});
            holding = true;
        } else if (command == "moveto" && !name.empty() && holding) {
            // holding is set only right after a press is added, so steps.back() exists and is that
            // press. A moveto after a tap or a release is dropped.
            steps.back().to.push_back(unquoted(name));
        } else if (command == "release") {
            holding = false;
        }
    }
    return steps;
}

std::string walkthrough_path(const eng::World& world, int scene_index) {
    for (const SceneEntry& s : kScenes)
        if (s.index == scene_index && !s.content.empty()) {
            std::string content(s.content);
            return world.asset_root() + "/scenes/" + content.substr(0, content.rfind('.')) + ".walk";
        }
    return {};
}

}  // namespace game
