// A frame of several steps (the web page's tests run the game faster than real
// time that way): each step is a game frame, and the steps stop where the
// caller has seen enough.
#include <gtest/gtest.h>

#include "app.hpp"
#include "engine/time.hpp"

namespace app {
namespace {

Options headless_test_scene() {
    Options options;
    options.headless = true;
    options.test_scene = true;
    options.asset_root = GARAGE_TEST_ASSET_DIR;
    return options;
}

App* running = nullptr;
int enough_after = 0;
bool enough() {
    return running->world().now() >= eng::fixed_frame_time(enough_after);
}

TEST(AppFrame, StepsAreGameFramesAndStopWhereEnoughSaysSo) {
    App app;
    std::string error;
    ASSERT_TRUE(app.init(headless_test_scene(), error)) << error;
    ASSERT_TRUE(app.frame(5));
    EXPECT_EQ(app.world().now(), eng::fixed_frame_time(5));
    EXPECT_EQ(app.frames(), 5);

    running = &app;
    enough_after = 7;
    ASSERT_TRUE(app.frame(10, enough));
    EXPECT_EQ(app.world().now(), eng::fixed_frame_time(7)) << "the steps went on past enough()";
    ASSERT_TRUE(app.frame(10, enough));
    EXPECT_EQ(app.world().now(), eng::fixed_frame_time(8)) << "at least one step runs";
    running = nullptr;
}

}  // namespace
}  // namespace app
