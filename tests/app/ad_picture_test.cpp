// Each ad format drawn offscreen above the menu on three screen shapes: the
// banner and the native panel, the interstitial with its close button, the
// rewarded ad and the grown-ups' question. The PNGs stay for people to look at.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include "app.hpp"
#include "game/ads/ad_controller.hpp"
#include "game/ads/grown_up_gate.hpp"
#include "game/ads/offline_network.hpp"

namespace app {
namespace {

namespace fs = std::filesystem;

// Colour channels from 0 to 255. The default, black, is what picture() gives back when the file
// cannot be read.
struct Rgb {
    int r = 0, g = 0, b = 0;
};

// Runs the whole app offscreen at the width and height of the test's parameter, with the test ad
// network answering. A failed ASSERT in SetUp keeps the test body from running, so the body can
// use net without checking it.
class AdPictures : public ::testing::TestWithParam<std::pair<int, int>> {
protected:
    void SetUp() override {
        auto [w, h] = GetParam();
        dir = fs::path(APP_TEST_OUTPUT_DIR) / "ad_pictures";
        fs::create_directories(dir);
        Options options;
        options.headless = true;
        options.offscreen_render = true;
        options.ads = "fill";
        options.width = w;
        options.height = h;
        options.asset_root = GARAGE_ASSET_DIR;
        std::string error;
        ASSERT_TRUE(app.init(options, error)) << error;
        ASSERT_TRUE(app.platform().can_render()) << "no offscreen GL context";
        auto* networks = app.world().service<game::ads::AdNetworks>();
        ASSERT_NE(networks, nullptr);
        // The tests need settle() and screen() of the test network itself; the cast gives null if
        // the first network is of another kind.
        net = dynamic_cast<game::ads::TestNetwork*>(networks->first.get());
        ASSERT_NE(net, nullptr);
        // Part of the file name, as in "rewarded-844x390.png", so that the screen sizes do not
        // overwrite each other's pictures.
        size = std::to_string(w) + "x" + std::to_string(h);
    }
    // Steps until the check holds; the network answers in real time.
    bool step_until(const std::function<bool()>& check) {
        // The check comes before each step, so nothing is stepped if it already holds. With 600
        // rounds of at least 2 ms the wait gives up after 1.2 seconds or somewhat more.
        for (int i = 0; i < 600 && !check(); ++i) {
            net->settle();
            app.step({});
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Asked once more, because the last step may have been the one that made it true.
        return check();
    }
    // Saves a screenshot and reads one pixel back from the PNG. The point is given as fractions of
    // the width and height from the top left, so the same call works on each screen size.
    Rgb picture(const std::string& name, float fx, float fy) {
        std::string error, file = name + "-" + size + ".png";
        EXPECT_TRUE(app.screenshot((dir / file).string(), error)) << error;
        int w = 0, h = 0, n = 0;
        // The last argument asks for three channels whatever the file holds, which the offset of 3
        // bytes a pixel below relies on.
        unsigned char* data = stbi_load((dir / file).string().c_str(), &w, &h, &n, 3);
        if (!data) return {};
        // A fraction of 1 would land one past the last pixel, so it is held to the edge. At
        // 1920x1080, 0.01 and 0.99 give column 19 and row 1069.
        int x = std::min(w - 1, static_cast<int>(fx * w)), y = std::min(h - 1, static_cast<int>(fy * h));
        unsigned char* p = data + 3 * (static_cast<std::size_t>(y) * w + x);
        Rgb rgb{p[0], p[1], p[2]};
        stbi_image_free(data);
        return rgb;
    }
    // Takes a point in the world and presses where the camera shows it. Down and up go in separate
    // steps, so the game sees the press in one frame and the release in the next.
    void tap(eng::Vec2 world_point) {
        eng::Vec2 s = app.world().camera().world_to_screen(world_point);
        app.step({{platform::PointerEvent::Kind::Down, 0, s.x, s.y}});
        app.step({{platform::PointerEvent::Kind::Up, 0, s.x, s.y}});
    }

    App app;
    // Not owned: it points at the network held by the app's own service.
    game::ads::TestNetwork* net = nullptr;
    fs::path dir;
    std::string size;
};

TEST_P(AdPictures, EachFormatIsDrawnAboveTheScene) {
    auto& screen = net->screen();
    // The banner and the native panel arrive independently, so both are waited for. The panel may
    // not exist yet, hence the null check before its flag.
    ASSERT_TRUE(step_until([&] {
        auto* panel = app.world().find_any("NativePanelChild");
        return screen.banner_shown() && panel && panel->active;
    }));
    for (int i = 0; i < 150; ++i) app.step({});  // the menu's opening is over
    Rgb banner = picture("banner_and_native_panel", 0.01f, 0.01f);
    EXPECT_GT(banner.r, 230) << "the banner's cream strip runs across the top";
    EXPECT_GT(banner.b, 190);

    game::AdController::Instance->ShowInterstitialAd();
    ASSERT_TRUE(app.world().covered());
    Rgb cover = picture("interstitial", 0.01f, 0.99f);
    EXPECT_LT(cover.r, 70) << "the full-screen ad's dark blue covers the corners";
    // Blue must stand clearly above red, so a plain black frame does not pass for the ad.
    EXPECT_GT(cover.b, cover.r + 25);
    ASSERT_TRUE(screen.close_point().has_value());
    // The interstitial has to be closed, and the world uncovered, before the rewarded ad can be
    // shown and judged by itself.
    tap(*screen.close_point());
    EXPECT_FALSE(app.world().covered());

    game::AdController::Instance->ShowRewardedAd("100 coins");
    ASSERT_TRUE(app.world().covered());
    Rgb rewarded = picture("rewarded", 0.99f, 0.01f);
    EXPECT_LT(rewarded.r, 70);

    tap({0, 0});  // a tap on the card asks a grown-up
    ASSERT_TRUE(game::ads::grown_up_gate_shown(app.world()));
    Rgb gate = picture("parental_gate", 0.6f, 0.42f);
    EXPECT_GT(gate.r, 230) << "the question's cream board is in the middle";
}

// The first three share a height of 1080 at 16:9, 4:3 and 21:9; the last is a small, wide screen
// of 844x390.
INSTANTIATE_TEST_SUITE_P(Screens, AdPictures,
                         ::testing::Values(std::pair{1920, 1080}, std::pair{1440, 1080},
                                           std::pair{2520, 1080}, std::pair{844, 390}));

}  // namespace
}  // namespace app
