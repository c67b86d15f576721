// Scenario files: plain text, one command a line, '#' starts a comment.
// Parsing keeps every line's number and text; a malformed line carries its
// message and is reported as a failed line when the scenario runs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "automation/query.hpp"
#include "engine/printable.hpp"

namespace app {

enum class CommandKind {
    Scene,
    Wait,
    Frames,
    Tap,
    Press,
    MoveTo,
    MoveBy,
    Hold,
    Release,
    CloseAd,
    Until,
    Screenshot,
    Expect
};

struct Check {
    std::string query;
    CompareOp op = CompareOp::Equal;
    QueryValue value;
};

struct Command {
    CommandKind kind = CommandKind::Frames;
    int scene = 0;         // scene
    long frames = 0;       // wait (already in frames), frames, hold, moveto, moveby, until (its limit)
    std::string name;      // tap, press, moveto: the object; screenshot: the file
    float dx = 0, dy = 0;  // moveby, world units
    Check check;           // until, expect
};

struct ScenarioLine {
    int number = 0;                  // 1-based line of the file
    std::string text;                // the line without its comment, trimmed
    std::optional<Command> command;  // nullopt: malformed, see error
    std::string error;
};

struct Scenario {
    std::vector<ScenarioLine> lines;  // blank and comment-only lines are left out
    // True when some line writes a picture (headless then needs an offscreen context).
    bool takes_screenshots() const;
};

Scenario parse_scenario(std::string_view text);
// Reads a scenario file: false with the error when it is not a readable file
// (a folder, an empty name) or is larger than kMaxScenarioBytes.
bool read_scenario_file(const std::string& path, Scenario& out, std::string& error);
// One line on its own (number is only recorded).
ScenarioLine parse_scenario_line(std::string_view line, int number);

// Frames a wait of that many seconds advances: round(seconds * 60).
long frames_for_seconds(double seconds);

constexpr double kDefaultUntilSeconds = 30;
// Bounds of what a scenario may ask: an hour of game time, lines of 4096
// characters, files of 16 MiB. Beyond them a line is a failed line.
constexpr double kMaxSeconds = 3600;
constexpr long kMaxFrames = 3600 * 60;
constexpr std::size_t kMaxLineLength = 4096;
constexpr std::uintmax_t kMaxScenarioBytes = 16u << 20;
constexpr long kMaxSceneIndex = 9999;  // a game has a handful of scenes

// A picture name that stays inside its folder: relative, without "..".
bool is_confined_path(std::string_view name);
// Control bytes and bytes that are not UTF-8 written as \t or \xNN.
using eng::escape_controls;

}  // namespace app
