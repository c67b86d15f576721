/*
 * Turns argument lists into an Options record, or into a request for help, the version or an error
 * message. parse_command_line looks each argument up in three tables (flags, text options, parsed
 * options), writes through the entry it finds, and checks conflicts between options only after the
 * loop. The web page's path first filters its arguments, then feeds them to that same parser one
 * more at a time, so that a bad one costs only itself. The asset folder lookups stand apart and
 * read the environment.
 */
#include "cli.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "automation/scenario.hpp"
#include "engine/printable.hpp"
#include "game/ads/offline_network.hpp"

#ifndef GARAGE_VERSION
// Must be a string literal: version_text joins it to its own text at compile time.
#define GARAGE_VERSION "0.0.0"
#endif
#ifndef GARAGE_ASSET_DIR
#define GARAGE_ASSET_DIR "assets"
#endif
#ifndef GARAGE_TEST_ASSET_DIR
#define GARAGE_TEST_ASSET_DIR "test-assets"
#endif

namespace app {
namespace {

// Succeeds only when the whole text is one number in range for T. from_chars takes no leading
// space or plus sign and stops at the first character it can't use, so "12a" leaves end short of
// the text's end and is refused; an overflow comes back in ec.
template <class T>
bool parse_whole(std::string_view text, T& out) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// Splits at the first 'x': "1280x720" gives 1280 and 720, while "1x2x3" fails because "2x3" is not
// a whole number. On failure w may already be overwritten ("800x" sets it to 800), so a caller
// must not use either value then.
bool parse_size(std::string_view text, int& w, int& h) {
    auto x = text.find('x');
    if (x == std::string_view::npos) return false;
    constexpr int kLargest = 16384;
    return parse_whole(text.substr(0, x), w) && parse_whole(text.substr(x + 1), h) && w > 0 && h > 0 &&
           w <= kLargest && h <= kLargest;
}

// Flags set one member; text options store their value as given.
struct Flag {
    std::string_view name;
    // A pointer to member, so that one loop in the parser can set whichever bool the entry names.
    bool Options::*member;
};
constexpr Flag kFlags[] = {
    {"--headless", &Options::headless}, {"--window", &Options::window},
    {"--autoplay", &Options::autoplay}, {"--fullscreen", &Options::fullscreen},
    {"--mute", &Options::mute},         {"--test-scene", &Options::test_scene},
};

struct TextOption {
    // value_name serves only the error messages; it is the placeholder shown when the value is
    // absent or empty.
    std::string_view name, value_name;
    std::string Options::*member;
};
constexpr TextOption kTextOptions[] = {
    {"--scenario", "FILE", &Options::scenario},
    {"--screenshot-dir", "DIR", &Options::screenshot_dir},
};

// Options whose value is parsed: the error message, or "" when the value is good.
struct ParsedOption {
    std::string_view name, value_name;
    // Gets the value as a view into the caller's arguments, so whatever is to be kept must be
    // copied into Options.
    std::string (*apply)(Options&, std::string_view);
};
// A new entry needs only a name, a placeholder and a lambda without captures, since apply is a
// plain function pointer. An option meant for the web page must also be listed in page_arguments.
const ParsedOption kParsedOptions[] = {
    {"--scene", "N",
     [](Options& o, std::string_view v) -> std::string {
         int n = 0;
         // "-1" parses as an int, so the sign needs its own test. Whether scene n exists is not
         // checked here.
         if (!parse_whole(v, n) || n < 0)
             return "--scene wants a scene index (0, 1, 2, ...), not \"" + std::string(v) + "\"";
         o.scene = n;
         return "";
     }},
    {"--size", "WxH",
     [](Options& o, std::string_view v) -> std::string {
         // Writes straight into the options; a half-read size does no harm, because the parser
         // then returns a fresh record from fail.
         if (!parse_size(v, o.width, o.height))
             return "--size wants WIDTHxHEIGHT in pixels (for example 1280x720), not \"" + std::string(v) +
                    "\"";
         return "";
     }},
    {"--seed", "N",
     [](Options& o, std::string_view v) -> std::string {
         // Unsigned, so from_chars refuses a minus sign and the full 64-bit range is accepted.
         std::uint64_t n = 0;
         if (!parse_whole(v, n)) return "--seed wants a whole number, not \"" + std::string(v) + "\"";
         o.seed = n;
         return "";
     }},
    {"--test-steps", "N",
     [](Options& o, std::string_view v) -> std::string {
         // The error message below spells this limit out as text, so the two must change together.
         constexpr int kMostSteps = 60;
         int n = 0;
         if (!parse_whole(v, n) || n < 1 || n > kMostSteps)
             return "--test-steps wants a number of steps from 1 to 60, not \"" + std::string(v) + "\"";
         o.test_steps = n;
         return "";
     }},
    {"--lang", "CODE",
     [](Options& o, std::string_view v) -> std::string {
         // A language code is letters, digits and dashes ("fr", "pt-BR"): nothing that could name a path.
         bool good = !v.empty() && v.size() <= 16 && std::all_of(v.begin(), v.end(), [](unsigned char c) {
             // The lambda takes unsigned char because isalnum is undefined for negative values,
             // which a plain char can hold for bytes above 127.
             return std::isalnum(c) || c == '-' || c == '_';
         });
         if (!good)
             return "--lang wants a language code (for example fr or pt-BR), not \"" + std::string(v) + "\"";
         o.lang = std::string(v);
         return "";
     }},
    {"--ads", "MODE",
     [](Options& o, std::string_view v) -> std::string {
         // Parsed only to check it; the options keep the mode as text.
         if (!game::ads::parse_ad_mode(v))
             return "--ads wants fill, nofill, slow or flaky, not \"" + std::string(v) + "\"";
         o.ads = std::string(v);
         return "";
     }},
};

// Starts from a new CommandLine, so an error carries default options and nothing of what was read
// before it.
CommandLine fail(const std::string& message) {
    CommandLine c;
    c.action = CommandLine::Action::Error;
    c.error = eng::escape_controls(message);  // it echoes what was typed, which may hold anything
    return c;
}

}  // namespace

// Reads from left to right and stops at the first error, or at the first request for help or the
// version, leaving the rest unread. An option given twice keeps its last value. The views used
// here point into args, so values are copied before they are stored.
CommandLine parse_command_line(const std::vector<std::string>& args) {
    CommandLine result;
    Options& o = result.options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        if (arg == "--help" || arg == "-h") {
            result.action = CommandLine::Action::Help;
            return result;
        }
        if (arg == "--version") {
            result.action = CommandLine::Action::Version;
            return result;
        }
        // --name=value is the same as --name value.
        std::string_view name = arg, inline_value;
        bool has_inline = false;
        // Only the first '=' splits, so "--scenario=a=b" has the value "a=b". Without the leading
        // "--" an argument stays whole and ends up as an unknown option.
        if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            inline_value = arg.substr(eq + 1);
            has_inline = true;
        }
        const Flag* flag = nullptr;
        for (const Flag& f : kFlags)
            if (f.name == name) flag = &f;
        if (flag) {
            // Refuses "--mute=0", which would otherwise switch the flag on.
            if (has_inline) return fail(std::string(name) + " takes no value");
            o.*(flag->member) = true;
            continue;
        }
        const TextOption* text = nullptr;
        for (const TextOption& t : kTextOptions)
            if (t.name == name) text = &t;
        const ParsedOption* parsed = nullptr;
        for (const ParsedOption& p : kParsedOptions)
            if (p.name == name) parsed = &p;
        // Plain words land here too: there are no positional arguments. Past this line exactly one
        // of text and parsed is set, as no name is in both tables.
        if (!text && !parsed) return fail("unknown option \"" + std::string(arg) + "\"");
        std::string_view value = inline_value;
        if (!has_inline) {
            // has_inline, not an empty value, decides this: "--scene=" has a value, an empty one,
            // and is refused by its own check instead.
            if (i + 1 >= args.size())
                return fail(std::string(name) + " needs a value (" + std::string(name) + " " +
                            std::string(text ? text->value_name : parsed->value_name) + ")");
            // Steps i past the value, so that the loop does not read it as an option.
            value = args[++i];
        }
        if (text) {
            // An empty name would silently mean "none": "--scenario $UNSET" must not pass.
            if (value.empty())
                return fail(std::string(name) + " needs a " + std::string(text->value_name) +
                            ", not an empty name");
            o.*(text->member) = std::string(value);
        } else if (std::string problem = parsed->apply(o, value); !problem.empty()) {
            return fail(problem);
        }
    }
    // The conflicts wait until every argument is read, so the order of options does not matter.
    // This check must also come before headless is implied below, so that it judges only what was
    // typed.
    if (o.window && o.headless) return fail("--window and --headless cannot go together");
    if (!o.scenario.empty() && o.autoplay) return fail("--scenario and --autoplay cannot go together");
    if (!o.scenario.empty() && !o.window) o.headless = true;
    return result;
}

// Skips argv[0], the program's name.
CommandLine parse_command_line(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return parse_command_line(args);
}

// Sorts by the name before any '=' and keeps the order within each list. Values are not looked at,
// and a value standing as its own argument is ignored, since it matches no name.
std::vector<std::string> page_arguments(const std::vector<std::string>& args,
                                        std::vector<std::string>& ignored) {
    // A scenario, a screenshot folder or headless would mean nothing in a browser.
    constexpr std::string_view kPageOptions[] = {"--scene", "--test-scene", "--mute",      "--seed",
                                                 "--ads",   "--lang",       "--test-steps"};
    std::vector<std::string> kept;
    for (const std::string& arg : args) {
        std::string_view name = std::string_view(arg).substr(0, arg.find('='));
        bool page_option = false;
        for (std::string_view o : kPageOptions) page_option = page_option || o == name;
        (page_option ? kept : ignored).push_back(arg);
    }
    return kept;
}

Options page_options(const std::vector<std::string>& args, std::vector<std::string>& notes) {
    std::vector<std::string> ignored, kept;
    // One at a time, so that a bad one is known by itself (each is one
    // "--name" or "--name=value": none takes the next as its value).
    for (const std::string& arg : page_arguments(args, ignored)) {
        kept.push_back(arg);
        // Everything already in kept has parsed well and no two page options conflict, so an error
        // here belongs to the newest argument. A bare "--seed" fails too, being last with no value
        // after it. Help and version cannot come up, as page_arguments lets neither through.
        CommandLine so_far = parse_command_line(kept);
        if (so_far.action == CommandLine::Action::Run) continue;
        kept.pop_back();
        notes.push_back("the page drops the option \"" + escape_controls(arg) + "\": " + so_far.error);
    }
    for (const std::string& arg : ignored)
        notes.push_back("the page ignores the option \"" + escape_controls(arg) + "\"");
    return parse_command_line(kept).options;
}

const char* usage_text() {
    return "usage: garage [options]\n"
           "\n"
           "  (no options)          play in a window, from the main menu\n"
           "  --scene N             start at scene N\n"
           "  --headless            no window and no audio device; fixed 1/60 s frames, as fast as possible\n"
           "  --scenario FILE       run a scenario file (headless unless --window); exit 0 only if every\n"
           "                        expectation held\n"
           "  --window              run the scenario in a window\n"
           "  --autoplay            the game plays itself from the main menu to the end\n"
           "  --screenshot-dir DIR  write a PNG there at each scene's start and at each screenshot line\n"
           "  --size WxH            window (or headless screen) size in pixels, default 1280x720\n"
           "  --fullscreen          start full screen\n"
           "  --mute                no sound\n"
           "  --seed N              seed of the random effects\n"
           "  --lang CODE           the language of the game's words (en, es, pt-BR, fr, de, it, nl, pl,\n"
           "                        tr, vi); default: the system's, English for scenarios and autoplay\n"
           "  --ads MODE            what the offline test ad network answers: fill, nofill,\n"
           "                        slow or flaky (default: fill in a window, nofill headless)\n"
           "  --test-scene          the engine's test scene instead of the game\n"
           "  --test-steps N        on the web page, for its tests: N frames of the fixed 1/60 s\n"
           "                        step in each browser frame\n"
           "  --help                this text\n"
           "  --version             the version\n"
           "\n"
           "The built assets come from $GARAGE_ASSETS when it is set.\n";
}

const char* version_text() {
    return "garage " GARAGE_VERSION;
}

// Tries the environment, then the installed folder where the build defines one, then the built-in
// folder. A variable that is set but empty counts as unset.
std::string default_asset_root() {
    const char* env = std::getenv("GARAGE_ASSETS");
    if (env && *env) return env;
#ifdef GARAGE_INSTALLED_ASSET_DIR
    // An installed program finds its assets from where it lies (PREFIX/bin and
    // PREFIX/share/little-garage), so any prefix and any working folder will do.
    // The build tree has no such folder and keeps the one the build made.
    std::error_code ec;
    // The error_code forms keep a failed lookup from throwing; it falls through to the built-in
    // folder.
    const auto program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        auto installed = program.parent_path() / GARAGE_INSTALLED_ASSET_DIR;
        // Asks for the scenes folder inside, so a folder that merely has the right name is not
        // taken for the assets.
        if (std::filesystem::is_directory(installed / "scenes", ec))
            return installed.lexically_normal().string();
    }
#endif
    return GARAGE_ASSET_DIR;
}

std::string default_test_asset_root() {
    const char* env = std::getenv("GARAGE_TEST_ASSETS");
    return env && *env ? std::string(env) : std::string(GARAGE_TEST_ASSET_DIR);
}

}  // namespace app
