/*
 * Checks how typed arguments and web page parameters become the options the app starts with. The
 * two parsers treat mistakes differently: parse_command_line turns a bad argument into an Error
 * action with a message, while page_options leaves that argument out, adds a note and keeps the
 * rest. The tables hold fragments of the expected messages, so wording around those fragments can
 * change freely. Nothing here starts the app; the tests look at the returned values alone.
 */
#include "cli.hpp"

#include <gtest/gtest.h>

namespace app {
namespace {

using Action = CommandLine::Action;

TEST(CommandLine, NoOptionsPlaysInAWindowFromTheFirstScene) {
    CommandLine c = parse_command_line(std::vector<std::string>{});
    EXPECT_EQ(c.action, Action::Run);
    EXPECT_FALSE(c.options.headless);
    // With no option given the scene is left empty, which is kept apart from asking for scene 0.
    EXPECT_FALSE(c.options.scene.has_value());
    EXPECT_EQ(c.options.width, 1280);
    EXPECT_EQ(c.options.height, 720);
}

TEST(CommandLine, ReadsEveryOption) {
    // Both ways of giving a value are mixed here, "--scene 3" and "--test-steps=4". The seed is
    // the largest 64-bit unsigned number, so reading it through a signed or floating type would
    // show.
    CommandLine c = parse_command_line({"--scene", "3", "--headless", "--screenshot-dir", "shots", "--size",
                                        "960x540", "--fullscreen", "--mute", "--seed", "18446744073709551615",
                                        "--test-scene", "--ads", "flaky", "--test-steps=4"});
    ASSERT_EQ(c.action, Action::Run) << c.error;
    const Options& o = c.options;
    EXPECT_EQ(o.scene, 3);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.screenshot_dir, "shots");
    EXPECT_EQ(o.width, 960);
    EXPECT_EQ(o.height, 540);
    EXPECT_TRUE(o.fullscreen);
    EXPECT_TRUE(o.mute);
    EXPECT_EQ(o.seed, 18446744073709551615ull);
    EXPECT_TRUE(o.test_scene);
    EXPECT_EQ(o.ads, "flaky");
    EXPECT_EQ(o.test_steps, 4);
}

// A scenario turns headless on by itself, and --window turns that off again without being an
// error. The two cases also give the file name in both forms, separate and after an equals sign.
TEST(CommandLine, AScenarioRunsHeadlessUnlessAWindowIsAsked) {
    CommandLine headless = parse_command_line({"--scenario", "a.scenario"});
    EXPECT_EQ(headless.options.scenario, "a.scenario");
    EXPECT_TRUE(headless.options.headless);
    CommandLine window = parse_command_line({"--scenario=a.scenario", "--window"});
    ASSERT_EQ(window.action, Action::Run) << window.error;
    EXPECT_EQ(window.options.scenario, "a.scenario");
    EXPECT_FALSE(window.options.headless);
}

// Help is found after a valid option, and version is answered although an unknown option follows,
// so neither depends on the rest of the line being right.
TEST(CommandLine, HelpAndVersionWinOverEverythingElse) {
    EXPECT_EQ(parse_command_line({"--scene", "2", "--help"}).action, Action::Help);
    EXPECT_EQ(parse_command_line({"-h"}).action, Action::Help);
    EXPECT_EQ(parse_command_line({"--version", "--bogus"}).action, Action::Version);
}

TEST(CommandLine, BadOptionsSayWhatIsWrong) {
    // The message is a part that must occur in the error, not the whole of it.
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The cases cover unknown names, missing values, malformed or out-of-range values, values
    // given to plain switches and options that exclude each other. Limits are tried just outside,
    // as with 0 and 61 for a range of 1 to 60. "1x" and "640x" make sure that a number with
    // something left over, or a size with half missing, is refused.
    const Case cases[] = {
        {{"--bogus"}, "unknown option \"--bogus\""},
        {{"scene"}, "unknown option \"scene\""},
        {{"--scene"}, "--scene needs a value"},
        {{"--scene", "two"}, "scene index"},
        {{"--scene", "-1"}, "scene index"},
        {{"--scene", "1x"}, "scene index"},
        {{"--size", "640"}, "WIDTHxHEIGHT"},
        {{"--size", "0x480"}, "WIDTHxHEIGHT"},
        {{"--size", "640x"}, "WIDTHxHEIGHT"},
        {{"--size", "99999x480"}, "WIDTHxHEIGHT"},
        {{"--seed", "-3"}, "whole number"},
        {{"--seed", "1.5"}, "whole number"},
        {{"--ads", "sometimes"}, "fill, nofill, slow or flaky"},
        {{"--ads"}, "--ads needs a value"},
        {{"--test-steps", "0"}, "from 1 to 60"},
        {{"--test-steps", "61"}, "from 1 to 60"},
        {{"--test-steps", "fast"}, "from 1 to 60"},
        {{"--screenshot-dir"}, "needs a value"},
        {{"--mute=yes"}, "takes no value"},
        {{"--window", "--headless"}, "cannot go together"},
        {{"--scenario", "a", "--autoplay"}, "cannot go together"},
        // What was typed is echoed escaped: no terminal control, no broken UTF-8.
        {{"--\x1b]0;title\x07"}, "unknown option \"--\\x1b]0;title\\x07\""},
        {{"--caf\xe9"}, "unknown option \"--caf\\xe9\""},
        {{"--size", "6\r40x480"}, "not \"6\\x0d40x480\""},
    };
    for (const Case& c : cases) {
        CommandLine result = parse_command_line(c.args);
        // The first argument names the failing case, so a case added here needs at least one.
        EXPECT_EQ(result.action, Action::Error) << c.args[0];
        EXPECT_NE(result.error.find(c.message), std::string::npos) << c.args[0] << ": " << result.error;
    }
}

// The web page makes one "--key=value" of each parameter of its address.
TEST(PageOptions, ABadOptionDropsOnlyItselfAndSaysWhy) {
    // The options expected after parsing, with an empty scene or seed meaning that none was set.
    struct Case {
        std::vector<std::string> args;
        std::optional<int> scene;
        std::optional<std::uint64_t> seed;
        bool mute;
        std::string ads;
        std::vector<std::string> notes;  // a part of each note, in order
    };
    // A later bad value does not undo an earlier good one: "--scene=1" followed by "--scene=two"
    // still gives scene 1, with one note. Options such as --scenario and --headless are noted as
    // ignored rather than dropped as wrong, since a page does not take them. Escape characters are
    // written out in notes as they are in errors.
    const Case cases[] = {
        {{"--scene=2", "--seed=x", "--mute"},
         2,
         {},
         true,
         "",
         {"drops the option \"--seed=x\": --seed wants"}},
        {{"--scene", "--ads=nofill"},
         {},
         {},
         false,
         "nofill",
         {"drops the option \"--scene\": --scene needs a value"}},
        {{"--scene=1", "--scene=two", "--seed=7"},
         1,
         7,
         false,
         "",
         {"\"--scene=two\": --scene wants a scene index"}},
        {{"--ads=often", "--mute=yes", "--seed=3"},
         {},
         3,
         false,
         "",
         {"\"--ads=often\"", "\"--mute=yes\": --mute takes no value"}},
        {{"--scenario=x", "--scene=3", "--headless"},
         3,
         {},
         false,
         "",
         {"ignores the option \"--scenario=x\"", "ignores the option \"--headless\""}},
        {{"--ads=\x1b[2J"}, {}, {}, false, "", {"\"--ads=\\x1b[2J\""}},
        {{"--scene=4", "--mute"}, 4, {}, true, "", {}},
    };
    for (const Case& c : cases) {
        // Fresh for each case, since page_options adds its notes to this list.
        std::vector<std::string> notes;
        Options o = page_options(c.args, notes);
        std::string what = c.args[0] + " ...";
        EXPECT_EQ(o.scene, c.scene) << what;
        EXPECT_EQ(o.seed, c.seed) << what;
        EXPECT_EQ(o.mute, c.mute) << what;
        EXPECT_EQ(o.ads, c.ads) << what;
        // Holds for the whole table, including the case that asks for both a scenario and
        // headless.
        EXPECT_TRUE(o.scenario.empty() && !o.headless) << what;
        // Must stop the test on a mismatch, because the loop below uses one index for both lists.
        ASSERT_EQ(notes.size(), c.notes.size()) << what;
        for (std::size_t i = 0; i < notes.size(); ++i)
            EXPECT_NE(notes[i].find(c.notes[i]), std::string::npos) << what << ": " << notes[i];
    }
}

}  // namespace
}  // namespace app
