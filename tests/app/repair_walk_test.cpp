// The repair scene played from its start to the request for scene 3 by its own
// walkthrough (real fingers: taps and drags), and then a second time from a new
// visit, which must start every count and latch afresh.
#include <gtest/gtest.h>

#include "game/core/game_manager.hpp"
#include "game_host.hpp"

namespace app {
namespace {

using testing::GameHost;

TEST(RepairWalk, PlaysTheWholeSceneTwiceEachVisitFromAFreshStart) {
    GameHost host;
    const Scenario walk = parse_scenario(testing::walkthrough("repair"));
    ASSERT_FALSE(walk.lines.empty());
    game::GameManager& gm = *game::GameManager::Instance();
    for (int visit = 1; visit <= 2; ++visit) {
        SCOPED_TRACE("visit " + std::to_string(visit));
        std::ostringstream out;
        ScenarioRunner runner(host, out);
        ASSERT_EQ(runner.run(parse_scenario("scene 2")).failed, 0);
        // Every latch and count as the scene start gives them, whatever the visit before left.
        EXPECT_TRUE(gm.pipeCheck2);
        EXPECT_TRUE(gm.nails);
        EXPECT_FALSE(gm.nails2 || gm.nail1 || gm.mud1 || gm.whitener1 || gm.stain1);
        EXPECT_EQ(gm.nail_1, 0);
        EXPECT_EQ(gm.nail_2, 0);

        RunResult result = runner.run(walk);
        EXPECT_EQ(result.failed, 0) << out.str();
        EXPECT_GT(runner.frames(), 60 * 60) << "the scene takes more than a minute of play";
        EXPECT_EQ(gm.nail_1, 2);
        EXPECT_EQ(gm.nail_2, 2);
        EXPECT_EQ(host.world().scene_index(), 3) << "the next button leads to the diagnostic scene";
    }
}

}  // namespace
}  // namespace app
