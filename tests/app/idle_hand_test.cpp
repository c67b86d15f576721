// The idle hand on the real game: when it shows and goes, and what it points
// at through every scene, checked against the autoplay's own walkthroughs.
#include "game/help/idle_hand.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_host.hpp"

namespace app {
namespace {

using testing::GameHost;

game::IdleHand& idle_hand(GameHost& host) {
    eng::SceneObject* o = host.world().find("idleHand");
    EXPECT_NE(o, nullptr);
    return *o->get<game::IdleHand>();
}

std::string name_of(const eng::SceneObject* o) {
    return o ? o->name : "nothing";
}

// Plays a walkthrough line by line; before each touch, notes what the hand
// would point at when it differs from what the walk touches (and, for a drag,
// from where the walk takes it first).
std::vector<std::string> differences_along(const char* walk_name, int scene) {
    GameHost host;
    std::ostringstream out;
    ScenarioRunner runner(host, out);
    EXPECT_EQ(runner.run(parse_scenario("scene " + std::to_string(scene))).failed, 0);
    const Scenario walk = parse_scenario(testing::walkthrough(walk_name));
    std::vector<std::string> differences;
    for (std::size_t i = 0; i < walk.lines.size(); ++i) {
        const ScenarioLine& line = walk.lines[i];
        CommandKind kind = line.command ? line.command->kind : CommandKind::Frames;
        if (kind == CommandKind::Tap || kind == CommandKind::Press) {
            game::IdleHand::Pointing p = idle_hand(host).next_touch();
            std::string want = line.command->name, got = name_of(p.object);
            if (kind == CommandKind::Press && i + 1 < walk.lines.size() && walk.lines[i + 1].command &&
                walk.lines[i + 1].command->kind == CommandKind::MoveTo) {
                want += " to " + walk.lines[i + 1].command->name;
                got += " to " + name_of(p.destination);
            }
            if (got != want) differences.push_back(line.text + ": " + got);
        }
        Scenario one;
        one.lines.push_back(line);
        EXPECT_EQ(runner.run(one).failed, 0) << line.text << "\n" << out.str();
    }
    return differences;
}

TEST(IdleHand, PointsAtWhatEachWalkthroughTouchesNext) {
    struct Case {
        const char* walk;
        int scene;
        std::vector<std::string> differences;  // where the hand knows a shorter way than the walk
    };
    const Case cases[] = {
        {"main_menu", 0, {}},
        {"lift", 1, {}},
        {"repair", 2, {}},
        {"diagnostic", 3, {}},
        // The walk looks at the second page before it picks from the first: on
        // the first page the hand points at a design there, on the second at
        // the way back to the walk's choice.
        {"tyre_choice", 4, {"tap arrowRightButton: tyre7", "tap tyre15: arrowLeftButton"}},
        {"paint", 5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.walk);
        EXPECT_EQ(differences_along(c.walk, c.scene), c.differences);
    }
}

// Six seconds left alone with no hint of the scene's own showing; gone at the
// first touch, and away while a finger rests on the screen.
TEST(IdleHand, ShowsAfterSixSecondsAloneAndGoesAtATouch) {
    GameHost host;
    std::ostringstream out;
    ScenarioRunner runner(host, out);
    RunResult result = runner.run(parse_scenario(R"(
scene 5
until indication.alpha == 1 10
wait 8
expect idleHand.alpha == 0
tap btnBlue
wait 5.9
expect idleHand.alpha == 0
wait 0.2
expect idleHand.alpha > 0
press car
expect idleHand.alpha == 0
hold 480
expect idleHand.alpha == 0
release
wait 5.9
expect idleHand.alpha == 0
wait 0.6
expect idleHand.alpha > 0.8
)"));
    EXPECT_EQ(result.failed, 0) << out.str();
    EXPECT_EQ(name_of(idle_hand(host).pointing().object), "paintPipe");
    EXPECT_EQ(idle_hand(host).pointing().destination, nullptr) << "a press, not a drag";
}

// The hand's fingertip comes to the target it points at, from above, or from
// below where the hand would leave the top of the screen.
TEST(IdleHand, TheFingertipReachesItsTarget) {
    GameHost host;
    std::ostringstream out;
    ScenarioRunner runner(host, out);
    ASSERT_EQ(
        runner.run(parse_scenario("scene 5\nuntil indication.alpha == 1 10\ntap btnBlue\nwait 6.5")).failed,
        0)
        << out.str();
    eng::SceneObject& hand = *host.world().find("idleHand");
    eng::Vec3 gun = host.world().find("paintPipe")->world_position();
    float lowest = 1e9f, highest = -1e9f;
    for (int frame = 0; frame < 70; ++frame) {
        ASSERT_EQ(runner.run(parse_scenario("frames 1")).failed, 0);
        eng::Rect drawn;
        ASSERT_TRUE(hand.drawn_bounds(drawn));
        EXPECT_NEAR((drawn.min_x + drawn.max_x) / 2, gun.x, 1e-3);
        lowest = std::min(lowest, drawn.min_y);
        highest = std::max(highest, drawn.max_y);
        eng::Rect screen = host.world().camera().visible_rect();
        EXPECT_TRUE(screen.contains(drawn.min_x, drawn.min_y) && screen.contains(drawn.max_x, drawn.max_y));
    }
    EXPECT_NEAR(lowest, gun.y + 0.06f, 0.02f) << "the tip dips to just above the gun";
    EXPECT_GT(highest - lowest, 1.0f) << "a whole hand above it";
}

TEST(IdleHand, NearTheTopOfTheScreenItPointsUpFromBelow) {
    GameHost host;
    std::ostringstream out;
    ScenarioRunner runner(host, out);
    ASSERT_EQ(runner.run(parse_scenario("scene 5\nuntil indication.alpha == 1 10\ntap btnBlue")).failed, 0);
    eng::SceneObject& gun = *host.world().find("paintPipe");
    const float top = host.world().camera().visible_rect().max_y;
    gun.position.y = top - 0.4f;  // as if a layout had put it up there
    ASSERT_EQ(runner.run(parse_scenario("wait 6.5")).failed, 0);
    eng::SceneObject& hand = *host.world().find("idleHand");
    ASSERT_GT(hand.sprite->alpha, 0);
    EXPECT_FLOAT_EQ(hand.rotation.z, 180);
    eng::Rect drawn;
    ASSERT_TRUE(hand.drawn_bounds(drawn));
    EXPECT_LT(drawn.max_y, gun.world_position().y) << "the fingertip stays below the gun";
    EXPECT_GT(drawn.max_y, gun.world_position().y - 0.4f) << "and close to it";
    EXPECT_TRUE(host.world().camera().visible_rect().contains(drawn.min_x, drawn.min_y));
}

}  // namespace
}  // namespace app
