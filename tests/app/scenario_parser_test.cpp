/*
 * Checks the text side of scenario scripts: single lines and whole files go through the parser,
 * and the resulting commands, error messages and line records are compared with tables of expected
 * values. A parsed line carries either a command or an error, so the tests look at the command
 * before reading its fields. Times are expected as frame counts at 60 per second, whether the line
 * gives seconds or frames. The last test covers the helper that makes control bytes and broken
 * UTF-8 visible.
 */
#include <gtest/gtest.h>

#include "automation/scenario.hpp"

namespace app {
namespace {

TEST(ScenarioParser, GoodLines) {
    struct Case {
        std::string line;
        CommandKind kind;
        // Seconds are converted at 60 frames each, so "wait 0.2" gives 0.2 * 60 = 12. For until it
        // is the time limit: 1.5 s gives 90, and with no limit written 30 s gives 1800. Commands
        // without a duration expect 0, while moveto and moveby default to 1.
        long frames;
        // Holds the target object for tap, press and moveto, and the file for screenshot, with the
        // quotes already removed. It stays empty for the other kinds, including expect and until,
        // whose query is kept in the check instead.
        std::string name;
    };
    const Case cases[] = {
        {"scene 3", CommandKind::Scene, 0, ""},
        {"wait 0.2", CommandKind::Wait, 12, ""},
        {"wait 1", CommandKind::Wait, 60, ""},
        {"wait 0", CommandKind::Wait, 0, ""},
        {"wait 0.01", CommandKind::Wait, 1, ""},   // 0.6 frames rounds to one
        {"wait 0.008", CommandKind::Wait, 0, ""},  // 0.48 frames rounds to none
        {"frames 7", CommandKind::Frames, 7, ""},
        {"tap playButton", CommandKind::Tap, 0, "playButton"},
        {"press sponge", CommandKind::Press, 0, "sponge"},
        {"moveto car", CommandKind::MoveTo, 1, "car"},
        {"moveto car 20", CommandKind::MoveTo, 20, "car"},
        {"moveby 1.5 -2", CommandKind::MoveBy, 1, ""},
        {"hold 30", CommandKind::Hold, 30, ""},
        {"release", CommandKind::Release, 0, ""},
        {"until scene == 1", CommandKind::Until, 1800, ""},  // at most 30 s
        {"until title.y < 2 1.5", CommandKind::Until, 90, ""},
        {"screenshot menu.png", CommandKind::Screenshot, 0, "menu.png"},
        {"screenshot \"with space.png\"", CommandKind::Screenshot, 0, "with space.png"},
        {"expect ball.x == 1", CommandKind::Expect, 0, ""},
        {"  \texpect   ball.x   ==   1   ", CommandKind::Expect, 0, ""},
        {"tap box   # a comment after the command", CommandKind::Tap, 0, "box"},
    };
    for (const Case& c : cases) {
        ScenarioLine l = parse_scenario_line(c.line, 1);
        // ASSERT rather than EXPECT, because the following lines dereference the command. A row
        // that fails to parse therefore ends the whole test, and the rows after it are not tried.
        ASSERT_TRUE(l.command) << c.line << ": " << l.error;
        EXPECT_EQ(l.command->kind, c.kind) << c.line;
        EXPECT_EQ(l.command->frames, c.frames) << c.line;
        EXPECT_EQ(l.command->name, c.name) << c.line;
    }
}

TEST(ScenarioParser, ArgumentsAreKept) {
    EXPECT_EQ(parse_scenario_line("scene 3", 1).command->scene, 3);
    // The optional third argument is the frame count: 4 here, against the default of 1 when it is
    // left out.
    auto by = parse_scenario_line("moveby 1.5 -2 4", 1).command;
    EXPECT_FLOAT_EQ(by->dx, 1.5f);
    EXPECT_FLOAT_EQ(by->dy, -2.0f);
    EXPECT_EQ(by->frames, 4);
}

TEST(ScenarioParser, ChecksReadTheirQueryOperatorAndValue) {
    struct Case {
        std::string line;
        std::string query;
        CompareOp op;
        // The row's initialiser fixes the kind of value as well as its content: a bare true is
        // expected as a bool, but a quoted "true" as text.
        QueryValue value;
    };
    // The rows cover all six operators. After C++ unescaping, the longest row reads "say \"hi\" #
    // not a comment", so a backslash keeps a quote inside the text and a # within quotes does not
    // start a comment. In the until row the trailing 5 is the time limit and must not leak into
    // the value, which stays 2.
    const Case cases[] = {
        {"expect ball.x == 1.25", "ball.x", CompareOp::Equal, 1.25},
        {"expect ball.x != -3", "ball.x", CompareOp::NotEqual, -3.0},
        {"expect time < 2", "time", CompareOp::Less, 2.0},
        {"expect time <= 2", "time", CompareOp::LessEqual, 2.0},
        {"expect scene > 0", "scene", CompareOp::Greater, 0.0},
        {"expect scene >= 1e0", "scene", CompareOp::GreaterEqual, 1.0},
        {"expect box.enabled == true", "box.enabled", CompareOp::Equal, true},
        {"expect box.active == false", "box.active", CompareOp::Equal, false},
        {"expect box.image == \"open\"", "box.image", CompareOp::Equal, std::string("open")},
        {"expect box.image == \"say \\\"hi\\\" # not a comment\"", "box.image", CompareOp::Equal,
         std::string("say \"hi\" # not a comment")},
        {"expect box.image == \"\"", "box.image", CompareOp::Equal, std::string()},
        {"expect label.parent == \"true\"", "label.parent", CompareOp::Equal, std::string("true")},
        {"expect state.b_IsFirstTime == true", "state.b_IsFirstTime", CompareOp::Equal, true},
        {"expect sponch.has.Drag == true", "sponch.has.Drag", CompareOp::Equal, true},
        {"until car.x >= 2 5", "car.x", CompareOp::GreaterEqual, 2.0},
    };
    for (const Case& c : cases) {
        ScenarioLine l = parse_scenario_line(c.line, 1);
        ASSERT_TRUE(l.command) << c.line << ": " << l.error;
        EXPECT_EQ(l.command->check.query, c.query) << c.line;
        EXPECT_EQ(l.command->check.op, c.op) << c.line;
        EXPECT_EQ(l.command->check.value, c.value) << c.line;
    }
}

TEST(ScenarioParser, BadLinesCarryTheirMessage) {
    struct Case {
        std::string line;
        // Only a part of the expected error, so a row may give just the beginning or middle of a
        // longer message.
        std::string message;
    };
    // Command words are case-sensitive, and a quoted word is not accepted as a command. The frame
    // limit of 216000 is 3600 s * 60. Of the two huge counts, 9223372036854775807 fits a signed
    // 64-bit integer and must fail on the range, while 99999999999999999999 does not even fit.
    // "pictures/../../x.png" goes down one folder and up two, so it ends outside. The last row is
    // 11 + 5000 = 5011 characters, over the 4096 allowed.
    const Case cases[] = {
        {"jump 3", "unknown command \"jump\""},
        {"Wait 1", "unknown command \"Wait\""},
        {"\"tap\" box", "unknown command \"tap\""},
        {"scene", "expected scene N"},
        {"scene one", "scene index must be a whole number"},
        {"scene -1", "scene index must be a whole number"},
        {"scene 999999", "the scene index must be a whole number, 0 to 9999"},
        {"wait", "expected wait SECONDS"},
        {"wait soon", "wait: the wait must be a number of seconds"},
        {"wait -1", "wait: the wait must be a number of seconds"},
        {"wait nan", "wait: the wait must be a number of seconds"},
        {"frames 1.5", "frames: N must be a whole number"},
        {"frames -2", "frames: N must be a whole number"},
        {"tap", "expected tap NAME"},
        {"tap a b", "expected tap NAME"},
        {"moveto car 0", "FRAMES must be a whole number, 1 to 216000"},
        {"moveby 1", "expected moveby DX DY [FRAMES]"},
        {"moveby left 1", "DX and DY must be numbers"},
        {"hold", "expected hold FRAMES"},
        {"release now", "expected release"},
        {"expect ball.x ==", "expected expect QUERY OP VALUE"},
        {"expect ball.x == 1 2", "expected expect QUERY OP VALUE"},
        {"expect ball.x = 1", "\"=\" is not a comparison"},
        {"expect ball.x == one", "\"one\" is not a value"},
        {"expect ball.x == \"one", "unclosed quote"},
        {"expect ball.weight == 1", "unknown property \"weight\""},
        {"expect ball == 1", "unknown query \"ball\""},
        {"expect .x == 1", "unknown query \".x\""},
        {"expect state. == 1", "state. needs a field name"},
        {"expect box.image < \"b\"", "< compares numbers only"},
        {"expect box.enabled >= true", ">= compares numbers only"},
        {"until scene == 1 -1", "SECONDS must be a number"},
        {"screenshot", "expected screenshot FILE"},
        {"screenshot \"\"", "FILE must not be empty"},
        // Numbers out of range or in another notation than plain decimal.
        {"wait 1e300", "wait: the wait must be a number of seconds, 0 to 3600"},
        {"wait 3600.5", "wait: the wait must be a number of seconds, 0 to 3600"},
        {"wait 0x10", "wait: the wait must be a number of seconds"},
        {"wait inf", "wait: the wait must be a number of seconds"},
        {"wait 1e", "wait: the wait must be a number of seconds"},
        {"wait .", "wait: the wait must be a number of seconds"},
        {"frames 9223372036854775807", "frames: N must be a whole number of frames, 0 to 216000"},
        {"frames 216001", "frames: N must be a whole number of frames, 0 to 216000"},
        {"frames +5", "frames: N must be a whole number"},
        {"hold 99999999999999999999", "hold: FRAMES must be a whole number of frames"},
        {"moveby 1e9 0", "DX and DY must be numbers of world units, -1000 to 1000"},
        {"moveby 1 1 0x3", "FRAMES must be a whole number"},
        {"until scene == 1 1e300", "SECONDS must be a number, 0 to 3600"},
        {"expect time == 0x10", "\"0x10\" is not a value"},
        {"screenshot ../x.png", "FILE must be a relative name inside the picture folder"},
        {"screenshot pictures/../../x.png", "FILE must be a relative name inside the picture folder"},
        {"screenshot /tmp/x.png", "FILE must be a relative name inside the picture folder"},
        {"screenshot " + std::string(5000, 'x'), "the line is longer than 4096 characters"},
    };
    for (const Case& c : cases) {
        ScenarioLine l = parse_scenario_line(c.line, 1);
        // Nothing is dereferenced here, so EXPECT is enough and one wrong row does not hide the
        // others.
        EXPECT_FALSE(l.command) << c.line;
        EXPECT_NE(l.error.find(c.message), std::string::npos) << c.line << ": got \"" << l.error << "\"";
    }
}

TEST(ScenarioParser, AFileKeepsLineNumbersAndLeavesOutCommentsAndBlankLines) {
    Scenario s = parse_scenario(
        "# args: --test-scene\n"
        "\n"
        "scene 1\r\n"
        "   # an indented comment\n"
        "\t\n"
        "expect scene == 1   # the comment is not part of the line\n"
        "bogus\n"
        "tap box");
    // The size must be right before going on, since indexes 0 to 3 are read below.
    ASSERT_EQ(s.lines.size(), 4u);
    EXPECT_EQ(s.lines[0].number, 3);
    // The carriage return of the "\r\n" ending is not part of the text.
    EXPECT_EQ(s.lines[0].text, "scene 1");
    EXPECT_EQ(s.lines[1].number, 6);
    EXPECT_EQ(s.lines[1].text, "expect scene == 1");
    EXPECT_EQ(s.lines[2].number, 7);
    // A line that fails to parse keeps its entry, number and text, and does not stop the lines
    // after it from being parsed.
    EXPECT_FALSE(s.lines[2].command);
    EXPECT_EQ(s.lines[2].text, "bogus");
    EXPECT_EQ(s.lines[3].number, 8);  // the last line needs no newline
    ASSERT_TRUE(s.lines[3].command);
    EXPECT_EQ(s.lines[3].command->name, "box");
    // Must answer false although one of the lines has no command to look at.
    EXPECT_FALSE(s.takes_screenshots());
    EXPECT_TRUE(parse_scenario("wait 1\nscreenshot a.png\n").takes_screenshots());
    EXPECT_TRUE(parse_scenario("").lines.empty());
}

TEST(ScenarioParser, TheBoundsThemselvesAreAccepted) {
    struct Case {
        std::string line;
        long frames;
    };
    // Each row sits on a limit that must still be allowed: 3600 s * 60 = 216000 frames, and
    // offsets of exactly -1000 and 1000. Exponents are valid decimal notation, so 1.5e1 is 15 s,
    // or 900 frames. Unlike moveto, hold takes 0 frames.
    const Case cases[] = {
        {"wait 3600", 216000},
        {"wait 1.5e1", 900},
        {"frames 216000", 216000},
        {"hold 0", 0},
        {"until scene == 1 3600", 216000},
        {"moveby -1000 1000 216000", 216000},
    };
    for (const Case& c : cases) {
        ScenarioLine l = parse_scenario_line(c.line, 1);
        ASSERT_TRUE(l.command) << c.line << ": " << l.error;
        EXPECT_EQ(l.command->frames, c.frames) << c.line;
    }
    // A subfolder is fine as long as the path stays relative and does not climb out.
    ScenarioLine pic = parse_scenario_line("screenshot tasks/lift.png", 1);
    ASSERT_TRUE(pic.command) << pic.error;
    EXPECT_EQ(pic.command->name, "tasks/lift.png");
    // A huge line costs its own bytes only, and is cut short where it is shown.
    Scenario s = parse_scenario(std::string(200'000, 'w') + "\nwait 1\n");
    // The oversized first line still takes up one entry, and the line after it parses normally.
    ASSERT_EQ(s.lines.size(), 2u);
    EXPECT_LE(s.lines[0].text.size(), 64u);
    EXPECT_TRUE(s.lines[1].command);
}

// A hex escape in a C++ literal takes in every hex digit that follows, which is why "\x80" and "a"
// are written as two literals below: joined, they would read as the single escape \x80a.
TEST(ScenarioParser, ControlBytesAreShownAsEscapes) {
    EXPECT_EQ(escape_controls("plain text, \"quoted\""), "plain text, \"quoted\"");
    EXPECT_EQ(escape_controls("a\tb"), "a\\tb");
    // Tab has the short form \t, but carriage return and newline come out as \x0d and \x0a, like
    // the other control bytes: two lowercase hex digits each.
    EXPECT_EQ(escape_controls("\x1b[2J\r\n\x7f"), "\\x1b[2J\\x0d\\x0a\\x7f");
    // The explicit length 8 counts "nul", the zero byte and "byte" (3 + 1 + 4). Without it the
    // string would end at the zero.
    EXPECT_EQ(escape_controls(std::string("nul\0byte", 8)), "nul\\x00byte");
    // Sequences of two, three and four bytes, so each multi-byte length of UTF-8 passes through
    // once.
    EXPECT_EQ(escape_controls("h\xc3\xa9 \xe2\x80\xa6 \xf0\x9f\x9a\x97"),
              "h\xc3\xa9 \xe2\x80\xa6 \xf0\x9f\x9a\x97")
        << "UTF-8 letters stay as they are";
    // Bytes that are not UTF-8: a lone continuation, a cut sequence, an overlong
    // slash, a surrogate, a lead byte that never starts a letter.
    EXPECT_EQ(escape_controls("\x80"
                              "a"),
              "\\x80a");
    // A two-byte lead at the very end of the input, with no continuation byte left to read.
    EXPECT_EQ(escape_controls("\xc3"), "\\xc3");
    // The lead byte announces three bytes but z is no continuation, so both bytes before it are
    // escaped and z itself is kept.
    EXPECT_EQ(escape_controls("\xe2\x80z"), "\\xe2\\x80z");
    // The payload bits give 0x2f, a slash, which fits in one byte; UTF-8 forbids the longer form.
    EXPECT_EQ(escape_controls("\xc0\xaf"), "\\xc0\\xaf");
    // Well formed by its bit pattern, but it decodes to U+D800, a surrogate, which UTF-8 does not
    // allow.
    EXPECT_EQ(escape_controls("\xed\xa0\x80"), "\\xed\\xa0\\x80");
    EXPECT_EQ(escape_controls("\xff"), "\\xff");
}

}  // namespace
}  // namespace app
