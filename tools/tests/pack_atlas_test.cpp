/*
 * Runs the PACK_ATLAS program on folders of small SVG files and checks the PNG pages and the JSON
 * index it writes. A test fills art/<collection>, packs it into the shared out folder, then reads
 * the index to learn where each image went and, where pixels matter, loads the page to look at
 * them. The index and the pages are checked against each other, so a change to the layout of
 * either shows up here. Failing runs are checked by their exit status, their message and, in most
 * cases, the absence of an index.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include "stb_image.h"
#include "tool_test_support.hpp"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// An SVG of w x h user units filled with one colour.
std::string filled_svg(int w, int h, const std::string& fill, double opacity = 1) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) + "\" height=\"" +
           std::to_string(h) + "\" viewBox=\"0 0 " + std::to_string(w) + " " + std::to_string(h) +
           "\"><rect width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\" fill=\"" +
           fill + "\" fill-opacity=\"" + std::to_string(opacity) + "\"/></svg>";
}

struct Page {
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
    // Rows are stored top to bottom with 4 bytes a pixel. There is no range check, so x and y must
    // lie on the page, and the pointer lasts no longer than this Page.
    const unsigned char* at(int x, int y) const { return &rgba[(size_t(y) * w + x) * 4]; }
};

class PackAtlasTest : public tool_test::ToolTest {
protected:
    fs::path art(const std::string& collection) const { return dir() / "art" / collection; }
    fs::path out() const { return dir() / "out"; }

    // Options go before the two folders. Packing the same collection twice in one test writes over
    // the same out folder, which the stale page test relies on.
    int pack(const std::string& collection, std::string& output, std::vector<std::string> extra = {}) {
        std::vector<std::string> argv = {PACK_ATLAS, "--rsvg", RSVG_CONVERT};
        argv.insert(argv.end(), extra.begin(), extra.end());
        argv.push_back(art(collection).string());
        argv.push_back(out().string());
        return run(argv, output);
    }
    json index(const std::string& collection) const {
        return json::parse(tool_test::read_text(out() / "atlas" / (collection + ".json")));
    }
    Page page(const std::string& file) const {
        Page p;
        int channels = 0;
        // The final 4 asks for RGBA whatever the PNG holds, so the size sum below does not depend
        // on channels. If loading fails, data is null and rgba stays empty; freeing null does
        // nothing.
        unsigned char* data = stbi_load((out() / "atlas" / file).string().c_str(), &p.w, &p.h, &channels, 4);
        if (data) p.rgba.assign(data, data + size_t(p.w) * p.h * 4);
        stbi_image_free(data);
        return p;
    }
};

TEST_F(PackAtlasTest, PacksEveryImageOnItsPageApartAndWithItsWorldSize) {
    tool_test::write_text(art("menu") / "backdrop.svg", filled_svg(300, 200, "#336699"));
    tool_test::write_text(art("menu") / "title.svg", filled_svg(100, 50, "#ff8800"));
    tool_test::write_text(art("menu") / "dot.svg", filled_svg(40, 40, "#22aa22"));
    tool_test::write_text(art("menu") / "odd.svg", filled_svg(33, 77, "#aa22aa"));
    // A file that is not an SVG must be passed over without an error; the count of images below
    // would show it if it were packed.
    tool_test::write_text(art("menu") / "notes.txt", "not an image");
    std::string output;
    ASSERT_EQ(pack("menu", output), 0) << output;

    const json atlas = index("menu");
    EXPECT_EQ(atlas["collection"], "menu");
    ASSERT_EQ(atlas["pages"].size(), 1u);
    EXPECT_EQ(atlas["pages"][0], "menu-0.png");
    const Page png = page("menu-0.png");
    EXPECT_EQ(atlas["pageSize"][0], json::array({png.w, png.h}));

    struct Expected {
        const char* name;
        int w, h;              // pixels: 200 per unit, backdrops 100
        double width, height;  // world units
    };
    // One world unit is 100 SVG units. The title is 100 units wide, so it is 1.0 wide in the world
    // and 200 px on the page, while the backdrop's 300 units become 3.0 and 300 px.
    const Expected expected[] = {
        {"backdrop", 300, 200, 3.0, 2.0},
        {"title", 200, 100, 1.0, 0.5},
        {"dot", 80, 80, 0.4, 0.4},
        {"odd", 66, 154, 0.33, 0.77},
    };
    // This must stop the test on a mismatch, and it also catches extra images, which the loop over
    // the expected names would not notice.
    ASSERT_EQ(atlas["images"].size(), std::size(expected));
    struct Rect {
        int x0, y0, x1, y1;
    };
    std::vector<Rect> padded;
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        ASSERT_TRUE(atlas["images"].contains(e.name));
        const json& image = atlas["images"][e.name];
        EXPECT_EQ(image["page"], 0);
        EXPECT_EQ(image["w"], e.w);
        EXPECT_EQ(image["h"], e.h);
        EXPECT_NEAR(image["width"].get<double>(), e.width, 1e-9);
        EXPECT_NEAR(image["height"].get<double>(), e.height, 1e-9);
        const int x = image["x"], y = image["y"];
        // The 2 px border must stay on the page too.
        EXPECT_GE(x, 2);
        EXPECT_GE(y, 2);
        EXPECT_LE(x + e.w + 2, png.w);
        EXPECT_LE(y + e.h + 2, png.h);
        // Each rectangle is grown by its border, since borders that overlapped would spoil each
        // other's repeated edge pixels. The far edges are exclusive: a 200 px image at x 2 covers
        // 0 to 204.
        padded.push_back({x - 2, y - 2, x + e.w + 2, y + e.h + 2});
    }
    for (size_t a = 0; a < padded.size(); ++a)
        for (size_t b = a + 1; b < padded.size(); ++b) {
            // Two rectangles are apart if one ends at or before the start of the other on either
            // axis. Touching is allowed because the far edge is exclusive: 0 to 204 and 204 to 288
            // share no pixel.
            const bool apart = padded[a].x1 <= padded[b].x0 || padded[b].x1 <= padded[a].x0 ||
                               padded[a].y1 <= padded[b].y0 || padded[b].y1 <= padded[a].y0;
            EXPECT_TRUE(apart) << expected[a].name << " overlaps " << expected[b].name;
        }
}

// The index tells what each image really paints: a full one all of itself, a
// mark in one corner only that corner, an empty one nothing.
TEST_F(PackAtlasTest, TheIndexGivesTheBoxOfThePixelsThatShow) {
    tool_test::write_text(art("marks") / "full.svg", filled_svg(100, 50, "#ff8800"));
    tool_test::write_text(art("marks") / "corner.svg",
                          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\" "
                          "viewBox=\"0 0 100 100\"><rect x=\"50\" y=\"0\" width=\"50\" height=\"25\" "
                          "fill=\"#22aa22\"/></svg>");
    // With opacity 0 the rectangle is there but paints nothing, so the box has to come from the
    // rendered pixels and not from the shapes in the SVG.
    tool_test::write_text(art("marks") / "empty.svg", filled_svg(40, 40, "#22aa22", 0));
    std::string output;
    ASSERT_EQ(pack("marks", output), 0) << output;
    const json images = index("marks")["images"];
    struct Expected {
        const char* name;
        double left, bottom, right, top;  // world units from the centre, y up
    };
    // The corner mark is worked out from the centre at 50,50 with 100 units to a world unit. Its x
    // of 50 to 100 gives 0 to 0.5, and its y of 0 to 25, counted downwards, gives a top of 0.5 and
    // a bottom of 0.25.
    const Expected expected[] = {
        {"full", -0.5, -0.25, 0.5, 0.25},
        {"corner", 0, 0.25, 0.5, 0.5},  // the upper right: x 50..100, y 0..25 of 100
        {"empty", 0, 0, 0, 0},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        // The order is left, bottom, right, top. An image that shows nothing still has four
        // numbers, all zero, so a reader of the index needs no special case for a missing box.
        const json& box = images[e.name]["opaque"];
        ASSERT_EQ(box.size(), 4u);
        EXPECT_NEAR(box[0].get<double>(), e.left, 1e-9);
        EXPECT_NEAR(box[1].get<double>(), e.bottom, 1e-9);
        EXPECT_NEAR(box[2].get<double>(), e.right, 1e-9);
        EXPECT_NEAR(box[3].get<double>(), e.top, 1e-9);
    }
}

TEST_F(PackAtlasTest, BorderRepeatsEdgePixelsAndColoursStayStraight) {
    tool_test::write_text(art("shared") / "red.svg", filled_svg(20, 10, "#ff0000"));
    tool_test::write_text(art("shared") / "glass.svg", filled_svg(20, 10, "#0000ff", 0.5));
    std::string output;
    ASSERT_EQ(pack("shared", output), 0) << output;
    const json atlas = index("shared");
    const Page png = page("shared-0.png");
    // A page that failed to load has no pixels, and at() would then index an empty vector, so the
    // test stops here.
    ASSERT_GT(png.w, 0);

    const json& red = atlas["images"]["red"];
    const int x = red["x"], y = red["y"], w = red["w"], h = red["h"];
    // Corners of the border, the middle of each side's border, and the image itself.
    const int points[][2] = {{x - 2, y - 2},
                             {x + w + 1, y + h + 1},
                             {x + w / 2, y - 1},
                             {x - 1, y + h / 2},
                             {x + w / 2, y + h / 2}};
    // The border is 2 px wide, so x - 2 and x + w + 1 are its outermost columns. All five points
    // must be the same opaque red as the image, corners included.
    for (const auto& p : points) {
        const unsigned char* px = png.at(p[0], p[1]);
        EXPECT_EQ(int(px[0]), 255) << p[0] << "," << p[1];
        EXPECT_EQ(int(px[1]), 0);
        EXPECT_EQ(int(px[3]), 255);
    }
    // Half-transparent blue is stored as full blue with half alpha, not premultiplied.
    const json& glass = atlas["images"]["glass"];
    // Five pixels in from the corner is well inside the 40 x 20 px image, clear of its edges.
    // Premultiplied colour would give a blue of about 128 here instead of 255.
    const unsigned char* px = png.at(int(glass["x"]) + 5, int(glass["y"]) + 5);
    EXPECT_EQ(int(px[2]), 255);
    EXPECT_NEAR(int(px[3]), 128, 2);
}

TEST_F(PackAtlasTest, FullPagesSpillOntoMorePagesAndStalePagesGo) {
    for (const char* name : {"a", "b", "c", "d"})
        tool_test::write_text(art("many") / (std::string(name) + ".svg"), filled_svg(100, 100, "#123456"));
    std::string output;
    // 200 px images with their border: one fits on a 256 px page.
    ASSERT_EQ(pack("many", output, {"--max-page", "256"}), 0) << output;
    json atlas = index("many");
    // With its border an image takes 204 px, so a second one cannot go beside or below it within
    // 256 px. Four images therefore need four pages.
    ASSERT_EQ(atlas["pages"].size(), 4u);
    std::set<int> pages_used;
    for (const auto& [name, image] : atlas["images"].items()) pages_used.insert(image["page"].get<int>());
    EXPECT_EQ(pages_used.size(), 4u);
    for (size_t p = 0; p < 4; ++p) {
        const Page png = page(atlas["pages"][p]);
        EXPECT_LE(png.w, 256);
        EXPECT_LE(png.h, 256);
        // The pageSize list runs parallel to the pages list, so entry p of one describes entry p
        // of the other.
        EXPECT_EQ(atlas["pageSize"][p], json::array({png.w, png.h}));
    }

    // The second run has no page limit and goes to the same folder. All four images now fit on one
    // page, and the three pages left from the first run must be removed, or they would stay beside
    // an index that does not list them.
    ASSERT_EQ(pack("many", output), 0) << output;
    atlas = index("many");
    EXPECT_EQ(atlas["pages"].size(), 1u);
    EXPECT_TRUE(fs::exists(out() / "atlas" / "many-0.png"));
    for (const char* stale : {"many-1.png", "many-2.png", "many-3.png"})
        EXPECT_FALSE(fs::exists(out() / "atlas" / stale)) << stale;
}

// Over more than one page, the first holds the largest images and the later
// ones the smaller: what is drawn underneath shares a page, what sits on top another.
TEST_F(PackAtlasTest, ThePagesTakeTheLargestImagesFirst) {
    for (const char* name : {"a_dot", "big1", "big2", "c_dot", "d_dot", "e_dot"})
        tool_test::write_text(art("two") / (std::string(name) + ".svg"),
                              filled_svg(name[0] == 'b' ? 100 : 10, name[0] == 'b' ? 100 : 10, "#123456"));
    std::string output;
    // One 200 px image with its border per 256 px page; the dots would fit beside either.
    ASSERT_EQ(pack("two", output, {"--max-page", "256"}), 0) << output;
    const json atlas = index("two");
    ASSERT_EQ(atlas["pages"].size(), 2u);
    // The starting values lie beyond any area in this test, so the first image seen on each page
    // replaces them.
    int smallest_on_first = 1 << 30, largest_on_second = 0;
    for (const auto& [name, image] : atlas["images"].items()) {
        const int area = image["w"].get<int>() * image["h"].get<int>();
        if (image["page"] == 0)
            smallest_on_first = std::min(smallest_on_first, area);
        else
            largest_on_second = std::max(largest_on_second, area);
    }
    // The big images have an area of 40000 px and the dots 400. Equal is allowed because big2
    // lands on the second page with the same area as big1. A dot on the first page, as name order
    // would give with a_dot, makes this 400 against 40000 and fails.
    EXPECT_GE(smallest_on_first, largest_on_second) << atlas.dump();
}

TEST_F(PackAtlasTest, ImageTooBigForAPageAtFullDetailIsMadeAtHalf) {
    tool_test::write_text(art("menu") / "loading_bg.svg", filled_svg(200, 100, "#3366cc"));
    std::string output;
    // At full detail the image is 400 x 200 px, over the 300 px limit. At half it is 200 x 100 px
    // and fits with its border, and its world width must stay 2.0 because that follows the SVG's
    // size, not the pixels.
    ASSERT_EQ(pack("menu", output, {"--max-page", "300"}), 0) << output;
    const json atlas = index("menu");
    const json& image = atlas["images"]["loading_bg"];
    EXPECT_EQ(image["w"], 200);
    EXPECT_NEAR(image["width"].get<double>(), 2.0, 1e-9);
}

// A borrowed image is packed from the other folder's SVG under its own name,
// beside the collection's own; the other folder is left as it is.
TEST_F(PackAtlasTest, BorrowedImagesArePackedWithTheCollectionsOwn) {
    tool_test::write_text(art("paint") / "car.svg", filled_svg(100, 50, "#ff0000"));
    tool_test::write_text(art("tyres") / "old_tyre.svg", filled_svg(40, 40, "#202020"));
    tool_test::write_text(art("tyres") / "new_tyre.svg", filled_svg(40, 40, "#808080"));
    // The list also tries what the reader has to skip: a comment line, an empty line, leading
    // spaces and a comment after the name.
    tool_test::write_text(art("paint") / "borrowed.list", "# the wheels\n\n  tyres/old_tyre  # on the car\n");
    std::string output;
    ASSERT_EQ(pack("paint", output), 0) << output;
    const json atlas = index("paint");
    // Two images means car and old_tyre. The other tyre was not listed and must not come along
    // with its neighbour.
    ASSERT_EQ(atlas["images"].size(), 2u) << atlas.dump();
    const json& tyre = atlas["images"]["old_tyre"];
    EXPECT_EQ(tyre["w"], 80);
    EXPECT_NEAR(tyre["width"].get<double>(), 0.4, 1e-9);
    const Page png = page("paint-0.png");
    // The tyre is 80 px square, so an offset of 40 is its middle, and 0x20 is the red of its own
    // fill, which tells it from the car and from new_tyre.
    const unsigned char* pixel = png.at(tyre["x"].get<int>() + 40, tyre["y"].get<int>() + 40);
    EXPECT_EQ(pixel[0], 0x20);
    EXPECT_EQ(pixel[3], 255);
    EXPECT_FALSE(fs::exists(out() / "atlas" / "tyres.json"));
}

TEST_F(PackAtlasTest, ABorrowedListLineThatNamesNoSiblingImageStopsThePacking) {
    tool_test::write_text(art("paint") / "car.svg", filled_svg(10, 10, "#ff0000"));
    tool_test::write_text(art("tyres") / "car.svg", filled_svg(10, 10, "#00ff00"));
    // art() just joins names, so this puts the file in the art folder itself, beside the
    // collections and inside none of them.
    tool_test::write_text(art("secret.svg"), filled_svg(10, 10, "#0000ff"));
    struct Case {
        const char* line;
        const char* said;
    } cases[] = {
        {"tyres/old_tyre", "does not exist"},     {"tyres", "is not collection/image"},
        {"../secret", "is not collection/image"}, {"tyres/../../secret", "is not collection/image"},
        {"paint/car", "this collection's own"},   {"tyres/car", "has an image \"car\" already"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        tool_test::write_text(art("paint") / "borrowed.list", std::string(c.line) + "\n");
        std::string output;
        EXPECT_NE(pack("paint", output), 0);
        EXPECT_NE(output.find(c.said), std::string::npos) << output;
        EXPECT_NE(output.find("borrowed.list:1"), std::string::npos) << output;
        EXPECT_FALSE(fs::exists(out() / "atlas" / "paint.json"));
    }
}

TEST_F(PackAtlasTest, FailuresNameTheFileAndWriteNoIndex) {
    tool_test::write_text(art("broken") / "good.svg", filled_svg(10, 10, "#000000"));
    // The tag is never closed, so this cannot be rendered. The good image beside it must not lead
    // to an index that lists half the collection.
    tool_test::write_text(art("broken") / "oops.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"");
    std::string output;
    EXPECT_NE(pack("broken", output), 0);
    EXPECT_NE(output.find((art("broken") / "oops.svg").string()), std::string::npos) << output;
    EXPECT_FALSE(fs::exists(out() / "atlas" / "broken.json"));

    // The wall is 800 px wide at full detail and still 400 px at half, so halving does not bring
    // it under 300 and the tool has to give up.
    tool_test::write_text(art("huge") / "wall.svg", filled_svg(400, 10, "#000000"));
    EXPECT_NE(pack("huge", output, {"--max-page", "300"}), 0);
    EXPECT_NE(output.find("wall.svg"), std::string::npos) << output;

    // No test file was written under this name, so its folder does not exist.
    EXPECT_NE(pack("missing", output), 0);
    EXPECT_NE(output.find("not a folder"), std::string::npos) << output;
}

}  // namespace
