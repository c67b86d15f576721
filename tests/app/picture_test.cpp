// The engine's test scene drawn offscreen: the picture must be a real picture,
// not a blank or one-colour frame.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "app.hpp"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace app {
namespace {

namespace fs = std::filesystem;

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;  // RGBA packed
};

bool read_png(const std::string& path, Picture& out) {
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &out.width, &out.height, &channels, 4);
    if (!data) return false;
    out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
    for (std::size_t i = 0; i < out.pixels.size(); ++i)
        out.pixels[i] =
            data[4 * i] | data[4 * i + 1] << 8 | data[4 * i + 2] << 16 | std::uint32_t(data[4 * i + 3]) << 24;
    stbi_image_free(data);
    return true;
}

TEST(Picture, TheTestSceneDrawsOffscreen) {
    fs::path dir = fs::path(APP_TEST_OUTPUT_DIR) / "pictures";
    fs::remove_all(dir);
    Options options;
    options.headless = true;
    options.offscreen_render = true;
    options.test_scene = true;
    options.width = 960;
    options.height = 540;
    options.screenshot_dir = dir.string();
    options.asset_root = GARAGE_ASSET_DIR;
    App app;
    std::string error;
    ASSERT_TRUE(app.init(options, error)) << error;
    ASSERT_TRUE(app.platform().can_render()) << "no offscreen GL context";
    for (int i = 0; i < 45; ++i) ASSERT_TRUE(app.step({}));
    ASSERT_TRUE(app.screenshot("test_scene.png", error)) << error;

    // The scene's first frame was pictured on its own.
    EXPECT_TRUE(fs::exists(dir / "scene0-1.png"));

    Picture picture;
    ASSERT_TRUE(read_png((dir / "test_scene.png").string(), picture));
    EXPECT_EQ(picture.width, 960);
    EXPECT_EQ(picture.height, 540);
    std::map<std::uint32_t, std::size_t> colours;
    for (std::uint32_t p : picture.pixels) ++colours[p];
    std::size_t most = 0;
    for (auto& [colour, count] : colours) most = std::max(most, count);
    // Backdrop, crates, balls, target, text and button: many colours, none covering nearly everything.
    EXPECT_GE(colours.size(), 50u);
    EXPECT_LT(most, picture.pixels.size() * 9 / 10);
    // Every pixel is opaque: the backdrop fills the whole frame, edges included.
    EXPECT_EQ(picture.pixels.front() >> 24, 255u);
    EXPECT_EQ(picture.pixels.back() >> 24, 255u);
}

// A window narrower than 4:3 sees past the backdrop's top and bottom: its
// outermost rows go on to the screen's edge instead of a band of clear colour.
TEST(Picture, ANarrowScreenIsFilledByTheBackdropsEdges) {
    fs::path dir = fs::path(APP_TEST_OUTPUT_DIR) / "pictures";
    Options options;
    options.headless = true;
    options.offscreen_render = true;
    options.width = 420;
    options.height = 760;
    options.asset_root = GARAGE_ASSET_DIR;
    App app;
    std::string error;
    ASSERT_TRUE(app.init(options, error)) << error;
    ASSERT_TRUE(app.screenshot((dir / "menu_narrow.png").string(), error)) << error;
    std::vector<std::uint8_t> rgba;
    platform::Size size;
    ASSERT_TRUE(app.platform().read_pixels(rgba, size));
    const eng::Camera& camera = app.world().camera();
    // The backdrop is 7.2 units tall about the middle; a column beside the road's markings.
    const int x = 105, top = static_cast<int>(camera.world_to_screen({0, 3.6f}).y),
              bottom = static_cast<int>(camera.world_to_screen({0, -3.6f}).y);
    ASSERT_GT(top, 20);
    ASSERT_LT(bottom, size.height - 20);
    auto at = [&](int y) {
        const std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(y) * size.width + x) * 4;
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    auto near = [](std::array<int, 3> a, std::array<int, 3> b) {
        for (int i = 0; i < 3; ++i)
            if (std::abs(a[i] - b[i]) > 6) return false;
        return true;
    };
    const float* clear = app.world().clear_color();
    const std::array<int, 3> clear_colour = {int(clear[0] * 255 + 0.5f), int(clear[1] * 255 + 0.5f),
                                             int(clear[2] * 255 + 0.5f)};
    EXPECT_TRUE(near(at(size.height - 2), at(bottom - 3))) << "the floor does not go on to the bottom edge";
    EXPECT_TRUE(near(at(1), at(top + 3))) << "the sky does not go on to the top edge";
    EXPECT_FALSE(near(at(size.height - 2), clear_colour)) << "the bottom of the screen is the clear colour";
}

TEST(Picture, HeadlessWithoutPicturesHasNoGl) {
    Options options;
    options.headless = true;
    options.test_scene = true;
    options.asset_root = GARAGE_ASSET_DIR;
    App app;
    std::string error;
    ASSERT_TRUE(app.init(options, error)) << error;
    EXPECT_FALSE(app.platform().can_render());
    EXPECT_TRUE(app.step({}));
    EXPECT_FALSE(app.screenshot("never.png", error));
    EXPECT_NE(error.find("no picture"), std::string::npos) << error;
}

}  // namespace
}  // namespace app
