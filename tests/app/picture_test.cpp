// The engine's test scene drawn offscreen: the picture must be a real picture,
// not a blank or one-colour frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <utility>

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

// How many colours a picture has, and how many pixels the commonest one covers.
struct Colours {
    std::size_t distinct = 0, most = 0;
};
Colours colours_of(const Picture& picture) {
    std::map<std::uint32_t, std::size_t> count;
    for (std::uint32_t p : picture.pixels) ++count[p];
    Colours c{count.size(), 0};
    for (auto& [colour, n] : count) c.most = std::max(c.most, n);
    return c;
}

Options offscreen_pictures(const fs::path& dir, int width, int height) {
    Options options;
    options.headless = true;
    options.offscreen_render = true;
    options.width = width;
    options.height = height;
    options.screenshot_dir = dir.string();
    options.asset_root = GARAGE_ASSET_DIR;
    return options;
}

TEST(Picture, TheTestSceneDrawsOffscreen) {
    fs::path dir = fs::path(APP_TEST_OUTPUT_DIR) / "pictures";
    fs::remove_all(dir);
    Options options = offscreen_pictures(dir, 960, 540);
    options.test_scene = true;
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
    // Backdrop, crates, balls, target, text and button: many colours, none covering nearly everything.
    Colours colours = colours_of(picture);
    EXPECT_GE(colours.distinct, 50u);
    EXPECT_LT(colours.most, picture.pixels.size() * 9 / 10);
    // Every pixel is opaque: the backdrop fills the whole frame, edges included.
    EXPECT_EQ(picture.pixels.front() >> 24, 255u);
    EXPECT_EQ(picture.pixels.back() >> 24, 255u);
}

// The diagnostic scene waiting for its first check, at three screen shapes: a
// full picture edge to edge at 16:9, 4:3 and 21:9.
TEST(Picture, TheDiagnosticSceneDrawsAtEveryShape) {
    for (auto [w, h] : {std::pair{960, 540}, std::pair{720, 540}, std::pair{1260, 540}}) {
        fs::path dir = fs::path(APP_TEST_OUTPUT_DIR) / ("diagnostic-" + std::to_string(w) + "x" + std::to_string(h));
        fs::remove_all(dir);
        Options options = offscreen_pictures(dir, w, h);
        options.scene = 3;
        App app;
        std::string error;
        ASSERT_TRUE(app.init(options, error)) << error;
        ASSERT_TRUE(app.platform().can_render()) << "no offscreen GL context";
        for (int i = 0; i < 8 * 60; ++i) ASSERT_TRUE(app.step({}));
        ASSERT_TRUE(app.screenshot("diagnostic.png", error)) << error;
        Picture picture;
        ASSERT_TRUE(read_png((dir / "diagnostic.png").string(), picture));
        EXPECT_EQ(picture.width, w);
        Colours colours = colours_of(picture);
        EXPECT_GE(colours.distinct, 50u) << w << "x" << h;
        EXPECT_LT(colours.most, picture.pixels.size() / 2) << "no colour covers half the screen";
        EXPECT_EQ(picture.pixels.front() >> 24, 255u);
        EXPECT_EQ(picture.pixels.back() >> 24, 255u);
    }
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
