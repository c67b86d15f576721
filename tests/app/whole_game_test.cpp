// The whole game as a child plays it: from the main menu through every scene to
// the end, replay, and the end again with other choices; then round after round,
// with nothing piling up.
#include <gtest/gtest.h>
#include <malloc.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/core/game_manager.hpp"
#include "game/core/scene_table.hpp"
#include "game_host.hpp"

namespace app {
namespace {

using testing::GameHost;

// The scenes' own walkthroughs, in play order; a round may swap names in one
// of them to make other choices (a different tyre or paint).
struct Step {
    int scene;
    const char* walk;
};
constexpr Step kRound[] = {
    {game::kMainMenu, "main_menu"},
    {game::kLiftCar, "lift"},
    {game::kRepairCar, "repair"},
    {game::kDiagnosticTest, "diagnostic"},
    {game::kChooseTyre, "tyre_choice"},
    {game::kPaintCar, "paint"},
    {game::kEnd, "end"},
};

using Swaps = std::vector<std::pair<std::string, std::string>>;

std::string swapped(std::string text, const Swaps& swaps) {
    for (const auto& [from, to] : swaps)
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    return text;
}

// Plays every scene from `first` to the end scene by its walkthrough, with
// after(step) once each scene's walk is done.
void play_walks(GameHost& host, int first, const Swaps& swaps,
                const std::function<void(const Step&)>& after) {
    for (const Step& step : kRound) {
        if (step.scene < first) continue;
        SCOPED_TRACE(step.walk);
        ASSERT_EQ(host.world().scene_index(), step.scene);
        std::ostringstream out;
        ScenarioRunner runner(host, out);
        RunResult r = runner.run(parse_scenario(swapped(testing::walkthrough(step.walk), swaps)));
        ASSERT_EQ(r.failed, 0) << out.str();
        if (step.scene != game::kEnd) {
            ASSERT_EQ(host.world().scene_index(), step.scene + 1) << out.str();
        }
        if (after) after(step);
    }
}

class WholeGame : public ::testing::Test {
protected:
    void play_round(int first, const Swaps& swaps = {}) {
        play_walks(host, first, swaps, [&](const Step& step) {
            if (step.scene >= game::kRepairCar) EXPECT_FALSE(host.world().multi_touch()) << "off for good";
            ASSERT_EQ(music(), music_id) << "the music object survives every load";
            EXPECT_TRUE(host.world().sound_playing(*host.world().find("music")));
        });
    }
    void tap(const char* name) {
        std::ostringstream out;
        ScenarioRunner runner(host, out);
        ASSERT_EQ(runner.run(parse_scenario(std::string("tap ") + name)).failed, 0) << out.str();
    }
    std::uint64_t music() {
        eng::SceneObject* m = host.world().find("music");
        return m ? m->id() : 0;
    }
    std::string image(const char* name) { return host.world().find(name)->sprite->image->name; }
    std::size_t live_objects() const {
        std::size_t n = 0;
        for (auto& o : const_cast<GameHost&>(host).world().objects()) n += !o->destroy_pending();
        return n;
    }

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(host.world().load_scene_now(game::kMainMenu, &error)) << error;
        music_id = music();
        ASSERT_NE(music_id, 0u);
    }

    GameHost host;
    std::uint64_t music_id = 0;
};

TEST_F(WholeGame, MenuToTheEndReplayAndTheEndAgainWithOtherChoices) {
    game::GameManager& gm = *game::GameManager::Instance();
    play_round(game::kMainMenu);
    // The walkthroughs pick tyre 15, change to tyre 7, and paint the car blue.
    EXPECT_TRUE(gm.tyre7 && gm.blue);
    EXPECT_FALSE(gm.tyre15);
    EXPECT_EQ(image("car"), "car08");
    EXPECT_EQ(image("tyre1"), "07 1");
    EXPECT_EQ(image("tyre2"), "07 1");

    tap("reloadButton");
    ASSERT_EQ(host.world().scene_index(), game::kLiftCar) << "replay goes to the lift";
    EXPECT_TRUE(gm.tyre7 && gm.blue) << "the old choices stay until their scenes clear them";

    // Round two: tyre 3 and pink, 10 minutes of charging.
    play_round(game::kLiftCar,
               {{"tap tyre7", "tap tyre3"}, {"btnBlue", "btnPink"}, {"btn_30_min", "btn_10_min"}});
    EXPECT_TRUE(gm.tyre3 && gm.pink);
    EXPECT_FALSE(gm.tyre7 || gm.blue) << "the tyre and paint scenes cleared the first round's choices";
    EXPECT_EQ(image("car"), "car06");
    EXPECT_EQ(image("tyre1"), "03 2");

    tap("homeButton");
    ASSERT_EQ(host.world().scene_index(), game::kMainMenu) << "home goes to the menu";
    EXPECT_TRUE(gm.tyre3 && gm.pink) << "with the choices kept";
    EXPECT_FALSE(host.world().multi_touch()) << "multi-touch stays off in the menu too";
}

TEST_F(WholeGame, TenRoundsLeaveNothingBehind) {
    play_round(game::kMainMenu);
    const std::size_t objects_after_one = live_objects();
    const std::size_t heap_after_one = mallinfo2().uordblks;
    for (int round = 2; round <= 10; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        tap("reloadButton");
        play_round(game::kLiftCar);
        if (HasFatalFailure()) return;
    }
    EXPECT_EQ(live_objects(), objects_after_one);
    const long growth = static_cast<long>(mallinfo2().uordblks) - static_cast<long>(heap_after_one);
    RecordProperty("heap_growth_bytes", std::to_string(growth));
    std::printf("live objects after round 1 and 10: %zu, %zu; heap in use %zu -> %zu bytes (%+ld)\n",
                objects_after_one, live_objects(), heap_after_one,
                static_cast<std::size_t>(mallinfo2().uordblks), growth);
    // The log keeps its lines, a few kilobytes a round; anything scene-sized left behind is far more.
    EXPECT_LT(growth, 256 * 1024);
}

// The whole game with the test network filling every ad: the interstitial at
// the play button and those at the starts of the tyre choice and the end cover
// the game until the scenario closes them, and nothing else changes.
TEST(WholeGameWithAds, EveryAdIsClosedWithCloseadAndTheGameGoesOn) {
    GameHost host(game_tests::headless_settings("fill"));
    std::string error;
    ASSERT_TRUE(host.world().load_scene_now(game::kMainMenu, &error)) << error;
    const std::string close = "expect covered == true\nclosead\nexpect covered == false\n";
    Swaps swaps = {{"tap playButton", "tap playButton\n" + close},
                   {"until tyreBase.scalex", close + "until tyreBase.scalex"},
                   {"screenshot end-start.png", close + "screenshot end-start.png"}};
    play_walks(host, game::kMainMenu, swaps, nullptr);
    EXPECT_EQ(host.world().scene_index(), game::kEnd);
    EXPECT_EQ(host.log_count("HandleAdOpened event received"), 1) << "the play button's interstitial";
    EXPECT_EQ(host.log_count("HandleAdClosed event received"), 1);
}

}  // namespace
}  // namespace app
