// Reading a scene file only reads: a file refused anywhere in it has loaded
// no sound and built nothing, and the sounds of a scene that is read whole are
// loaded as it is built.
#include "engine/content.hpp"
#include "world_fixture.hpp"

namespace eng::testing {
namespace {

TEST_F(WorldTest, ARefusedFileLoadsNoSoundAndASoundFileIsLoadedAsTheSceneIsBuilt) {
    const std::size_t before = platform_->audio().sound_count();
    struct Case {
        const char* second;  // the object after one with a sound
        bool refused;
    };
    const Case cases[] = {
        {R"({"name": "b", "sprite": {"image": "test/nothing"}})", true},  // a missing image
        {R"({"name": "a"})", true},                                       // a second "a"
        {R"({"name": "b"})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.second);
        const std::string scene =
            std::string(R"({"objects": [{"name": "a", "audio": {"sound": "hum"}}, )") + c.second + "]}";
        SceneContent content;
        std::string error;
        EXPECT_EQ(read_scene_text(scene, "s.json", *world, content, error), !c.refused) << error;
        EXPECT_EQ(platform_->audio().sound_count(), before) << "reading loads nothing";
        if (c.refused) {
            EXPECT_NE(load(scene), "");
            EXPECT_EQ(platform_->audio().sound_count(), before);
            EXPECT_EQ(world->find("a"), nullptr);
        } else {
            EXPECT_EQ(load(scene), "");
            EXPECT_EQ(platform_->audio().sound_count(), before + 1);
            ASSERT_NE(world->find("a"), nullptr);
            EXPECT_NE(world->find("a")->audio->id, platform::kNoSound);
        }
    }
}

}  // namespace
}  // namespace eng::testing
