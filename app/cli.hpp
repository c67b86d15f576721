// The garage command line: options into a plain record, with the usage text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    std::optional<int> scene;           // --scene N (default: the first scene)
    bool headless = false;              // --headless, or implied by --scenario
    bool window = false;                // --window: a scenario in a window
    std::string scenario;               // --scenario FILE
    bool autoplay = false;              // --autoplay
    std::string screenshot_dir;         // --screenshot-dir DIR
    int width = 1280, height = 720;     // --size WxH
    bool fullscreen = false;            // --fullscreen
    bool mute = false;                  // --mute
    std::optional<std::uint64_t> seed;  // --seed N
    std::string ads;                    // --ads MODE (empty: fill in a window, nofill headless)
    std::string lang;         // --lang CODE (empty: the system's; English for scenarios and autoplay)
    bool test_scene = false;  // --test-scene: the engine's test scene instead of the game
    // --test-steps N, on the page only, for its tests: each browser frame runs
    // N frames of the fixed 1/60 s step, so a test plays faster than real time.
    // 0: the real frame time.
    int test_steps = 0;
    // Not options: decided by main from the above (and the scenario's contents).
    bool offscreen_render = false;  // headless with pictures asked for
    std::string
        asset_root;  // empty: GARAGE_ASSETS (GARAGE_TEST_ASSETS for the test scene), else the built-in folder
};

struct CommandLine {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    Options options;
    std::string error;  // for Action::Error: what was wrong, one line
};

CommandLine parse_command_line(const std::vector<std::string>& args);
// The web page's address is anyone's to type in: of the arguments made from
// it, only the options that mean something in a page are kept (the others
// are appended to ignored).
std::vector<std::string> page_arguments(const std::vector<std::string>& args,
                                        std::vector<std::string>& ignored);
// The page's options from those arguments: one that means nothing in a page
// is ignored and one that cannot be read is dropped, each with a line in notes
// saying so; every other option still counts.
Options page_options(const std::vector<std::string>& args, std::vector<std::string>& notes);
CommandLine parse_command_line(int argc, char** argv);

const char* usage_text();
const char* version_text();

// The asset folder: GARAGE_ASSETS when set, else the folder the build made.
std::string default_asset_root();
// The engine's test scene's own folder (never shipped): GARAGE_TEST_ASSETS
// when set, else the folder the build made.
std::string default_test_asset_root();

}  // namespace app
