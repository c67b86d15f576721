// Scene files written carelessly or with ill intent: each is refused with a
// named error, and the values that are accepted are harmless however extreme.
#include <algorithm>
#include <cstdio>
#include <iterator>

#include "engine/content.hpp"
#include "engine/random.hpp"
#include "world_fixture.hpp"

namespace eng::testing {
namespace {

// The start scene of the run-time refusal test; finding its object "script" tells whether this
// scene or another one is up.
const char* kOneRecorderScene = R"({"objects": [{"name": "script", "behaviours": ["Recorder"]}]})";

// Splices the fields in after the name and a comma, so they must not be empty, or the comma would
// leave the JSON invalid. The object is called "a" in each such scene, which is the name the
// errors quote.
std::string object_with(const std::string& fields) {
    return R"({"objects": [{"name": "a", )" + fields + "}]}";
}

// A scene of n objects, each with the given fields.
std::string objects_with(int n, const std::string& fields) {
    // The objects are named o0 to o(n-1), all different because a scene refuses a second object of
    // the same name. Counting from zero also means the first object past a limit carries the limit
    // in its name: with 1025 objects and a limit of 1024 the error names o1024.
    std::string s = R"({"objects": [)";
    for (int i = 0; i < n; ++i)
        s += std::string(i ? "," : "") + R"({"name": "o)" + std::to_string(i) + "\"" +
             (fields.empty() ? "" : ", " + fields) + "}";
    return s + "]}";
}

// Repeats one existing image, so a list that is refused is refused for its length and not for a
// missing picture.
std::string frame_list(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += std::string(i ? ", " : "") + "\"frame1\"";
    return s;
}

// The first loop opens every level and the second closes them all, leaving the innermost list of
// children empty. Each level opens an object and an array inside the two brackets of the scene
// itself, so 30 levels nest 62 deep and pass the limit of 64, while 40 nest 82 deep and do not.
std::string nested_children(int depth) {
    std::string s = R"({"objects": [)";
    for (int i = 0; i < depth; ++i) s += R"({"name": "d)" + std::to_string(i) + R"(", "children": [)";
    for (int i = 0; i < depth; ++i) s += "]}";
    return s + "]}";
}

// Each case breaks one rule and must be refused with an error that says which. The second half
// loads content at or just under the same limits, so a check that is too strict fails here as well
// as one that is too loose.
TEST_F(WorldTest, OutOfBoundsContentIsRefusedWithANamedError) {
    struct Case {
        std::string json;
        // A piece of the expected error, looked for anywhere in it, so the file name and other
        // context around it may vary.
        const char* message;
    };
    // Both openings stop inside an unfinished object, after a comma: a case adds the last field
    // and the closing brace itself.
    const std::string frames = R"("sprite": {"image": "test/frame1"}, "animator": {"frames": ["frame1"], )";
    const std::string stars = R"("particles": {"image": "test/frame1", )";
    // Many values sit just past a limit: 513 objects with two behaviours each pass 1024 at o512,
    // since o0 to o511 use up exactly 1024. Whole numbers such as 4294967297 would turn into 1 if
    // cut to 32 bits, so they have to be compared before they are narrowed. The text with the NUL
    // is built with an explicit length, because a plain C string would end at the NUL and lose the
    // part after it.
    const Case cases[] = {
        {object_with(R"("audio": {"sound": ")" + std::string(252, 'A') + "\"}"),
         "\"sound\" is longer than 128"},
        {R"({"objects": [{"name": ")" + std::string(1'000'000, 'n') + "\"}]}",
         "a text of 1000000 characters"},
        {object_with(R"("tag": ")" + std::string(200, 't') + "\""), "\"tag\" is longer than 128"},
        {object_with(frames + R"("fps": 1e9})"), "\"fps\" must be between 0 and 240"},
        {object_with(stars + R"("rate": 1e20})"), "\"rate\" must be between 0 and 10000"},
        {object_with(stars + R"("burst": -5})"), "\"burst\" must be between 0 and 4096"},
        {object_with(stars + R"("maxParticles": 4294967297})"),
         "\"maxParticles\" must be between 1 and 4096"},
        {object_with(R"("sprite": {"image": "test/frame1", "order": 4294967296})"),
         "\"order\" must be between"},
        {object_with(R"("sprite": {"image": "test/frame1", "order": -9223372036854775808})"),
         "\"order\" must be between"},
        {object_with(R"("position": [1e39, 0])"), "\"position\" must be between"},
        {object_with(R"("rotation": -1e300)"), "\"rotation\" must be between"},
        {object_with(R"("position": [1e999, 0])"), "not valid JSON (number overflow parsing '1e999')"},
        {object_with(R"("audio": {"sound": "click", "volume": 1e30})"), "\"volume\" must be between 0 and 4"},
        {R"({"objects": [{"name": "a", "name": "b"}]})", "the field \"name\" is given twice"},
        {R"({"objects": [{"name": "a"}], "objects": []})", "the field \"objects\" is given twice"},
        {R"({"objects": [{"name": "a"}, {"name": "p", "children": [{"name": "a"}]}]})",
         "object \"a\": a second object of that name"},
        {object_with(R"("behaviours": [{"type": "Recorder", "angle": 1e39}])"),
         "behaviour \"Recorder\": \"angle\" must be between -1e+06 and 1e+06"},
        {object_with(R"("behaviours": [{"type": "Recorder", "path": [0, {"steps": 4294967297}]}])"),
         "behaviour \"Recorder\": \"steps\" must be between"},
        {object_with(stars + R"("maxParticles": 0})"), "\"maxParticles\" must be between 1 and 4096"},
        {object_with(stars + R"("burst": 4097})"), "\"burst\" must be between 0 and 4096"},
        // The parser would stop at the NUL as at the end and never read what follows.
        {std::string("{\"objects\": []}\0{\"objects\": [ junk", 31), "a NUL byte at byte 15"},
        {R"({"objects": [{"name": "msgText\u0000"}]})",
         "object \"msgText\\x00\": the name holds a control character"},
        // What a scene costs beyond its size.
        {objects_with(1025, ""), "object \"o1024\": more than 1024 objects in the scene"},
        {objects_with(513, R"("behaviours": ["Recorder", "Recorder"])"),
         "object \"o512\": more than 1024 behaviours in the scene"},
        {objects_with(5, stars + R"("maxParticles": 4096})"),
         "object \"o4\": more than 16384 particles in the scene's emitters together"},
        {objects_with(65, R"("text": {"text": "hi"})"),
         "object \"o64\": more than 64 text labels in the scene"},
        {objects_with(9, R"("text": {"text": ")" + std::string(250, 'x') + "\"}"),
         "object \"o8\": more than 2048 characters of text in the scene's labels together"},
        // The pictures' area: the test backdrop is 1.75 screens; a hidden one counts as shown,
        // and a parent's scale counts for its children.
        {objects_with(58, R"("scale": [0, 0, 0], "sprite": {"image": "test/backdrop"})"),
         "object \"o57\": the scene's pictures together cover more than 100 screens"},
        {object_with(
             R"("scale": [10, 10], "children": [{"name": "c", "sprite": {"image": "test/backdrop"}}])"),
         "object \"c\": the scene's pictures together cover more than 100 screens"},
        {object_with(stars + R"("maxParticles": 4096, "sizeStart": 2})"),
         "the scene's pictures together cover more than 100 screens"},
        {object_with(R"("text": {"text": "short\n)" + std::string(257, 'x') + "\"}"),
         "a line of text longer than 256 characters"},
        {object_with(R"("sprite": {"image": "test/frame1"}, "animator": {"frames": [)" + frame_list(257) +
                     "]}"),
         "more than 256 \"frames\""},
        {nested_children(20'000), "nested more than 64 levels deep"},
        {nested_children(40), "nested more than 64 levels deep"},
    };
    // Loaded once, ahead of all the cases: a refused scene must not replace or clear the one that
    // is running, so this object has to outlast the whole loop.
    ASSERT_EQ(load(R"({"objects": [{"name": "before"}]})"), "");
    for (const Case& c : cases) {
        std::string error = load(c.json);
        // The search covers the whole error; only the printed part is cut to 300 characters, as
        // some cases are built from very long input.
        EXPECT_NE(error.find(c.message), std::string::npos)
            << "got: " << error.substr(0, 300) << "\nwanted: " << c.message;
        EXPECT_NE(world->find("before"), nullptr) << "the current scene stays";
    }
    // Pieces are content too, held to the same bounds; a piece twice needs its names changed.
    std::filesystem::create_directories(dir / "pieces");
    // A scene refers to a piece by its file name without the ending. The files must be written
    // before the cases below load scenes that use them.
    std::ofstream(dir / "pieces" / "twice.json") << R"({"objects": [{"name": "p", "name": "q"}]})";
    std::ofstream(dir / "pieces" / "sign.json")
        << R"({"objects": [{"name": "sign", "position": [1e39, 0]}]})";
    std::ofstream(dir / "pieces" / "hand.json") << R"({"objects": [{"name": "hand"}]})";
    const Case piece_cases[] = {
        {R"({"objects": [{"piece": "twice"}]})", "piece \"twice\": the field \"name\" is given twice"},
        {R"({"objects": [{"piece": "sign"}]})",
         "piece \"sign\": object \"sign\": \"position\" must be between"},
        {R"({"objects": [{"piece": "hand"}, {"piece": "hand"}]})",
         "object \"hand\": a second object of that name"},
        {R"({"objects": [{"piece": "hand"}, {"piece": "hand", "suffix": "\u0000"}]})",
         "piece \"hand\": the suffix holds a control character"},
    };
    // For a fault inside a piece the error names the piece first, then the object and field, so
    // the faulty file can be found from the scene that uses it.
    for (const Case& c : piece_cases) {
        std::string error = load(c.json);
        EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error << "\nwanted: " << c.message;
    }
    // The second copy addresses the field as "hand.name" and renames its object to hand2. Without
    // that, the two copies clash as in the refused case above.
    EXPECT_EQ(load(R"({"objects": [{"piece": "hand"}, {"piece": "hand", "set": {"hand.name": "hand2"}}]})"),
              "");

    // Within the limits all is well: thirty levels of children, a long label, the highest rates,
    // the most objects, behaviours, labels and particles.
    EXPECT_EQ(load(nested_children(30)), "");
    // Eight lines of 255 characters and seven line breaks make 2047 characters, one below the 2048
    // allowed for a scene, with each line under its own limit of 256. The doubled backslash puts a
    // JSON escape in the file, which is read as a single line break.
    std::string long_text;
    for (int line = 0; line < 8; ++line) long_text += std::string(255, 'x') + (line < 7 ? "\\n" : "");
    EXPECT_EQ(load(object_with(R"("text": {"text": ")" + long_text + "\"}")), "");
    // One behaviour on each of 1024 objects meets the object limit and the behaviour limit at the
    // same time.
    EXPECT_EQ(load(objects_with(1024, R"("behaviours": ["Recorder"])")), "");
    EXPECT_EQ(load(objects_with(64, R"("text": {"text": "hi"})")), "");
    // Four emitters of 4096 particles come to exactly 16384, the most a scene may hold.
    EXPECT_EQ(load(objects_with(4, stars + R"("maxParticles": 4096})")), "");
    // At 1.75 screens each, 57 backdrops cover 99.75 screens and fit within 100; the 58 refused
    // above would cover 101.5.
    EXPECT_EQ(load(objects_with(57, R"("sprite": {"image": "test/backdrop"})")), "");
    EXPECT_EQ(load(object_with(stars + R"("rate": 10000, "burst": 4096, "maxParticles": 4096})")), "");
}

// The size alone must decide. The file begins with a well-formed scene, and the error has to give
// the byte count rather than a complaint about the JSON.
TEST_F(WorldTest, AnOversizedSceneFileIsRefusedBeforeItIsRead) {
    std::string path = (dir / "huge.json").string();
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs(R"({"objects": [{"name": "a"}]})", f);
        // Seeking to 5 << 20, which is 5242880, and then writing one byte makes the file 5242881
        // bytes long, the number the error must quote.
        std::fseek(f, 5 << 20, SEEK_SET);  // sparse: the size is there, the bytes are not written
        std::fputc(' ', f);
        std::fclose(f);
    }
    std::string error;
    EXPECT_FALSE(world->load_scene_file(path, 0, &error));
    EXPECT_NE(error.find("huge.json: 5242881 bytes is too large for a scene file"), std::string::npos)
        << error;
    EXPECT_FALSE(world->load_scene_file((dir / "absent.json").string(), 0, &error));
    EXPECT_NE(error.find("absent.json: cannot be read"), std::string::npos) << error;
}

// The highest accepted rates and frame speeds over frames of any length: the
// emitter never holds more than its room, the frame never leaves its list.
TEST_F(WorldTest, EmittersAndAnimatorsStayBoundedForAnyAcceptedValueAndFrameLength) {
    // The rate of 10000 and the 240 frames a second are the highest values accepted, while the
    // room for 64 particles is kept small so that it fills at once: a frame of 1/60 second alone
    // is due about 166 particles.
    ASSERT_EQ(load(R"({"objects": [
        {"name": "stars", "particles": {"image": "test/frame1", "rate": 10000, "duration": 0, "lifetime": 3600,
                                        "maxParticles": 64}},
        {"name": "anim", "sprite": {"image": "test/frame1"},
         "animator": {"frames": ["frame1", "frame2", "frame3"], "fps": 240, "playOnLoad": true}}]})"),
              "");
    SceneObject& stars = *world->find("stars");
    world->play_particles(stars);
    Ticks now = 0;
    // The steps run from an ordinary frame to about thirty years. Taken in full, 1e7 seconds at
    // 240 frames a second is 2.4 billion animation frames, already more than a signed 32-bit
    // counter holds.
    for (double step : {1.0 / 60, 1.0, 3600.0, 1e7, 1e9}) {
        now += to_ticks(step);
        world->frame(now, {});
        EXPECT_LE(stars.particles->particles.size(), 64u) << step;
        // The last two steps are far longer than the 3600 second lifetime, so the emitter must
        // still have particles after a frame that outlasts all the earlier ones.
        EXPECT_GE(stars.particles->particles.size(), 1u) << step;
        const SpriteAnimator& a = *world->find("anim")->animator;
        EXPECT_GE(a.frame, 0) << step;
        EXPECT_LT(a.frame, 3) << step;
        // The sprite must show the picture of the current frame, so the index and the image may
        // not drift apart when a long step skips many frames.
        EXPECT_EQ(world->find("anim")->sprite->image, a.frame_images[a.frame]);
    }
}

TEST(Random, NearbySeedsGiveUnrelatedStreams) {
    // The last seed is the largest whose neighbour, seed + 1, does not wrap round to zero.
    for (std::uint64_t seed : {0ull, 1ull, 41ull, 20261223ull, ~0ull - 1}) {
        Random a(seed), b(seed + 1);
        std::vector<std::uint64_t> first, second;
        for (int i = 0; i < 16; ++i) {
            first.push_back(a.next_u64());
            second.push_back(b.next_u64());
        }
        // Not the same stream shifted by a draw or two, and not one value in common.
        for (std::uint64_t v : second)
            EXPECT_EQ(std::find(first.begin(), first.end(), v), first.end()) << "seed " << seed;
    }
    // The other half of the rule: streams differ between seeds but repeat exactly for the same
    // seed, so a run can be replayed.
    Random a(7), b(7);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(a.next_u64(), b.next_u64()) << "one seed, one stream";
}

// A scene refused while the game runs shows the refused-scene screen, whose
// button goes back to the first scene.
TEST_F(WorldTest, ASceneRefusedAtRunTimeShowsAWayBackToTheFirstScene) {
    std::filesystem::create_directories(dir / "assets/scenes");
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // on disk before the world reads it.
    std::ofstream(dir / "assets/scenes/start.json") << kOneRecorderScene;
    std::ofstream(dir / "assets/scenes/broken.json")
        << R"({"objects": [{"name": "x", "sprite": {"image": "gone/x"}}]})";
    // A separate world is needed because its scenes come from the assets folder made here; it
    // shares the platform, log and registry with the fixture's own world.
    World w(*platform_, log, registry, (dir / "assets").string());
    w.set_scene_file(0, "start.json");
    w.set_scene_file(3, "broken.json");
    ASSERT_TRUE(w.load_scene_now(0));
    int frame = 0;
    // Each call advances the clock by one fixed frame and passes on the given pointer events, or
    // none.
    auto step = [&](const std::vector<platform::PointerEvent>& events = {}) {
        w.frame(fixed_frame_time(++frame), events);
    };
    w.load_scene(3);
    step();
    // The index is the refused screen's own, not the 3 that was asked for. Unlike a refused load
    // in the tests above, the old scene is not kept here.
    EXPECT_EQ(w.scene_index(), World::kRefusedScene);
    EXPECT_EQ(w.find("script"), nullptr) << "the scene before is gone";
    ASSERT_NE(w.find("refusedBack"), nullptr);
    // The refusal must be the last line logged, and must name both the file and the object at
    // fault.
    EXPECT_NE(log.lines().back().find("broken.json: object \"x\""), std::string::npos) << log.lines().back();

    // A press on the rim of the button, not on its words, is enough.
    Vec3 p = w.find("refusedBack")->world_position();
    // Pointer events are in screen positions, so a point 2.2 units right of the button's position
    // and 0.5 above it is converted through the camera.
    Vec2 s = w.camera().world_to_screen({p.x + 2.2f, p.y + 0.5f});
    // The press and the release come in two separate frames, with the same pointer and at the same
    // spot. No further frame is run, so the first scene must be back by the end of the frame with
    // the release.
    step({{platform::PointerEvent::Kind::Down, 0, s.x, s.y}});
    step({{platform::PointerEvent::Kind::Up, 0, s.x, s.y}});
    EXPECT_EQ(w.scene_index(), 0);
    EXPECT_NE(w.find("script"), nullptr);
    EXPECT_EQ(w.find("refusedBack"), nullptr);
}

// A label's font is read at load: a name that is no file, and a font file cut
// short or damaged, are refused with the scene instead of failing (or worse,
// being read past their end) at the first drawn frame.
TEST_F(WorldTest, ALabelWhoseFontIsNoSoundFontFileIsRefused) {
    std::filesystem::path fonts = dir / "assets" / "fonts";
    // Makes the fonts folder and, inside it, a directory with a font's name: a name that exists
    // but is not a file must be refused like an absent one.
    std::filesystem::create_directories(fonts / "folder.ttf");
    std::ifstream in(std::filesystem::path(GARAGE_ASSET_DIR) / "fonts" / "Quicksand-Bold.ttf",
                     std::ios::binary);
    std::string font((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Stops the test if the real font could not be read. It also keeps the cuts distinct, since
    // half of more than 40000 bytes is always longer than the 20000 byte cut.
    ASSERT_GT(font.size(), 40'000u);
    // The world below takes its assets from the temporary folder, so the intact font has to be
    // copied there for the accepted cases.
    std::ofstream(fonts / "Quicksand-Bold.ttf", std::ios::binary) << font;
    for (std::size_t bytes : {std::size_t{0}, std::size_t{100}, std::size_t{1000}, std::size_t{20'000},
                              font.size() / 2, font.size() - 3})
        std::ofstream(fonts / ("cut" + std::to_string(bytes) + ".ttf"), std::ios::binary)
            << font.substr(0, bytes);
    std::string scrambled = font;  // the table list kept, the tables' insides overwritten
    // The first 512 bytes stay as they are, then every seventh byte is replaced by a value worked
    // out from its position, so the damage is the same on each run.
    for (std::size_t i = 512; i < scrambled.size(); i += 7) scrambled[i] = static_cast<char>(i * 131);
    std::ofstream(fonts / "scrambled.ttf", std::ios::binary) << scrambled;
    World w(*platform_, log, registry, (dir / "assets").string());

    // Only reads the scene text, without building a scene, so an error here comes from reading and
    // not from drawing. The extra field brings its own leading comma, and an empty one leaves the
    // label without a font field. An empty result means the label was accepted.
    auto load_label = [&](const std::string& font_field) {
        SceneContent content;
        std::string error;
        read_scene_text(R"({"objects": [{"name": "label", "text": {"text": "Hi")" + font_field + "}}]}",
                        "label.json", w, content, error);
        return error;
    };
    EXPECT_EQ(load_label(""), "") << "the default font";
    EXPECT_EQ(load_label(R"(, "font": "Quicksand-Bold.ttf")"), "");
    struct Case {
        std::string font;
        const char* message;
    };
    // The last two cuts depend on the size of the font file, so their messages stop before the
    // number.
    const Case cases[] = {
        {"", "font \"\" must be a plain file name"},
        {".", "font \".\" must be a plain file name"},
        {"folder.ttf", "font \"folder.ttf\": no such font file"},
        {"absent.ttf", "font \"absent.ttf\": no such font file"},
        {"cut0.ttf", "font \"cut0.ttf\": "},
        {"cut100.ttf", "font \"cut100.ttf\": "},
        {"cut1000.ttf", "font \"cut1000.ttf\": "},
        {"cut20000.ttf", "font \"cut20000.ttf\": "},
        {"cut" + std::to_string(font.size() / 2) + ".ttf", "font \"cut"},
        {"cut" + std::to_string(font.size() - 3) + ".ttf", "font \"cut"},  // its last table one byte short
        {"scrambled.ttf", "font \"scrambled.ttf\": "},
    };
    for (const Case& c : cases) {
        std::string error = load_label(R"(, "font": ")" + c.font + "\"");
        // Searching backwards from position 0 can match only at the very start, so the error must
        // begin with the file, the object and the font, in that order.
        EXPECT_EQ(error.rfind("label.json: object \"label\": " + std::string(c.message), 0), 0u)
            << c.font << ": " << error;
    }
}

}  // namespace
}  // namespace eng::testing
