// The sprite batcher on a real GLES2 context (headless, offscreen): colours,
// premultiplied blending, drawing past the design area, batching, atlas pages and text.
// Each test leaves a PNG in the working folder to look at.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "engine/camera.hpp"
#include "engine/renderer.hpp"
#include "engine/screen_layer.hpp"
#include "engine/world.hpp"
#include "platform/platform.hpp"

namespace fs = std::filesystem;
using eng::Camera;
using eng::DrawQuad;
using eng::Renderer;

namespace {

const char* kFontDir = "/usr/share/fonts/truetype/quicksand";  // Debian's fonts-quicksand

struct Rgb {
    int r, g, b;
};

class RenderTest : public ::testing::Test {
protected:
    std::unique_ptr<platform::Platform> platform;
    std::unique_ptr<Renderer> renderer;  // needs the context: goes before the platform
    Camera camera;
    std::vector<std::uint8_t> rgba;
    platform::Size size;

    void open(int width, int height) {
        platform::Config config;
        config.width = width;
        config.height = height;
        config.offscreen_render = true;
        std::string error;
        platform = platform::make_headless(config, {}, error);
        ASSERT_NE(platform, nullptr) << "no offscreen GLES2 context on this machine: " << error;
        ASSERT_TRUE(platform->can_render());
        renderer = std::make_unique<Renderer>();
        ASSERT_TRUE(renderer->init(error)) << error;
        camera.screen_width = width;
        camera.screen_height = height;
    }
    // One-pixel pages of a colour: textures that look alike (white) or apart, and bind apart.
    std::deque<eng::ImageCollection> pages;
    unsigned texture_of_colour(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        eng::ImageCollection& page = pages.emplace_back();
        page.name = "page" + std::to_string(pages.size());
        fs::path file = fs::temp_directory_path() / ("render_test_" + page.name + ".png");
        if (!eng::write_png(file.string(), {r, g, b, 255}, 1, 1)) return 0;
        page.page_files = {file.string()};
        std::string error;
        bool loaded = renderer->load_pages(page, error);
        fs::remove(file);
        EXPECT_TRUE(loaded) << error;
        return loaded ? page.page_textures[0] : 0;
    }
    unsigned second_white_texture() { return texture_of_colour(255, 255, 255); }
    std::vector<unsigned> white_textures(int n) {
        std::vector<unsigned> t;
        for (int i = 0; i < n; ++i) t.push_back(second_white_texture());
        return t;
    }
    void TearDown() override {
        renderer.reset();
        platform.reset();
    }

    // A quad of world rectangle [x0, x1] x [y0, y1].
    DrawQuad rect(float x0, float y0, float x1, float y1, float r, float g, float b, float a = 1) const {
        DrawQuad q;
        q.texture = renderer->white_texture();
        q.corners[0] = {x0, y0};
        q.corners[1] = {x1, y0};
        q.corners[2] = {x1, y1};
        q.corners[3] = {x0, y1};
        q.r = r, q.g = g, q.b = b, q.a = a;
        return q;
    }

    void read(const char* png) {
        ASSERT_TRUE(platform->read_pixels(rgba, size));
        ASSERT_EQ(size.width, camera.screen_width);
        ASSERT_EQ(size.height, camera.screen_height);
        EXPECT_TRUE(eng::write_png(png, rgba, size.width, size.height));
        platform->present();
    }
    // The pixel at a world point, from the image read with read().
    Rgb at(float wx, float wy) const {
        eng::Vec2 s = camera.world_to_screen({wx, wy});
        return pixel(static_cast<int>(s.x), static_cast<int>(s.y));
    }
    Rgb pixel(int x, int y) const {
        const std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(y) * size.width + x) * 4;
        return {p[0], p[1], p[2]};
    }
};

void expect_near(Rgb got, Rgb want, const std::string& where) {
    EXPECT_NEAR(got.r, want.r, 2) << where;
    EXPECT_NEAR(got.g, want.g, 2) << where;
    EXPECT_NEAR(got.b, want.b, 2) << where;
}

}  // namespace

TEST_F(RenderTest, DrawsColoursWhereTheCameraPutsThemAndBlendsPremultiplied) {
    open(640, 360);
    renderer->begin(camera, 0.2f, 0.4f, 0.6f);
    renderer->submit(rect(-4, 0.5f, -1, 2.5f, 1, 0, 0));        // red, upper left
    renderer->submit(rect(1, -2.5f, 4, -0.5f, 0, 1, 0));        // green, lower right
    renderer->submit(rect(-2.5f, 1, -1.5f, 2, 0, 0, 1, 0.5f));  // half blue over the red
    renderer->submit(rect(2, -2, 3, -1, 1, 1, 1, 0));           // invisible
    renderer->end();
    read("render_colours.png");

    expect_near(at(-3.5f, 2), {255, 0, 0}, "red");
    expect_near(at(3.5f, -1), {0, 255, 0}, "green");
    expect_near(at(-2, 1.5f), {128, 0, 128}, "blue half over red");
    expect_near(at(2.5f, -1.5f), {0, 255, 0}, "alpha 0 leaves green");
    expect_near(at(0, 0), {51, 102, 153}, "clear colour");
    expect_near(pixel(0, 0), {51, 102, 153}, "corner");
    // Rows come top to bottom: the red quad is in the top half of the image.
    expect_near(pixel(100, 80), {255, 0, 0}, "top-left area of the image");
    expect_near(pixel(100, 280), {51, 102, 153}, "bottom-left area of the image");
    EXPECT_EQ(renderer->draw_calls(), 1);
}

// 21:9 and 4:3: the design area is 640 pixels wide from x = 100 to 740, or
// 270 pixels tall from y = 45 to 315; a band reaching past it is drawn whole,
// up to the screen's edge.
struct PastTheDesignArea {
    int width, height;
    float x0, y0, x1, y1;  // the band, world units
    std::vector<std::pair<int, int>> inside_band, outside_band;
};

void PrintTo(const PastTheDesignArea& c, std::ostream* os) {
    *os << c.width << "x" << c.height;
}

class RenderPastTheDesignArea : public RenderTest, public ::testing::WithParamInterface<PastTheDesignArea> {};

TEST_P(RenderPastTheDesignArea, ObjectsAreDrawnUpToTheScreensEdge) {
    const PastTheDesignArea& c = GetParam();
    open(c.width, c.height);
    renderer->begin(camera, 0, 0, 0);
    renderer->submit(rect(c.x0, c.y0, c.x1, c.y1, 1, 0.5f, 0));
    renderer->end();
    read(("render_past_design_area_" + std::to_string(c.width) + ".png").c_str());
    for (auto [x, y] : c.inside_band)
        expect_near(pixel(x, y), {255, 128, 0}, "band at " + std::to_string(x) + "," + std::to_string(y));
    for (auto [x, y] : c.outside_band)
        expect_near(pixel(x, y), {0, 0, 0}, "clear at " + std::to_string(x) + "," + std::to_string(y));
}

INSTANTIATE_TEST_SUITE_P(WideAndTall, RenderPastTheDesignArea,
                         ::testing::Values(PastTheDesignArea{840,
                                                             360,
                                                             -7,
                                                             0.5f,
                                                             5.5f,
                                                             2,
                                                             {{1, 100}, {99, 100}, {741, 100}, {779, 100}},
                                                             {{790, 100}, {838, 100}, {420, 200}}},
                                           PastTheDesignArea{480,
                                                             360,
                                                             -1,
                                                             -3.7f,
                                                             1,
                                                             3.7f,
                                                             {{240, 1}, {240, 44}, {240, 316}, {240, 358}},
                                                             {{10, 1}, {10, 358}, {300, 180}}}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

TEST_F(RenderTest, TheDesignAreaSitsInsideTheSafeArea) {
    // A phone on its side with a notch on the left, rounded corners on the right
    // and a home bar at the bottom: the design area keeps clear of them all.
    open(844, 390);
    camera.safe = {47, 0, 47, 21};
    eng::Rect area = camera.design_area_pixels();
    EXPECT_GE(area.min_x, 47);
    EXPECT_LE(area.max_x, 844 - 47);
    EXPECT_NEAR(area.min_y, 0, 0.01);
    EXPECT_NEAR(area.max_y, 390 - 21, 0.01);
    eng::Vec2 corner = camera.screen_to_world({area.min_x, area.max_y});
    EXPECT_NEAR(corner.x, -4.8f, 1e-4);
    EXPECT_NEAR(corner.y, -2.7f, 1e-4);

    renderer->begin(camera, 0, 0, 0);
    renderer->submit(rect(-4.8f, -2.7f, 4.8f, 2.7f, 1, 0, 0));  // the design area, red
    renderer->end();
    read("render_safe_area.png");
    const int left = static_cast<int>(area.min_x), mid = 422;
    expect_near(pixel(left + 2, 180), {255, 0, 0}, "just inside the design area's left edge");
    expect_near(pixel(left - 3, 180), {0, 0, 0}, "left of it");
    expect_near(pixel(mid, 360), {255, 0, 0}, "just above the home bar");
    expect_near(pixel(mid, 380), {0, 0, 0}, "over the home bar");
}

// Overdraw is counted from what each quad covers on the screen.
TEST_F(RenderTest, PixelsDrawnCountOnlyWhatIsOnTheScreen) {
    open(840, 360);
    const double k = camera.pixels_per_unit();
    const eng::Vec2 origin = camera.centre();
    const float right_edge = (840 - origin.x) / static_cast<float>(k);  // world x of the screen's right edge
    const float left_edge = -origin.x / static_cast<float>(k);
    DrawQuad diamond = rect(0, 0, 0, 0, 1, 1, 1);
    diamond.corners[0] = {right_edge, -1};  // a square on its point, half past the right edge
    diamond.corners[1] = {right_edge + 1, 0};
    diamond.corners[2] = {right_edge, 1};
    diamond.corners[3] = {right_edge - 1, 0};
    struct Case {
        const char* name;
        std::vector<DrawQuad> quads;
        double pixels;
    };
    const Case cases[] = {
        {"inside", {rect(-1, -1, 1, 0.5f, 1, 1, 1)}, 2 * 1.5 * k * k},
        {"band wider than the screen",
         {rect(left_edge - 3, 0.5f, right_edge + 3, 2, 1, 1, 1)},
         840 * 1.5 * k},
        {"turned, half off the screen", {diamond}, 1 * k * k},
        {"overlaps counted twice", {rect(-1, -1, 1, 1, 1, 1, 1), rect(0, 0, 1, 1, 1, 1, 1)}, 5 * k * k},
        {"wholly off the screen", {rect(right_edge + 1, 0, right_edge + 2, 1, 1, 1, 1)}, 0},
    };
    for (const Case& c : cases) {
        renderer->begin(camera, 0, 0, 0);
        for (const DrawQuad& q : c.quads) renderer->submit(q);
        renderer->end();
        EXPECT_NEAR(renderer->pixels_drawn(), c.pixels, 0.5) << c.name;
    }
    renderer->begin(camera, 0, 0, 0);
    renderer->end();
    EXPECT_EQ(renderer->pixels_drawn(), 0) << "a new frame counts afresh";
}

TEST_F(RenderTest, AtlasPagesArePremultipliedAndLoadedOnce) {
    open(640, 360);
    // A 4x2 page: left half opaque red, right half green at alpha 128.
    std::vector<std::uint8_t> page;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            bool left = x < 2;
            std::uint8_t px[4] = {std::uint8_t(left ? 255 : 0), std::uint8_t(left ? 0 : 255), 0,
                                  std::uint8_t(left ? 255 : 128)};
            page.insert(page.end(), px, px + 4);
        }
    fs::path file = fs::temp_directory_path() / "render_test_page.png";
    ASSERT_TRUE(eng::write_png(file.string(), page, 4, 2));
    eng::ImageCollection collection;
    collection.name = "test";
    collection.page_files = {file.string()};
    std::string error;
    ASSERT_TRUE(renderer->load_pages(collection, error)) << error;
    ASSERT_EQ(collection.page_textures.size(), 1u);
    unsigned texture = collection.page_textures[0];
    EXPECT_NE(texture, 0u);
    ASSERT_TRUE(renderer->load_pages(collection, error));
    EXPECT_EQ(collection.page_textures[0], texture);

    renderer->begin(camera, 0, 0, 0);
    DrawQuad q = rect(-4, -2, 4, 2, 1, 1, 1);
    q.texture = texture;
    renderer->submit(q);
    renderer->end();
    read("render_atlas_page.png");
    fs::remove(file);
    expect_near(at(-3, 0), {255, 0, 0}, "opaque texel");
    // Straight alpha blended as premultiplied would come out at full green.
    expect_near(at(3, 0), {0, 128, 0}, "half-transparent texel over black");

    eng::ImageCollection broken;
    broken.name = "broken";
    broken.page_files = {"/nonexistent/page0.png"};
    EXPECT_FALSE(renderer->load_pages(broken, error));
    EXPECT_NE(error.find("/nonexistent/page0.png"), std::string::npos) << error;
    EXPECT_TRUE(broken.page_textures.empty());
}

TEST_F(RenderTest, UpToEightTexturesAreOneDrawCall) {
    open(320, 180);
    const unsigned w = renderer->white_texture(), t = second_white_texture();
    ASSERT_NE(t, 0u);
    const std::vector<unsigned> more = white_textures(8);
    std::vector<unsigned> nine = {w};
    nine.insert(nine.end(), more.begin(), more.end());
    std::vector<unsigned> nine_and_back = nine;
    nine_and_back.push_back(w);

    struct Case {
        const char* name;
        std::vector<unsigned> quads;  // textures
        int draw_calls;
    } cases[] = {
        {"nothing", {}, 0},
        {"one run", {w, w, w}, 1},
        {"texture changes back", {w, t, w}, 1},
        {"two runs", {w, w, t, t}, 1},
        {"no texture is skipped", {w, 0, w}, 1},
        {"nine textures", nine, 2},
        // The ninth began a second call, which the first texture joins on top.
        {"nine textures and the first again", nine_and_back, 2},
    };
    for (const Case& c : cases) {
        renderer->begin(camera, 0, 0, 0);
        for (unsigned texture : c.quads) {
            DrawQuad q = rect(-1, -1, 1, 1, 1, 1, 1);
            q.texture = texture;
            renderer->submit(q);
        }
        renderer->end();
        EXPECT_EQ(renderer->draw_calls(), c.draw_calls) << c.name;
    }

    // More quads than one vertex buffer holds still all get drawn.
    renderer->begin(camera, 0, 0, 0);
    for (int i = 0; i < 40000; ++i)
        renderer->submit(rect(-4.8f + i * 0.00024f, -1, -4.7f + i * 0.00024f, 1, 1, 1, 1));
    renderer->end();
    EXPECT_EQ(renderer->draw_calls(), 3);
    read("render_many_quads.png");
    expect_near(at(-4.75f, 0), {255, 255, 255}, "first quads");
    expect_near(at(4.85f, 0), {255, 255, 255}, "last quads");
}

TEST_F(RenderTest, TextIsRasterisedOncePerChangeAndDrawnInTheQuadColour) {
    open(640, 360);
    eng::TextLabel label;
    label.text = "Hello";
    renderer->prepare_text(label, kFontDir);
    ASSERT_NE(label.texture, 0u) << "font " << kFontDir << "/" << label.font;
    EXPECT_EQ(label.rendered_text, "Hello");
    EXPECT_EQ(label.tex_h, 64);
    EXPECT_GT(label.tex_w, 2 * label.tex_h);
    const std::uint32_t hello = label.text_entry;
    const int hello_w = label.tex_w;
    renderer->prepare_text(label, kFontDir);
    EXPECT_EQ(label.text_entry, hello);

    eng::TextLabel same;
    same.text = "Hello";
    renderer->prepare_text(same, kFontDir);
    EXPECT_EQ(same.text_entry, hello);  // the same words are rasterised once
    EXPECT_EQ(same.u0, label.u0);

    label.text = "Hello, garage!";
    renderer->prepare_text(label, kFontDir);
    EXPECT_NE(label.text_entry, hello);
    EXPECT_GT(label.tex_w, hello_w);
    EXPECT_EQ(label.rendered_text, "Hello, garage!");

    eng::TextLabel two_lines;
    two_lines.text = "Hello\nWorld";
    renderer->prepare_text(two_lines, kFontDir);
    EXPECT_GT(two_lines.tex_h, 2 * 64 - 1);
    EXPECT_LT(two_lines.tex_h, 3 * 64);

    // Drawn like a scene draws a label: one line of 1 world unit, in orange.
    renderer->begin(camera, 0, 0, 0);
    float w = static_cast<float>(label.tex_w) / label.tex_h;
    DrawQuad q = rect(-w / 2, -0.5f, w / 2, 0.5f, 1, 0.5f, 0);
    q.texture = label.texture;
    q.u0 = label.u0, q.v0 = label.v0, q.u1 = label.u1, q.v1 = label.v1;
    renderer->submit(q);
    renderer->end();
    read("render_text.png");
    int ink = 0, off_colour = 0;
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        if (rgba[i] < 32) continue;
        ++ink;
        // Orange at any coverage: green is half of red, blue none.
        if (std::abs(rgba[i + 1] - rgba[i] / 2) > 3 || rgba[i + 2] > 2) ++off_colour;
    }
    EXPECT_GT(ink, 2000);
    EXPECT_EQ(off_colour, 0);
    expect_near(at(-w / 2 - 0.2f, 0), {0, 0, 0}, "left of the text");
}

// Texts share one page: labels of different words are one draw call, each
// shows its own words, and a page that fills up keeps the texts still drawn.
TEST_F(RenderTest, TextsShareOnePageThatMakesRoomForNewOnes) {
    open(640, 360);
    auto prepared = [&](const std::string& words) {
        eng::TextLabel label;
        label.text = words;
        renderer->prepare_text(label, kFontDir);
        return label;
    };
    auto draw = [&](const eng::TextLabel& label, float y) {
        const float w = static_cast<float>(label.tex_w) / label.tex_h;
        DrawQuad q = rect(-w / 2, y - 0.5f, w / 2, y + 0.5f, 1, 1, 1);
        q.texture = label.texture;
        q.u0 = label.u0, q.v0 = label.v0, q.u1 = label.u1, q.v1 = label.v1;
        renderer->submit(q);
    };
    // The ink of one row of the screen, as a string of 0 and 1: what a text looks like there.
    auto ink_row = [&](float y) {
        std::string row;
        eng::Vec2 s = camera.world_to_screen({0, y});
        for (int x = 0; x < size.width; ++x) row += pixel(x, static_cast<int>(s.y)).r > 128 ? '1' : '0';
        return row;
    };

    // The two-line text is put on the page second, and first when the page is made over: it moves.
    const eng::TextLabel top = prepared("Pick a colour!"), bottom = prepared("Now charge\nthe battery!");
    ASSERT_NE(top.texture, 0u);
    EXPECT_EQ(top.texture, bottom.texture);
    renderer->begin(camera, 0, 0, 0);
    draw(top, 1);
    draw(bottom, -1);
    renderer->end();
    EXPECT_EQ(renderer->draw_calls(), 1);
    read("render_text_page.png");
    const std::string top_ink = ink_row(1), bottom_ink = ink_row(-1);
    EXPECT_NE(top_ink.find('1'), std::string::npos);
    EXPECT_NE(top_ink, bottom_ink);

    // Far more words than one page holds, a frame each, after the two labels
    // drawn every frame were queued: they keep their words in every frame, and
    // what the page holds stays bounded.
    const std::size_t textures_before = renderer->texture_count();
    eng::TextLabel kept_top = top, kept_bottom = bottom;
    bool moved = false;
    for (int n = 0; n < 60; ++n) {
        renderer->begin(camera, 0, 0, 0);
        renderer->prepare_text(kept_top, kFontDir);
        renderer->prepare_text(kept_bottom, kFontDir);
        moved = moved || kept_bottom.v0 != bottom.v0;
        draw(kept_top, 1);
        draw(kept_bottom, -1);
        const eng::TextLabel passing = prepared("Tyre number " + std::to_string(n) + " is ready to go");
        EXPECT_EQ(passing.texture, top.texture) << n;
        renderer->end();
        read("render_text_page_after.png");
        ASSERT_EQ(ink_row(1), top_ink) << "frame " << n;
        ASSERT_EQ(ink_row(-1), bottom_ink) << "frame " << n;
    }
    EXPECT_TRUE(moved) << "the page was never made over";
    EXPECT_EQ(renderer->texture_count(), textures_before);

    // A text wider than the page has a texture of its own.
    const eng::TextLabel wide = prepared(std::string(120, 'W'));
    EXPECT_NE(wide.texture, top.texture);
    EXPECT_EQ(wide.u0, 0);
    EXPECT_EQ(wide.u1, 1);
}

TEST_F(RenderTest, MissingFontDrawsNothingAndSaysSoOnce) {
    open(320, 180);
    std::vector<std::string> lines;
    renderer->set_log([&](const std::string& l) { lines.push_back(l); });
    eng::TextLabel label;
    label.text = "Hi";
    label.font = "NoSuchFont.ttf";
    for (int frame = 0; frame < 3; ++frame) renderer->prepare_text(label, kFontDir);
    EXPECT_EQ(label.texture, 0u);
    EXPECT_EQ(label.tex_w, 0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("NoSuchFont.ttf"), std::string::npos) << lines[0];

    eng::TextLabel other;
    other.text = "Other words";
    other.font = "NoSuchFont.ttf";
    renderer->prepare_text(other, kFontDir);
    EXPECT_EQ(other.texture, 0u);
    EXPECT_EQ(lines.size(), 1u);  // the font is known to be missing
}

TEST(WritePng, RefusesPixelsThatDoNotFillTheImage) {
    fs::path file = fs::temp_directory_path() / "render_test_short.png";
    EXPECT_FALSE(eng::write_png(file.string(), std::vector<std::uint8_t>(4 * 3), 2, 2));
    EXPECT_FALSE(eng::write_png(file.string(), {}, 0, 0));
    EXPECT_FALSE(fs::exists(file));
}

// Each quad of a draw call samples its own texture, whichever unit it is bound to.
TEST_F(RenderTest, EachQuadSamplesItsOwnTexture) {
    open(320, 180);
    std::vector<Rgb> colours;
    std::vector<unsigned> textures;
    for (int i = 0; i < 9; ++i) {
        Rgb c{i * 30, 255 - i * 25, i % 2 ? 200 : 40};
        colours.push_back(c);
        textures.push_back(texture_of_colour(static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g),
                                             static_cast<std::uint8_t>(c.b)));
    }
    renderer->begin(camera, 0, 0, 0);
    for (int i = 0; i < 9; ++i) {
        DrawQuad q = rect(-4.5f + i, -1, -3.5f + i, 1, 1, 1, 1);
        q.texture = textures[i];
        renderer->submit(q);
    }
    renderer->end();
    EXPECT_EQ(renderer->draw_calls(), 2);
    read("render_units.png");
    for (int i = 0; i < 9; ++i) expect_near(at(-4 + i, 0), colours[i], ("quad " + std::to_string(i)).c_str());
}

// A quad joins an earlier batch of its texture only past quads it does not
// overlap: the draw calls drop, and what overlaps still draws in order. What
// cannot show (off the screen, wholly transparent) is left out. The batches
// are made full (eight textures each) so that the quads cannot simply share one.
TEST_F(RenderTest, AQuadJoinsAnEarlierRunOnlyPastWhatItDoesNotOverlap) {
    open(320, 180);
    const unsigned w = renderer->white_texture(), t = second_white_texture();
    ASSERT_NE(t, 0u);
    const std::vector<unsigned> fillers = white_textures(7), middle = white_textures(7);
    // Seven small quads in a corner fill the first batch up with w; each quad
    // of t stands for eight quads of eight textures in its place: a full batch of its own.
    auto full_batches = [&](std::vector<DrawQuad> quads) {
        std::vector<DrawQuad> out;
        for (std::size_t i = 0; i < fillers.size(); ++i) {
            DrawQuad f = rect(-4.5f + 0.2f * i, 2.3f, -4.4f + 0.2f * i, 2.5f, 1, 1, 1);
            f.texture = fillers[i];
            out.push_back(f);
        }
        for (const DrawQuad& q : quads) {
            out.push_back(q);
            if (q.texture != t) continue;
            for (unsigned m : middle) {
                out.push_back(q);
                out.back().texture = m;
            }
        }
        return out;
    };

    auto quad = [&](unsigned texture, float x0, float x1, float r, float g, float b) {
        DrawQuad q = rect(x0, -1, x1, 1, r, g, b);
        q.texture = texture;
        return q;
    };
    auto transparent = [](DrawQuad q) {
        q.a = 0;
        return q;
    };
    struct Probe {
        float x;
        Rgb colour;
    };
    struct Case {
        const char* name;
        std::vector<DrawQuad> quads;
        int draw_calls;
        std::vector<Probe> probes;
    } cases[] = {
        {"the third quad lies apart from the second: it joins the first",
         {quad(w, -4, -2, 1, 0, 0), quad(t, -1, 1, 0, 1, 0), quad(w, 2, 4, 0, 0, 1)},
         2,
         {{-3, {255, 0, 0}}, {0, {0, 255, 0}}, {3, {0, 0, 255}}}},
        {"the third quad covers part of the second: it stays on top",
         {quad(w, -4, -2, 1, 0, 0), quad(t, -1, 1, 0, 1, 0), quad(w, 0, 3, 0, 0, 1)},
         3,
         {{-3, {255, 0, 0}}, {-0.5f, {0, 255, 0}}, {0.5f, {0, 0, 255}}}},
        {"the third quad covers the first but not the second: it joins and still covers the first",
         {quad(w, -4, 0, 1, 0, 0), quad(t, 1, 3, 0, 1, 0), quad(w, -2, 0.5f, 0, 0, 1)},
         2,
         {{-3, {255, 0, 0}}, {-1, {0, 0, 255}}, {2, {0, 255, 0}}}},
        {"a quad wholly off the screen draws nothing and parts no run",
         {quad(w, -4, -2, 1, 0, 0), quad(t, 20, 22, 0, 1, 0), quad(w, -3, 0, 0, 0, 1)},
         1,
         {{-3.5f, {255, 0, 0}}, {-1, {0, 0, 255}}}},
        {"a wholly transparent quad over everything draws nothing and parts no run",
         {quad(w, -4, -2, 1, 0, 0), transparent(quad(t, -5, 5, 0, 1, 0)), quad(w, -3, 0, 0, 0, 1)},
         1,
         {{-3.5f, {255, 0, 0}}, {-1, {0, 0, 255}}, {2, {0, 0, 0}}}},
        {"a quad reaching onto the screen by a little still draws",
         {quad(w, -4, -2, 1, 0, 0), quad(t, 4.5f, 22, 0, 1, 0), quad(w, -3, 0, 0, 0, 1)},
         2,
         {{-3.5f, {255, 0, 0}}, {-1, {0, 0, 255}}, {4.7f, {0, 255, 0}}}},
    };
    for (const Case& c : cases) {
        renderer->begin(camera, 0, 0, 0);
        for (const DrawQuad& q : full_batches(c.quads)) renderer->submit(q);
        renderer->end();
        EXPECT_EQ(renderer->draw_calls(), c.draw_calls) << c.name;
        read("render_join.png");
        for (const Probe& p : c.probes) expect_near(at(p.x, 0), p.colour, c.name);
    }
}

// An atlas page damaged after the build (its header sound, its pixels not) is
// found when the scene first draws from it: instead of a scene without its
// pictures, the friendly screen with its way back shows.
TEST_F(RenderTest, ADamagedAtlasPageShowsTheRefusedScreen) {
    open(640, 360);
    fs::path root = fs::temp_directory_path() / ("render_test_damaged_" + std::to_string(::getpid()));
    fs::create_directories(root / "atlas");
    fs::create_directories(root / "fonts");
    fs::path assets(GARAGE_ASSET_DIR);
    fs::copy_file(assets / "atlas" / "test.json", root / "atlas" / "test.json");
    fs::copy_file(assets / "fonts" / "Quicksand-Bold.ttf", root / "fonts" / "Quicksand-Bold.ttf");
    {
        std::ifstream in(assets / "atlas" / "test-0.png", std::ios::binary);
        std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_GT(png.size(), 200u);
        for (std::size_t i = 40; i < png.size(); i += 3) png[i] = static_cast<char>(i * 7);
        std::ofstream(root / "atlas" / "test-0.png", std::ios::binary) << png;
    }
    std::ofstream(root / "start.json")
        << R"({"objects": [{"name": "pic", "sprite": {"image": "test/ball"}}]})";
    eng::Log log;
    log.set_echo(false);
    eng::BehaviourRegistry registry;
    eng::World world(*platform, log, registry, root.string());
    std::string error;
    ASSERT_TRUE(world.load_scene_file((root / "start.json").string(), 0, &error)) << error;
    world.render(*renderer, camera);
    EXPECT_EQ(world.scene_index(), 0) << "found while drawing, shown at the end of the next frame";
    world.frame(eng::fixed_frame_time(1), {});
    EXPECT_EQ(world.scene_index(), eng::World::kRefusedScene);
    EXPECT_NE(world.find("refusedBack"), nullptr);
    EXPECT_TRUE(log.contains("test-0.png")) << "the log names the page";
    // The friendly screen draws no page: it stays, and nothing more is said.
    std::size_t lines = log.lines().size();
    for (int f = 2; f < 5; ++f) {
        world.render(*renderer, camera);
        world.frame(eng::fixed_frame_time(f), {});
    }
    EXPECT_EQ(world.scene_index(), eng::World::kRefusedScene);
    EXPECT_EQ(log.lines().size(), lines);
    fs::remove_all(root);
}

// A layer that hides the whole screen (a full-screen ad) is drawn alone with
// what lies above it: neither the scene nor the layers under it are drawn.
TEST_F(RenderTest, NothingUnderALayerThatHidesTheScreenIsDrawn) {
    struct Fill : eng::ScreenLayer {
        std::optional<eng::Rect> rect;  // none: the whole screen
        bool hides = false;
        bool covers() const override { return false; }
        bool touch(const platform::PointerEvent&, eng::Vec2) override { return false; }
        void draw(eng::ScreenPainter& painter) override {
            painter.fill(rect.value_or(painter.screen()), 1, 0, 0);
        }
        bool hides_screen() const override { return hides; }
    };
    open(320, 180);
    eng::Log log;
    log.set_echo(false);
    eng::BehaviourRegistry registry;
    eng::World world(*platform, log, registry, GARAGE_ASSET_DIR);
    std::string error;
    ASSERT_TRUE(world.load_scene_text(R"({"objects": [{"name": "pic", "sprite": {"image": "test/ball"}}]})",
                                      "start.json", 0, &error))
        << error;
    Fill under, cover, badge;
    badge.rect = eng::Rect{0, 0, 1, 1};
    for (Fill* l : {&under, &cover, &badge}) world.add_screen_layer(*l);
    const double screen = 320.0 * 180.0, k = camera.pixels_per_unit();
    for (bool hides : {false, true}) {
        SCOPED_TRACE(hides ? "hiding" : "not hiding");
        cover.hides = hides;
        world.render(*renderer, camera);
        if (hides)
            EXPECT_NEAR(renderer->pixels_drawn(), screen + k * k, 2) << "the cover and the badge above it";
        else
            EXPECT_GT(renderer->pixels_drawn(), 2 * screen + k * k + 1) << "the scene and every layer";
    }
    for (Fill* l : {&under, &cover, &badge}) world.remove_screen_layer(*l);
}
