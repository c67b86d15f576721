#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/core/scene_table.hpp"
#include "harness.hpp"

namespace game::testing {
namespace {

namespace fs = std::filesystem;

// Every scene file that exists loads as it is.
TEST(SceneFiles, EverySceneLoads) {
    for (const SceneEntry& s : kScenes) {
        if (s.content.empty()) continue;
        Harness h(s.index);
        EXPECT_TRUE(h.loaded) << s.content;
    }
}

// The game's asset folder holds the game only: every scene file in it is a
// scene of the table, and the engine's test scene (its own folder) is not there.
TEST(SceneFiles, TheShippedAssetsHoldOnlyTheGame) {
    fs::path assets(GARAGE_ASSET_DIR);
    for (const auto& entry : fs::directory_iterator(assets / "scenes")) {
        if (entry.path().extension() != ".json") continue;
        bool in_table = false;
        for (const SceneEntry& s : kScenes) in_table = in_table || entry.path().filename() == s.content;
        EXPECT_TRUE(in_table) << entry.path() << " is no scene of the game";
    }
    EXPECT_FALSE(fs::exists(assets / "atlas" / "test.json"));
    EXPECT_TRUE(fs::exists(assets / "atlas" / "menu.json"));
}

// A scene file without an object its script looks up is refused at load,
// naming the object and the script; the scene that was playing stays.
TEST(SceneFiles, ASceneWithoutAnObjectItsScriptNeedsIsRefused) {
    struct Case {
        const char* file;
        const char* line;  // the line left out holds this
        const char* message;
    };
    const Case cases[] = {
        {"lift.json", "{\"name\": \"truckSound\"",
         "lift.json: object \"truckSound\": the script LiftCar needs it, the scene lacks it"},
        {"lift.json", "{\"piece\": \"next_button\"}",
         "lift.json: object \"nextButton\": the script LiftCar needs it, the scene lacks it"},
        {"main_menu.json", "{\"name\": \"titleArrival\"",
         "main_menu.json: object \"titleArrival\": the script MainMenu needs it, the scene lacks it"},
        {"tyre_choice.json", "{\"name\": \"default_tyre2\"",
         "tyre_choice.json: object \"default_tyre2\": the script ChooseTyre needs it, the scene lacks it"},
        {"tyre_choice.json", "{\"piece\": \"next_button\"",
         "tyre_choice.json: object \"nextButton\": the script ChooseTyre needs it, the scene lacks it"},
        // destroyed on purpose half-way through, but there when the scene loads
        {"paint.json", "{\"name\": \"paintPipe\"",
         "paint.json: object \"paintPipe\": the script PaintCar needs it, the scene lacks it"},
        {"paint.json", "{\"name\": \"blue_paint\"",
         "paint.json: object \"blue_paint\": the script PaintCar needs it, the scene lacks it"},
        {"paint.json", "{\"piece\": \"hand\", \"suffix\": \"3\"",
         "paint.json: object \"indication3\": the script PaintCar needs it, the scene lacks it"},
        {"end.json", "{\"name\": \"character\"",
         "end.json: object \"character\": the script End needs it, the scene lacks it"},
        {"main_menu.json", "{\"name\": \"BodyImage\"",
         "main_menu.json: object \"BodyImage\": the script NativeAdPanel needs it, the scene lacks it"},
    };
    fs::path dir = fs::temp_directory_path() / ("garage-scene-files-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path scenes = fs::path(GARAGE_ASSET_DIR) / "scenes";
    fs::copy(scenes / "pieces", dir / "pieces",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    for (const Case& c : cases) {
        std::ifstream in(scenes / c.file);
        std::ostringstream kept;
        int left_out = 0;
        for (std::string line; std::getline(in, line);) {
            if (line.find(c.line) != std::string::npos)
                ++left_out;
            else
                kept << line << "\n";
        }
        ASSERT_EQ(left_out, 1) << c.file << " has no single line with " << c.line;
        std::ofstream(dir / c.file) << kept.str();

        Harness h(kMainMenu);
        std::string error;
        EXPECT_FALSE(h.world->load_scene_file((dir / c.file).string(), kLiftCar, &error));
        EXPECT_EQ(error, c.message);
        EXPECT_EQ(h.world->scene_index(), kMainMenu) << "the menu stays";
    }
    fs::remove_all(dir);
}

// The objects a native ad panel fills may be named in the content: a name the
// scene lacks, a field the panel does not have or a name that is no text is
// refused at load, not found missing when the first ad comes.
TEST(SceneFiles, ANativeAdPanelNamingWhatTheSceneLacksIsRefused) {
    struct Case {
        const char* panel;  // in the place of "NativeAdPanel" in the menu's scene file
        const char* message;
    };
    const Case cases[] = {
        {R"({"type": "NativeAdPanel", "adIcon": "adIcn"})",
         "main_menu.json: object \"adIcn\": the script NativeAdPanel needs it, the scene lacks it"},
        {R"({"type": "NativeAdPanel", "adIcons": "adIcon"})",
         "main_menu.json: object \"NativeAd\": behaviour \"NativeAdPanel\": unknown field \"adIcons\""},
        {R"({"type": "NativeAdPanel", "adIcon": 3})",
         "main_menu.json: object \"NativeAd\": behaviour \"NativeAdPanel\": \"adIcon\" must be the name of "
         "an "
         "object"},
        {R"({"type": "NativeAdPanel", "adHeadline": "adAdvertiser", "adAdvertiser": "adHeadline"})", ""},
    };
    fs::path dir = fs::temp_directory_path() / ("garage-native-panel-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path scenes = fs::path(GARAGE_ASSET_DIR) / "scenes";
    fs::copy(scenes / "pieces", dir / "pieces",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    std::ifstream in(scenes / "main_menu.json");
    std::string menu((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string plain = "\"behaviours\": [\"NativeAdPanel\"]";
    ASSERT_NE(menu.find(plain), std::string::npos);
    for (const Case& c : cases) {
        std::string changed = menu;
        changed.replace(changed.find(plain), plain.size(), "\"behaviours\": [" + std::string(c.panel) + "]");
        std::ofstream(dir / "main_menu.json") << changed;
        Harness h(kLiftCar);
        std::string error;
        EXPECT_EQ(h.world->load_scene_file((dir / "main_menu.json").string(), kMainMenu, &error),
                  std::string(c.message).empty());
        EXPECT_EQ(error, c.message);
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace game::testing
