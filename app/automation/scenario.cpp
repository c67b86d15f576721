/*
 * Turns scenario text into commands a runner can play. The text is cut at newlines and each line
 * split into tokens; the first token picks a row of the grammar table, and that row's function
 * turns the remaining tokens into a Command. A bad line does not end the parse: its message is
 * stored in the line, which keeps its place in the scenario. Limits on line length, frames,
 * seconds and distances are applied here, so a line that comes out with a command is already
 * within them. Reading from disk adds a size limit before the same parser runs.
 */
#include "automation/scenario.hpp"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

namespace app {
namespace {

// quoted is kept because it changes the meaning: 5 is a number but "5" is text, and a quoted word
// is not accepted as a command, a query or a comparison.
struct Token {
    std::string text;
    bool quoted = false;
};

// Splits a line into words and "quoted text" (with \" and \\), dropping a
// '#' comment outside quotes. False with error for an unclosed quote.
bool tokenize(std::string_view line, std::vector<Token>& out, std::string& kept, std::string& error) {
    // end_of_text is the position just after the last token, so the kept text loses trailing
    // blanks and the comment, while a '#' inside quotes stays.
    std::size_t i = 0, end_of_text = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        if (c == '#') break;
        Token t;
        if (c == '"') {
            t.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char q = line[i++];
                // The character after a backslash is taken as it stands, so \n gives the letter n.
                // A backslash that ends the line is kept itself, and the quote is then unclosed.
                if (q == '\\' && i < line.size()) {
                    t.text += line[i++];
                } else if (q == '"') {
                    closed = true;
                    break;
                } else {
                    t.text += q;
                }
            }
            if (!closed) {
                error = "unclosed quote";
                return false;
            }
        } else {
            // A '#' ends a word even without a space before it: "tap Door#1" names Door. A quote
            // mark in the middle of a word is an ordinary character.
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#')
                t.text += line[i++];
        }
        end_of_text = i;
        out.push_back(std::move(t));
    }
    kept = std::string(line.substr(0, end_of_text));
    while (!kept.empty() && (kept.front() == ' ' || kept.front() == '\t')) kept.erase(kept.begin());
    return true;
}

// Plain decimal only: [+-]digits[.digits][e[+-]digits]. strtod alone would
// also take hexadecimal ("0x10" as 16), "inf" and "nan".
bool decimal_syntax(std::string_view s) {
    // digits adds up both sides of the point, so "5." and ".5" pass but "." does not.
    std::size_t i = 0, digits = 0;
    auto run = [&] {
        std::size_t from = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        return i - from;
    };
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    digits += run();
    if (i < s.size() && s[i] == '.') {
        ++i;
        digits += run();
    }
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        // An exponent needs digits of its own: "1e5" passes, "1e" and "1e+" do not.
        if (run() == 0) return false;
    }
    // The whole token must be used up, so "12px" is refused instead of being read as 12.
    return i == s.size();
}

// strtod reports overflow through errno, which it does not clear itself, hence the reset first;
// "1e999" is refused this way. out may be overwritten even when the result is false.
bool parse_number(const Token& t, double& out) {
    if (t.quoted || !decimal_syntax(t.text)) return false;
    errno = 0;
    char* end = nullptr;
    out = std::strtod(t.text.c_str(), &end);
    return errno == 0 && end == t.text.c_str() + t.text.size() && std::isfinite(out);
}

// A whole number of frames, 0 to kMaxFrames.
bool parse_count(const Token& t, long& out) {
    // Checking for digits first refuses signs, blanks and fractions, so "-1", "+5" and "2.0" are
    // not counts. Base 10 reads "010" as ten.
    if (t.quoted || t.text.empty() || t.text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    errno = 0;
    char* end = nullptr;
    out = std::strtol(t.text.c_str(), &end, 10);
    return errno == 0 && end == t.text.c_str() + t.text.size() && out >= 0 && out <= kMaxFrames;
}

// Seconds, 0 to kMaxSeconds.
bool parse_seconds(const Token& t, double& out) {
    return parse_number(t, out) && out >= 0 && out <= kMaxSeconds;
}

// The form of the token decides the type: "true" in quotes is text, bare true is a bool, and
// anything else bare must be a number. There is no unquoted text.
bool parse_value(const Token& t, QueryValue& out) {
    if (t.quoted) {
        out = t.text;
        return true;
    }
    if (t.text == "true" || t.text == "false") {
        out = t.text == "true";
        return true;
    }
    double d = 0;
    if (!parse_number(t, d)) return false;
    out = d;
    return true;
}

using Args = std::vector<Token>;  // the words after the command

// Cast to a whole number first, as to_string of a double would print 3600.000000 in the messages.
const std::string kMaxSecondsText = std::to_string(static_cast<long>(kMaxSeconds));
constexpr double kMaxMove = 1000;  // world units: a hundred screens

// QUERY OP VALUE at args[0..2]; "" or what is wrong.
std::string parse_check(const Args& a, Check& check) {
    // Reads three tokens without checking the size; the argument minimum in the grammar rows of
    // until and expect guarantees them.
    if (a[0].quoted) return "the query must not be quoted";
    if (std::string e = query_shape_error(a[0].text); !e.empty()) return e;
    auto op = compare_op(a[1].text);
    if (!op || a[1].quoted) return "\"" + a[1].text + "\" is not a comparison (== != < <= > >=)";
    if (!parse_value(a[2], check.value))
        return "\"" + a[2].text + "\" is not a value (a number, true, false or \"quoted text\")";
    // Refused at parse time, because holds does not order text or true/false and such a check
    // could not pass.
    if (is_ordering(*op) && !std::holds_alternative<double>(check.value))
        return std::string(op_text(*op)) + " compares numbers only";
    check.query = a[0].text;
    check.op = *op;
    return "";
}

std::string frames_arg(const Token& t, long& frames, const char* what) {
    if (!parse_count(t, frames))
        return std::string(what) + " must be a whole number of frames, 0 to " + std::to_string(kMaxFrames);
    return "";
}

// One row per command. The argument count is checked against min_args and max_args before parse is
// called, so parse may index up to min_args freely but must test the size before reading an
// optional argument. It returns "" on success, otherwise the message.
struct Grammar {
    std::string_view name;
    CommandKind kind;
    std::size_t min_args, max_args;
    std::string_view usage;
    std::function<std::string(const Args&, Command&)> parse;
};

// Built on the first call and kept for the life of the program, so pointers to its rows stay
// valid.
const std::vector<Grammar>& grammar() {
    static const std::vector<Grammar> table = {
        {"scene", CommandKind::Scene, 1, 1, "scene N",
         [](const Args& a, Command& c) -> std::string {
             long n = 0;
             // parse_count allows numbers up to kMaxFrames, so the tighter scene limit is checked
             // here; it also makes the cast to int fit.
             if (!parse_count(a[0], n) || n > kMaxSceneIndex)
                 return "the scene index must be a whole number, 0 to " + std::to_string(kMaxSceneIndex);
             c.scene = static_cast<int>(n);
             return "";
         }},
        {"wait", CommandKind::Wait, 1, 1, "wait SECONDS",
         [](const Args& a, Command& c) -> std::string {
             double s = 0;
             if (!parse_seconds(a[0], s))
                 return "the wait must be a number of seconds, 0 to " + kMaxSecondsText;
             c.frames = frames_for_seconds(s);
             return "";
         }},
        {"frames", CommandKind::Frames, 1, 1, "frames N",
         [](const Args& a, Command& c) { return frames_arg(a[0], c.frames, "N"); }},
        {"tap", CommandKind::Tap, 1, 1, "tap NAME",
         [](const Args& a, Command& c) {
             c.name = a[0].text;
             return std::string();
         }},
        {"press", CommandKind::Press, 1, 1, "press NAME",
         [](const Args& a, Command& c) {
             c.name = a[0].text;
             return std::string();
         }},
        {"moveto", CommandKind::MoveTo, 1, 2, "moveto NAME [FRAMES]",
         [](const Args& a, Command& c) -> std::string {
             c.name = a[0].text;
             c.frames = 1;
             // Zero frames is refused, since a move of no steps would leave the finger where it
             // was.
             if (a.size() > 1 && (!parse_count(a[1], c.frames) || c.frames < 1))
                 return "FRAMES must be a whole number, 1 to " + std::to_string(kMaxFrames);
             return "";
         }},
        {"moveby", CommandKind::MoveBy, 2, 3, "moveby DX DY [FRAMES]",
         [](const Args& a, Command& c) -> std::string {
             double dx = 0, dy = 0;
             // The limit is applied to the doubles, before they are narrowed to float.
             if (!parse_number(a[0], dx) || !parse_number(a[1], dy) || std::fabs(dx) > kMaxMove ||
                 std::fabs(dy) > kMaxMove)
                 return "DX and DY must be numbers of world units, -1000 to 1000";
             c.dx = static_cast<float>(dx);
             c.dy = static_cast<float>(dy);
             c.frames = 1;
             if (a.size() > 2 && (!parse_count(a[2], c.frames) || c.frames < 1))
                 return "FRAMES must be a whole number, 1 to " + std::to_string(kMaxFrames);
             return "";
         }},
        {"hold", CommandKind::Hold, 1, 1, "hold FRAMES",
         [](const Args& a, Command& c) { return frames_arg(a[0], c.frames, "FRAMES"); }},
        {"release", CommandKind::Release, 0, 0, "release",
         [](const Args&, Command&) { return std::string(); }},
        {"closead", CommandKind::CloseAd, 0, 0, "closead",
         [](const Args&, Command&) { return std::string(); }},
        {"until", CommandKind::Until, 3, 4, "until QUERY OP VALUE [SECONDS]",
         [](const Args& a, Command& c) -> std::string {
             if (std::string e = parse_check(a, c.check); !e.empty()) return e;
             // Without SECONDS the limit is 30 seconds, which is 1800 frames.
             double s = kDefaultUntilSeconds;
             if (a.size() > 3 && !parse_seconds(a[3], s))
                 return "SECONDS must be a number, 0 to " + kMaxSecondsText;
             c.frames = frames_for_seconds(s);
             return "";
         }},
        {"screenshot", CommandKind::Screenshot, 1, 1, "screenshot FILE",
         [](const Args& a, Command& c) -> std::string {
             if (a[0].text.empty()) return "FILE must not be empty";
             // Checked while parsing, so a name that leaves the folder becomes a malformed line
             // and does not reach the host.
             if (!is_confined_path(a[0].text))
                 return "FILE must be a relative name inside the picture folder (no absolute path, no ..)";
             c.name = a[0].text;
             return "";
         }},
        {"expect", CommandKind::Expect, 3, 3, "expect QUERY OP VALUE",
         [](const Args& a, Command& c) { return parse_check(a, c.check); }},
    };
    return table;
}

}  // namespace

// Rounds to the nearest frame: 0.5 seconds is 30 frames, 0.01 is 0.6 and becomes 1, and 0.005 is
// 0.3 and becomes 0. The longest wait, 3600 seconds, gives exactly kMaxFrames.
long frames_for_seconds(double seconds) {
    return std::lround(seconds * 60.0);
}

// A malformed screenshot line has no command and so does not count.
bool Scenario::takes_screenshots() const {
    for (const ScenarioLine& l : lines)
        if (l.command && l.command->kind == CommandKind::Screenshot) return true;
    return false;
}

bool is_confined_path(std::string_view name) {
    // A zero byte is refused because file calls that take C strings would end the name there.
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string_view::npos) return false;
    std::filesystem::path p{std::string(name)};
    if (p.has_root_path()) return false;
    // Compared part by part, so "a/../b" is refused while "a..b" is an ordinary name.
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

bool read_scenario_file(const std::string& path, Scenario& out, std::string& error) {
    std::error_code ec;
    if (path.empty()) {
        error = "the scenario file name is empty";
        return false;
    }
    auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) {
        error = "cannot read the scenario file \"" + escape_controls(path) + "\"";
        return false;
    }
    // Tested separately, since opening a folder as a stream may succeed and then yield nothing.
    if (std::filesystem::is_directory(status)) {
        error = "the scenario \"" + escape_controls(path) + "\" is a folder, not a file";
        return false;
    }
    auto too_large = [&] {
        error = "the scenario file \"" + escape_controls(path) + "\" is larger than " +
                std::to_string(kMaxScenarioBytes >> 20) + " MiB";
        return false;
    };
    // A regular file that is too large is refused before any of it is read. The loop below checks
    // again, for inputs without a size and files that grow meanwhile.
    if (std::filesystem::is_regular_file(status) && std::filesystem::file_size(path, ec) > kMaxScenarioBytes)
        return too_large();
    // Pipes and devices (/dev/stdin, /dev/null) have no size: read them to the bound.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the scenario file \"" + escape_controls(path) + "\"";
        return false;
    }
    std::string text;
    char chunk[1 << 16];
    // The last chunk is usually short: read then reports failure, but gcount still holds its
    // bytes. The next read gets none and ends the loop. At most one chunk is held beyond the
    // limit.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        text.append(chunk, static_cast<std::size_t>(in.gcount()));
        if (text.size() > kMaxScenarioBytes) return too_large();
    }
    out = parse_scenario(text);
    return true;
}

// Gives one of three results: a command, an error, or neither for a blank line. Callers must look
// at both fields to tell the last two apart.
ScenarioLine parse_scenario_line(std::string_view line, int number) {
    ScenarioLine out;
    out.number = number;
    if (line.size() > kMaxLineLength) {
        // Refused before it is split: a huge line costs no more than its own bytes.
        out.text = std::string(line.substr(0, 60)) + "...";
        out.error = "the line is longer than " + std::to_string(kMaxLineLength) + " characters";
        return out;
    }
    std::vector<Token> tokens;
    if (!tokenize(line, tokens, out.text, out.error)) {
        // tokenize sets the kept text just on success, so after an unclosed quote the raw line is
        // shown instead, trimmed and with any '#' part left in.
        out.text = std::string(line);
        while (!out.text.empty() && (out.text.front() == ' ' || out.text.front() == '\t'))
            out.text.erase(out.text.begin());
        while (!out.text.empty() && (out.text.back() == '\r' || out.text.back() == ' ')) out.text.pop_back();
        return out;
    }
    if (tokens.empty()) return out;  // blank or comment only: no command, no error
    const Token& word = tokens.front();
    const Grammar* g = nullptr;
    for (const Grammar& row : grammar())
        if (!word.quoted && row.name == word.text) g = &row;
    if (!g) {
        out.error = "unknown command \"" + word.text + "\"";
        return out;
    }
    Args args(tokens.begin() + 1, tokens.end());
    // Must come before parse, which relies on the minimum being there.
    if (args.size() < g->min_args || args.size() > g->max_args) {
        out.error = "expected " + std::string(g->usage);
        return out;
    }
    Command c;
    c.kind = g->kind;
    if (std::string e = g->parse(args, c); !e.empty()) {
        out.error = std::string(g->name) + ": " + e;
        return out;
    }
    // Set last, so a line with an error has no half-filled command.
    out.command = std::move(c);
    return out;
}

Scenario parse_scenario(std::string_view text) {
    Scenario s;
    int number = 0;
    std::size_t pos = 0;
    // pos may equal the size: text ending in a newline yields one more empty line, which is
    // dropped below. For "a\nb" the newline is at 1, the second line starts at 2, and the missing
    // newline ends the loop.
    while (pos <= text.size()) {
        std::size_t nl = text.find('\n', pos);
        std::string_view line =
            text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        // Counted before blank lines are dropped, so the numbers match the file.
        ++number;
        ScenarioLine parsed = parse_scenario_line(line, number);
        if (parsed.command || !parsed.error.empty()) s.lines.push_back(std::move(parsed));
        if (nl == std::string_view::npos) break;
        pos = nl + 1;
    }
    return s;
}

}  // namespace app
