// The repair scene played from its start to the request for scene 3 by its own
// walkthrough (real fingers: taps and drags), and then a second time from a new
// visit, which must start every count and latch afresh.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "automation/runner.hpp"
#include "automation/scenario.hpp"
#include "engine/world.hpp"
#include "game/core/game_manager.hpp"
#include "game/game.hpp"

namespace app {
namespace {

class GameHost final : public ScenarioHost {
public:
    GameHost() {
        std::string error;
        platform::Config config;
        config.asset_root = GARAGE_ASSET_DIR;
        platform_ = platform::make_headless(
            config, [this](const std::string& l) { log.write(l); }, error);
        log.set_echo(false);
        game::install(registry_);
        world_ = std::make_unique<eng::World>(*platform_, log, registry_, GARAGE_ASSET_DIR);
        game::configure(*world_);
    }
    eng::World& world() override { return *world_; }
    bool step(const std::vector<platform::PointerEvent>& events) override {
        world_->frame(eng::fixed_frame_time(++frames_), events);
        platform_->audio().advance(1.0 / 60);
        return true;
    }
    bool screenshot(const std::string&, std::string&) override { return true; }
    int log_count(const std::string& fragment) const {
        int n = 0;
        for (auto& l : log.lines()) n += l.find(fragment) != std::string::npos;
        return n;
    }
    eng::Log log;

private:
    eng::BehaviourRegistry registry_;
    std::unique_ptr<platform::Platform> platform_;
    std::unique_ptr<eng::World> world_;
    std::int64_t frames_ = 0;
};

std::string read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(RepairWalk, PlaysTheWholeSceneTwiceEachVisitFromAFreshStart) {
    GameHost host;
    const Scenario walk = parse_scenario(read(std::string(GARAGE_ASSET_DIR) + "/scenes/repair.walk"));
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
        // The next button asked for the diagnostic scene (it stays here until that scene exists).
        const bool left = host.world().scene_index() == 3;
        EXPECT_TRUE(left || host.log_count("no scene 3 yet") == visit) << host.world().scene_index();
    }
}

}  // namespace
}  // namespace app
