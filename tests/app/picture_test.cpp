// The engine's test scene drawn offscreen: the picture must be a real picture,
// not a blank or one-colour frame.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "app.hpp"
#include "game/core/scene_table.hpp"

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

// Many colours, none covering nearly all of it, and opaque to the edges: the
// backdrop fills the whole frame.
void expect_real_picture(const std::string& path, int width, int height) {
    Picture picture;
    ASSERT_TRUE(read_png(path, picture)) << path;
    EXPECT_EQ(picture.width, width);
    EXPECT_EQ(picture.height, height);
    std::map<std::uint32_t, std::size_t> colours;
    for (std::uint32_t p : picture.pixels) ++colours[p];
    std::size_t most = 0;
    for (auto& [colour, count] : colours) most = std::max(most, count);
    EXPECT_GE(colours.size(), 50u) << path;
    EXPECT_LT(most, picture.pixels.size() * 9 / 10) << path;
    EXPECT_EQ(picture.pixels.front() >> 24, 255u) << path;
    EXPECT_EQ(picture.pixels.back() >> 24, 255u) << path;
}

// Headless, drawing offscreen at this size, its pictures in dir.
Options offscreen(const fs::path& dir, int width, int height) {
    Options options;
    options.headless = true;
    options.offscreen_render = true;
    options.width = width;
    options.height = height;
    options.screenshot_dir = dir.string();
    options.asset_root = GARAGE_ASSET_DIR;
    return options;
}

// Plays FRAMES frames with no finger and takes the picture NAME.
void picture_after(const Options& options, int frames, const std::string& name) {
    App app;
    std::string error;
    ASSERT_TRUE(app.init(options, error)) << error;
    ASSERT_TRUE(app.platform().can_render()) << "no offscreen GL context";
    for (int i = 0; i < frames; ++i) ASSERT_TRUE(app.step({}));
    ASSERT_TRUE(app.screenshot(name, error)) << error;
}

TEST(Picture, TheTestSceneDrawsOffscreen) {
    fs::path dir = fs::path(APP_TEST_OUTPUT_DIR) / "pictures";
    fs::remove_all(dir);
    Options options = offscreen(dir, 960, 540);
    options.test_scene = true;
    options.asset_root = GARAGE_TEST_ASSET_DIR;
    picture_after(options, 45, "test_scene.png");
    if (::testing::Test::HasFatalFailure()) return;

    // The scene's first frame was pictured on its own.
    EXPECT_TRUE(fs::exists(dir / "scene0-1.png"));

    // Backdrop, crates, balls, target, text and button: many colours, none covering nearly everything.
    expect_real_picture((dir / "test_scene.png").string(), 960, 540);
}

// Every game scene that exists, 6 s in (past its opening board), on a 16:9, a
// 4:3 and a 21:9 screen: the backdrop fills each shape and the scene is drawn.
TEST(Picture, EveryGameSceneDrawsOnEveryScreenShape) {
    struct Shape {
        int width, height;
    };
    fs::path dir = fs::path(APP_TEST_OUTPUT_DIR) / "scene-pictures";
    fs::remove_all(dir);
    for (const game::SceneEntry& scene : game::kScenes) {
        if (scene.content.empty()) continue;
        for (Shape shape : {Shape{960, 540}, Shape{720, 540}, Shape{1260, 540}}) {
            SCOPED_TRACE(std::string(scene.script) + " at " + std::to_string(shape.width) + "x" +
                         std::to_string(shape.height));
            Options options = offscreen(dir, shape.width, shape.height);
            options.scene = scene.index;
            std::string name = std::string(scene.script) + "-" + std::to_string(shape.width) + ".png";
            picture_after(options, 6 * 60, name);
            if (::testing::Test::HasFatalFailure()) return;
            expect_real_picture((dir / name).string(), shape.width, shape.height);
        }
    }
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
    options.asset_root = GARAGE_TEST_ASSET_DIR;
    App app;
    std::string error;
    ASSERT_TRUE(app.init(options, error)) << error;
    EXPECT_FALSE(app.platform().can_render());
    EXPECT_TRUE(app.step({}));
    EXPECT_FALSE(app.screenshot("never.png", error));
    EXPECT_NE(error.find("no picture"), std::string::npos) << error;
}

// Only the shared collection and the current scene's stay on the GPU: after the
// menu, the lift scene frees the menu's pages and draws from its own.
TEST(Picture, ASceneLoadFreesThePagesOfTheSceneBefore) {
    App app;
    std::string error;
    ASSERT_TRUE(app.init(offscreen(fs::path(APP_TEST_OUTPUT_DIR) / "pages", 640, 360), error)) << error;
    ASSERT_TRUE(app.platform().can_render()) << "no offscreen GL context";
    ASSERT_TRUE(app.step({}));  // the first frame of a scene is pictured, so drawn
    auto& loaded = app.world().images().loaded();
    auto on_gpu = [&](const char* name) {
        auto it = loaded.find(name);
        if (it == loaded.end()) return false;
        for (unsigned t : it->second->page_textures)
            if (t) return true;
        return false;
    };
    EXPECT_TRUE(on_gpu("menu"));
    app.world().load_scene(1);
    ASSERT_TRUE(app.step({}));
    ASSERT_EQ(app.world().scene_index(), 1);
    ASSERT_TRUE(app.step({}));
    EXPECT_FALSE(on_gpu("menu"));
    EXPECT_TRUE(on_gpu("lift"));
    EXPECT_TRUE(loaded.count("menu")) << "the images themselves stay known: persistent objects may name them";
    // Back to the menu: its pages come back when it draws.
    app.world().load_scene(0);
    ASSERT_TRUE(app.step({}));
    ASSERT_TRUE(app.step({}));
    EXPECT_TRUE(on_gpu("menu"));
    EXPECT_FALSE(on_gpu("lift"));
}

}  // namespace
}  // namespace app
