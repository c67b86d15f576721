/*
 * Checks how an atlas index in JSON, with its PNG pages, becomes an image collection. Each test
 * gets a fresh scratch folder whose pages really exist at known sizes, writes an index text into
 * it and asks the library for the collection by name. The answer is either a pointer whose pixel
 * rectangles have become texture coordinates, or null with an error text that is searched for the
 * index path and the problem. The index has to be written before the asking: a success is kept and
 * served from memory, while a failure is tried again.
 */
#include "engine/images.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/renderer.hpp"  // write_png

namespace fs = std::filesystem;

namespace {

// A scratch asset folder with an atlas/ inside, removed after each test.
class ImagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's own name is part of the folder name, so different tests of this fixture can
        // run side by side without sharing files.
        root_ =
            fs::temp_directory_path() /
            ("images_test_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that was killed before TearDown may have left files here; a stale index would
        // spoil the tests that expect none.
        fs::remove_all(root_);
        fs::create_directories(root_ / "atlas");
        // The root is the parent of atlas/, not atlas/ itself: the page paths expected below are
        // root, then "/atlas/", then the file name.
        library_.set_root(root_.string());
        // The pages the indexes below name, of the sizes they give.
        for (auto [file, w, h] :
             {std::tuple{"menu-0.png", 256, 128}, {"menu-1.png", 64, 64}, {"a.png", 64, 64}})
            eng::write_png((root_ / "atlas" / file).string(), std::vector<std::uint8_t>(w * h * 4, 255), w,
                           h);
        // The name ends in .png but the contents do not match, so this page passes the check on
        // names and has to be refused for its contents.
        std::ofstream(root_ / "atlas" / "garbage.png") << "no picture at all, just words in a file";
    }
    void TearDown() override { fs::remove_all(root_); }

    void write_index(const std::string& collection, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the library reads it.
        std::ofstream(root_ / "atlas" / (collection + ".json")) << text;
    }
    std::string index_path(const std::string& collection) const {
        return (root_ / "atlas" / (collection + ".json")).string();
    }

    fs::path root_;
    eng::ImageLibrary library_;
};

// Page 0 is not square and page 1 has another size, so dividing by the wrong side or by the wrong
// page's size changes the expected coordinates.
const char* kGoodIndex = R"({
  "collection": "menu",
  "pages": ["menu-0.png", "menu-1.png"],
  "pageSize": [[256, 128], [64, 64]],
  "images": {
    "title": {"page": 0, "x": 4, "y": 8, "w": 100, "h": 50, "width": 0.5, "height": 0.25},
    "dot":   {"page": 1, "x": 0, "y": 0, "w": 64, "h": 64, "width": 0.32, "height": 0.32}
  }
})";

TEST_F(ImagesTest, GoodIndexGivesTextureCoordinatesSizesAndPagePaths) {
    write_index("menu", kGoodIndex);
    std::string error;
    const eng::ImageCollection* menu = library_.collection("menu", error);
    ASSERT_NE(menu, nullptr) << error;
    EXPECT_EQ(menu->name, "menu");
    ASSERT_EQ(menu->page_files.size(), 2u);
    EXPECT_EQ(menu->page_files[0], root_.string() + "/atlas/menu-0.png");
    EXPECT_EQ(menu->page_files[1], root_.string() + "/atlas/menu-1.png");

    const eng::ImageInfo* title = menu->find("title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->name, "title");
    EXPECT_EQ(title->page, 0);
    // The left and top edges are x / page width and y / page height. The far edges use x + w = 4 +
    // 100 = 104 and y + h = 8 + 50 = 58, with no inset of half a pixel.
    EXPECT_FLOAT_EQ(title->u0, 4.0f / 256);
    EXPECT_FLOAT_EQ(title->v0, 8.0f / 128);
    EXPECT_FLOAT_EQ(title->u1, 104.0f / 256);
    EXPECT_FLOAT_EQ(title->v1, 58.0f / 128);
    // These come straight from the index and have nothing to do with the 100 x 50 pixels of the
    // rectangle.
    EXPECT_FLOAT_EQ(title->width, 0.5f);
    EXPECT_FLOAT_EQ(title->height, 0.25f);

    const eng::ImageInfo* dot = menu->find("dot");
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->page, 1);
    EXPECT_FLOAT_EQ(dot->u0, 0.0f);
    // 64 of page 1's 64 pixels give 1.0; measured against page 0 it would be 64 / 256 = 0.25.
    EXPECT_FLOAT_EQ(dot->u1, 1.0f);
    EXPECT_FLOAT_EQ(dot->v1, 1.0f);
    EXPECT_EQ(menu->find("missing"), nullptr);
}

TEST_F(ImagesTest, IndexIsReadOnceAndKept) {
    write_index("menu", kGoodIndex);
    std::string error;
    const eng::ImageCollection* first = library_.collection("menu", error);
    ASSERT_NE(first, nullptr) << error;
    // With the file gone, the second call can only answer from memory. The same pointer must come
    // back, so one taken earlier stays good across repeated requests.
    fs::remove(index_path("menu"));
    EXPECT_EQ(library_.collection("menu", error), first);
    EXPECT_EQ(library_.loaded().size(), 1u);
}

TEST_F(ImagesTest, MissingIndexNamesTheFileAndIsNotRemembered) {
    std::string error;
    EXPECT_EQ(library_.collection("lift", error), nullptr);
    EXPECT_NE(error.find(index_path("lift")), std::string::npos) << error;
    // Built later (say by a rerun of the asset step), it loads.
    write_index("lift", kGoodIndex);
    // Emptied so that a message printed below belongs to the second attempt. The text written says
    // "menu" while the collection is asked for as "lift"; it loads all the same.
    error.clear();
    EXPECT_NE(library_.collection("lift", error), nullptr) << error;
}

TEST_F(ImagesTest, BrokenIndexesAreRefusedWithTheFileAndTheProblem) {
    struct Case {
        const char* what;
        const char* text;
        const char* message;
    };
    // The numbers are picked to break careless arithmetic. 60 + 8 = 68 runs past a 64 pixel page.
    // 2147483000 + 1000 exceeds the largest 32-bit int and would wrap to a negative edge.
    // 4294967296 is 2^32, which cut to 32 bits becomes a harmless looking 0, and
    // -9223372036854775807 cut the same way becomes 1. 1e39 is above the largest float, about
    // 3.4e38. The page size [128, 64] is plausible in itself but differs from the 64 x 64 of
    // a.png.
    const Case cases[] = {
        {"not json", R"({"pages": ["a.png"], )", "broken JSON"},
        {"not an object", R"(["menu-0.png"])", "broken JSON"},
        {"no pages", R"({"pageSize": [], "images": {}})", "missing \"pages\""},
        {"no page sizes", R"({"pages": ["a.png"], "images": {}})", "missing \"pageSize\""},
        {"page sizes short", R"({"pages": ["a.png"], "pageSize": [], "images": {}})", "one [w, h] per page"},
        {"bad page size", R"({"pages": ["a.png"], "pageSize": [[0, 64]], "images": {}})", "page 0"},
        {"no images", R"({"pages": ["a.png"], "pageSize": [[64, 64]]})", "missing \"images\""},
        {"image without w",
         R"({"pages": ["a.png"], "pageSize": [[64, 64]],
             "images": {"dot": {"page": 0, "x": 0, "y": 0, "h": 8, "width": 1, "height": 1}}})",
         "image \"dot\": missing \"w\""},
        {"width as text",
         R"({"pages": ["a.png"], "pageSize": [[64, 64]],
             "images": {"dot": {"page": 0, "x": 0, "y": 0, "w": 8, "h": 8, "width": "1", "height": 1}}})",
         "image \"dot\": \"width\" has the wrong type"},
        {"page out of range",
         R"({"pages": ["a.png"], "pageSize": [[64, 64]],
             "images": {"dot": {"page": 1, "x": 0, "y": 0, "w": 8, "h": 8, "width": 1, "height": 1}}})",
         "page 1 does not exist"},
        {"rectangle off the page",
         R"({"pages": ["a.png"], "pageSize": [[64, 64]],
             "images": {"dot": {"page": 0, "x": 60, "y": 0, "w": 8, "h": 8, "width": 1, "height": 1}}})",
         "not inside page 0"},
        // Numbers that would wrap or overflow, and sizes beyond any page or screen.
        {"x near the largest int",
         R"({"pages": ["a.png"], "pageSize": [[64, 64]],
             "images": {"dot": {"page": 0, "x": 2147483000, "y": 0, "w": 1000, "h": 8, "width": 1, "height": 1}}})",
         "image \"dot\": \"x\" is beyond any page"},
        {"x beyond 32 bits",
         R"({"pages": ["a.png"], "pageSize": [[64, 64]],
             "images": {"dot": {"page": 0, "x": 4294967296, "y": 0, "w": 8, "h": 8, "width": 1, "height": 1}}})",
         "image \"dot\": \"x\" is beyond any page"},
        {"w below zero wide",
         R"({"pages": ["a.png"], "pageSize": [[64, 64]],
             "images": {"dot": {"page": 0, "x": 0, "y": 0, "w": -9223372036854775807, "h": 8, "width": 1, "height": 1}}})",
         "image \"dot\": \"w\" is beyond any page"},
        {"width beyond a float",
         R"({"pages": ["a.png"], "pageSize": [[64, 64]],
             "images": {"dot": {"page": 0, "x": 0, "y": 0, "w": 8, "h": 8, "width": 1e39, "height": 1}}})",
         "\"width\" and \"height\" must be above 0 and at most 1000"},
        {"page size far beyond the page", R"({"pages": ["a.png"], "pageSize": [[65536, 64]], "images": {}})",
         "page 0: \"pageSize\" is not [w, h] in pixels, each 1 to 16384"},
        {"page size not the page's", R"({"pages": ["a.png"], "pageSize": [[128, 64]], "images": {}})",
         "page 0 (" /* path */},
        {"page out of the folder",
         R"({"pages": ["../../../../etc/passwd"], "pageSize": [[64, 64]], "images": {}})",
         "page 0 is not the name of a PNG file in the atlas folder"},
        {"page a device", R"({"pages": ["/dev/zero"], "pageSize": [[64, 64]], "images": {}})",
         "page 0 is not the name of a PNG file in the atlas folder"},
        {"page no file", R"({"pages": ["gone.png"], "pageSize": [[64, 64]], "images": {}})",
         "gone.png) is no file"},
        {"page not a PNG", R"({"pages": ["broken.json"], "pageSize": [[64, 64]], "images": {}})",
         "not the name of a PNG file"},
        {"page of words", R"({"pages": ["garbage.png"], "pageSize": [[64, 64]], "images": {}})",
         "garbage.png) is not a PNG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new library for each case, so nothing an earlier case left in memory can decide this
        // one.
        eng::ImageLibrary library;
        library.set_root(root_.string());
        // The index is itself the file broken.json, so the case that lists it as a page names a
        // file that exists: it is refused for its name, not for being absent.
        write_index("broken", c.text);
        std::string error;
        EXPECT_EQ(library.collection("broken", error), nullptr);
        EXPECT_NE(error.find(index_path("broken")), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

}  // namespace
