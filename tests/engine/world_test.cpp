/*
 * Drives a World frame by frame and checks what its behaviours saw. Most tests load a small JSON
 * scene, act through the world or feed it pointer events, step some frames, and then compare the
 * log that a Recorder or TouchLog kept, frame numbers included. The first tests deal with timed
 * calls, routines, scene changes and object lifetime, the next with touch and buttons, and the
 * last with refused scene files and shared pieces. Since time moves only when a test steps it, the
 * expected frame numbers are exact.
 */
#include <algorithm>

#include "world_fixture.hpp"

namespace eng::testing {
namespace {

using Kind = platform::PointerEvent::Kind;

const char* kOneRecorder = R"({"objects": [{"name": "script", "behaviours": ["Recorder"]}]})";

// Nothing is checked before the dereference: the object must exist, be active, as find() passes
// over inactive ones, and carry a Recorder. The reference is good only while its scene lives, so
// fetch it again after another load.
Recorder& recorder(World& w, const char* name = "script") {
    return *w.find(name)->get<Recorder>();
}

TEST_F(WorldTest, StartUpsRunWhenTheSceneLoads) {
    ASSERT_EQ(load(kOneRecorder), "");
    // No frame has been stepped yet, so start() must have run inside the load itself.
    EXPECT_EQ(recorder(*world).calls, std::vector<std::string>{"start@0"});
    EXPECT_EQ(world->scene_index(), 0);
}

TEST_F(WorldTest, TimedCallsOnceAndRepeating) {
    ASSERT_EQ(load(kOneRecorder), "");
    Recorder& r = recorder(*world);
    world->call_after(r, "ping", 0.5);
    // The third argument is the first delay and the fourth the repeat interval. 0.25 s is 15
    // frames and 0.5 s is 30, giving 15, 45 and 75; the next would be 105, after the 90 frames
    // stepped here.
    world->call_after(r, "pong", 0.25, 0.5);
    frames(90);  // 1.5 s
    EXPECT_EQ(r.calls, (std::vector<std::string>{"start@0", "pong@15", "ping@30", "pong@45", "pong@75"}));
}

TEST_F(WorldTest, RoutineFirstStepRunsAtOnceAndWaitsAreWholeFrames) {
    ASSERT_EQ(load(kOneRecorder), "");
    Recorder& r = recorder(*world);
    // Starting at frame 3 instead of 0 shows that the waits count from the start of the routine
    // and not from the load of the scene.
    frames(3);
    world->start_routine(r, "steps");
    // Checked before another frame is stepped: the part up to the first wait runs inside
    // start_routine.
    EXPECT_EQ(r.calls.back(), "step1@3");
    // Exactly the two waits and no frame more, so a wait that took one frame too many would leave
    // step3 out and the routine still counted.
    frames(12 + 30);
    EXPECT_EQ(r.calls, (std::vector<std::string>{"start@0", "step1@3", "step2@15", "step3@45"}));
    EXPECT_EQ(world->routine_count(), 0u);
}

TEST_F(WorldTest, ThirtyOneWaitsOfAFifthOfASecondDoNotDrift) {
    ASSERT_EQ(load(kOneRecorder), "");
    // Chain is local to this test and not in the registry, so no scene file can name it. It is
    // added by hand below.
    struct Chain : Behaviour {
        int steps = 0;
        std::int64_t last_frame = 0;
        std::string_view type_name() const override { return "Chain"; }
        Routine run() {
            for (int i = 0; i < 31; ++i) {
                co_await wait(0.2);
                ++steps;
                // Overwritten after each wait, so at the end it holds the frame in which the last
                // wait finished.
                last_frame = world().frame_count();
            }
        }
    };
    auto& chain = world->add<Chain>(*world->find("script"));
    // Chain declares no operations to look "run" up in, so the coroutine is created here and
    // handed over together with its name.
    world->start_routine(chain, "run", chain.run());
    // 0.2 s has no exact binary form. If each wait rounded up to a 13th frame, 31 of them would
    // need 403 frames instead of 372, and both checks below would fail.
    frames(31 * 12);
    EXPECT_EQ(chain.steps, 31);
    EXPECT_EQ(chain.last_frame, 31 * 12);
}

TEST_F(WorldTest, ZeroWaitResumesInTheNextFrame) {
    ASSERT_EQ(load(kOneRecorder), "");
    Recorder& r = recorder(*world);
    frame();
    world->invoke(r, "zeroWait");  // a routine's name starts it
    frame();
    // The routine starts after frame 1 and resumes in frame 2: a wait of zero still gives up the
    // rest of the current frame.
    EXPECT_EQ(r.calls, (std::vector<std::string>{"start@0", "z1@1", "z2@2"}));
}

TEST_F(WorldTest, StopByNameEndsEveryInstance) {
    ASSERT_EQ(load(kOneRecorder), "");
    Recorder& r = recorder(*world);
    // Two instances of the same routine run at once on one behaviour; starting the second does not
    // replace the first.
    world->start_routine(r, "steps");
    world->start_routine(r, "steps");
    world->start_routine(r, "zeroWait");
    EXPECT_EQ(world->routine_count(r, "steps"), 2u);
    world->stop_routine(r, "steps");
    EXPECT_EQ(world->routine_count(r, "steps"), 0u);
    // Long enough for both waits of a surviving instance, which would log step2 at frame 12 and
    // step3 at frame 42.
    frames(60);
    EXPECT_EQ(std::count(r.calls.begin(), r.calls.end(), "step2@12"), 0);
    // The other routine of the same behaviour was not stopped. As its entry from frame 1 is the
    // last one, no step followed it either.
    EXPECT_EQ(r.calls.back(), "z2@1");
}

TEST_F(WorldTest, PendingCallsAndRoutinesEndWithTheirScene) {
    ASSERT_EQ(load(kOneRecorder), "");
    // A pointer, because the Recorder behind it goes away with the second load below. It must not
    // be used after that; the last check looks up the new one.
    Recorder* r = &recorder(*world);
    world->call_after(*r, "ping", 0.5);
    world->start_routine(*r, "steps");
    world->tween(
        *world->find("script"), r,
        TweenRequest{
            TweenKind::Move, kAllAxes, {1, 1, 0}, 1, -1, 0, Easing::Linear, LoopMode::None, false, "pong"});
    ASSERT_EQ(load(kOneRecorder), "");
    // Counted before any frame runs, so the load itself must have dropped the call, the routine
    // and the tween.
    EXPECT_EQ(world->timed_call_count(), 0u);
    EXPECT_EQ(world->routine_count(), 0u);
    EXPECT_EQ(world->tweens().count(), 0u);
    // Two seconds, well past the call due at 0.5 s and the routine's last step at 0.7 s, so a
    // leftover would have had time to act.
    frames(120);
    EXPECT_EQ(recorder(*world).calls, std::vector<std::string>{"start@0"});
}

TEST_F(WorldTest, MissingObjectEndsTheOperationWithOneLogLine) {
    ASSERT_EQ(load(kOneRecorder), "");
    Recorder& r = recorder(*world);
    // The failure stays inside invoke: the operation is cut short at the lookup, and the test goes
    // on normally.
    world->invoke(r, "lookMissing");
    EXPECT_EQ(r.calls.back(), "before");
    EXPECT_TRUE(log.contains("missing object \"nobody\": Recorder.lookMissing"));
    world->invoke(r, "routineMissing");
    // The routine waits 0.1 s, which is 6 frames, so its failing lookup happens during these ten.
    frames(10);
    EXPECT_EQ(r.calls.back(), "r1");
    EXPECT_TRUE(log.contains("missing object \"nobody\": Recorder.routineMissing"));
    // A routine that fails after a wait is dropped, not left waiting or resumed again.
    EXPECT_EQ(world->routine_count(), 0u);
    // An unknown operation name is likewise logged and does not reach the caller as an error.
    world->invoke(r, "noSuchOperation");
    EXPECT_TRUE(log.contains("no operation \"noSuchOperation\" on Recorder"));
}

TEST_F(WorldTest, LoadingASceneIndexWithoutASceneKeepsTheCurrentOne) {
    ASSERT_EQ(load(kOneRecorder), "");
    world->load_scene(5);
    // The request gets a frame in which to be carried out; only after that does it mean something
    // that the old scene is still there.
    frame();
    EXPECT_EQ(world->scene_index(), 0);
    EXPECT_NE(world->find("script"), nullptr);
    EXPECT_TRUE(log.contains("no scene 5 yet"));
}

// The headless platform, but its asset files come when the test says (as the
// web page's later scenes do); it remembers which files it was asked about.
class LateAssets final : public platform::Platform {
public:
    // Only a reference is kept, so the wrapped platform must outlive this one. Apart from
    // asset_ready, the calls are passed straight on to it.
    explicit LateAssets(platform::Platform& inner) : inner_(inner) {}
    bool arrived = false;
    // Mutable because asset_ready is const and still has to record the question.
    mutable std::vector<std::string> asked;

    bool asset_ready(const std::string& path) const override {
        asked.push_back(path);
        return arrived;
    }
    bool poll(std::vector<platform::PointerEvent>& events) override { return inner_.poll(events); }
    double frame_seconds() override { return inner_.frame_seconds(); }
    bool fixed_step() const override { return inner_.fixed_step(); }
    platform::Size drawable_size() const override { return inner_.drawable_size(); }
    platform::Size window_size() const override { return inner_.window_size(); }
    bool can_render() const override { return inner_.can_render(); }
    void present() override { inner_.present(); }
    bool read_pixels(std::vector<std::uint8_t>& rgba, platform::Size& size) override {
        return inner_.read_pixels(rgba, size);
    }
    bool open_url(const std::string& url) override { return inner_.open_url(url); }
    void set_pointer_visible(bool visible) override { inner_.set_pointer_visible(visible); }
    platform::Audio& audio() override { return inner_.audio(); }

private:
    platform::Platform& inner_;
};

TEST_F(WorldTest, ASceneWhoseDataHasNotComeWaitsForItWithTheSceneBeforeRunning) {
    // Declared before the world that uses it, so that it is destroyed after it. That world is
    // separate from the fixture's own, which the fixture's frame() would step, so this test steps
    // its world directly.
    LateAssets late(*platform_);
    // The test's directory is the asset root here, which is why the scene files go into a "scenes"
    // directory below it.
    World w(late, log, registry, dir.string());
    std::filesystem::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes" / "first.json") << kOneRecorder;
    std::ofstream(dir / "scenes" / "second.json") << R"({"objects": [{"name": "next"}]})";
    w.set_scene_file(0, "first.json");
    w.set_scene_file(1, "second.json");
    // This succeeds although arrived is still false: load_scene_now does not wait for asset_ready
    // as load_scene does.
    ASSERT_TRUE(w.load_scene_now(0));

    w.load_scene(1);
    // Five frames of waiting give the world five chances to repeat its log line or to drop the
    // running scene too early.
    for (int i = 1; i <= 5; ++i) w.frame(fixed_frame_time(i), {});
    EXPECT_EQ(w.scene_index(), 0);
    EXPECT_NE(w.find("script"), nullptr) << "the scene before keeps running while the data comes";
    ASSERT_FALSE(late.asked.empty());
    EXPECT_EQ(late.asked.back(), (dir / "scenes" / "second.json").string());
    auto waits = std::count_if(log.lines().begin(), log.lines().end(), [](const std::string& l) {
        return l.find("scene 1 waits for its data") != l.npos;
    });
    EXPECT_EQ(waits, 1) << "one line for the wait, not one a frame";

    late.arrived = true;
    // One frame after the data has come is enough: the waiting request is carried out without a
    // second call to load_scene.
    w.frame(fixed_frame_time(6), {});
    EXPECT_EQ(w.scene_index(), 1);
    EXPECT_NE(w.find("next"), nullptr);
    EXPECT_EQ(w.find("script"), nullptr);
}

TEST_F(WorldTest, DestroyAndRemovalTakeEffectAtTheEndOfTheFrame) {
    ASSERT_EQ(
        load(R"({"objects": [{"name": "a", "behaviours": ["Recorder"], "children": [{"name": "b"}]}]})"), "");
    SceneObject* a = world->find("a");
    // Only the parent is destroyed here. Its child "b" goes with it, which is why the count falls
    // from two to zero.
    world->destroy(*a);
    EXPECT_EQ(world->find("a"), nullptr) << "a doomed object is no longer found";
    EXPECT_EQ(world->objects().size(), 2u) << "but not freed before the frame ends";
    frame();
    EXPECT_EQ(world->objects().size(), 0u);
}

TEST_F(WorldTest, PersistentObjectsSurviveSceneLoads) {
    ASSERT_EQ(load(R"({"objects": [{"name": "keep", "position": [1, 2, 0]}, {"name": "go"}]})"), "");
    world->make_persistent(*world->find("keep"));
    ASSERT_EQ(load(kOneRecorder), "");
    EXPECT_NE(world->find("keep"), nullptr);
    EXPECT_EQ(world->find("go"), nullptr);
    // The object keeps its own state too: y is still the 2 from the first scene, which the second
    // scene file does not mention.
    EXPECT_FLOAT_EQ(world->find("keep")->position.y, 2);
}

TEST_F(WorldTest, FindByNameAndTagFollowTheRules) {
    // A scene file holds one object of a name; twins come from scripts at run time.
    ASSERT_EQ(load(R"({"objects": [
        {"name": "twin", "tag": "t", "active": false, "position": [1, 0, 0]},
        {"name": "off", "active": false, "children": [{"name": "under", "tag": "t"}]}]})"),
              "");
    // With the inactive twin from the file at x = 1, there are now three of the name, told apart
    // by x. The right answer is 2, the first active one.
    for (float x : {2.0f, 3.0f}) {
        SceneObject& twin = world->create("twin");
        twin.tag = "t";
        twin.position.x = x;
    }
    EXPECT_FLOAT_EQ(world->find("twin")->position.x, 2) << "first active one, in load order";
    EXPECT_EQ(world->find("Twin"), nullptr) << "names are case-sensitive";
    EXPECT_EQ(world->find("under"), nullptr) << "an inactive parent hides its children";
    // Four objects have the tag, but the twin from the file is inactive and "under" has an
    // inactive parent, so two remain.
    EXPECT_EQ(world->find_by_tag("t").size(), 2u);
    // find_any looks at inactive objects too, so it finds what find() has just missed.
    EXPECT_NE(world->find_any("under"), nullptr);
}

TEST_F(WorldTest, ReparentingKeepsTheWorldPosition) {
    ASSERT_EQ(load(R"({"objects": [
        {"name": "arm", "position": [-2, 1, 0], "rotation": 30, "scale": [2, 2]},
        {"name": "car", "position": [1, 0.5, 0], "rotation": 10}]})"),
              "");
    SceneObject& car = *world->find("car");
    // With true, the local values are worked out anew so that the car stays where it is. The arm
    // is turned by 30, so the car's local rotation becomes 10 - 30 = -20.
    car.set_parent(world->find("arm"), true);
    Vec3 w = car.world_position();
    EXPECT_NEAR(w.x, 1, 1e-5);
    EXPECT_NEAR(w.y, 0.5, 1e-5);
    EXPECT_NEAR(car.world_rotation_z(), 10, 1e-4);
    // Only the parent turns. The car's local -20 stays, and 45 - 20 gives 25.
    world->find("arm")->rotation.z += 15;
    EXPECT_NEAR(car.world_rotation_z(), 25, 1e-4) << "it rides with its new parent";
}

// --- touch ---------------------------------------------------------------

const char* kTouchScene = R"({"objects": [
    {"name": "script", "behaviours": ["Recorder"]},
    {"name": "low", "position": [0, 0, 0], "touchBox": {"size": [2, 2]}, "button": {"handler": "ping"}},
    {"name": "high", "position": [0.5, 0, 0], "touchBox": {"size": [2, 2]}, "button": {"handler": "pong"},
     "text": {"text": "x", "order": 5}},
    {"name": "drag", "position": [-3, 0, 0], "touchBox": {"size": [1, 1]}, "behaviours": ["TouchLog"]},
    {"name": "off", "position": [3, 0, 0], "touchBox": {"size": [1, 1]}, "button": {"handler": "pressed", "enabled": false}}
]})";

TEST_F(WorldTest, APressGoesToTheTopmostTouchableObject) {
    ASSERT_EQ(load(kTouchScene), "");
    Recorder& r = recorder(*world);
    // At x = 0.2 both boxes are hit: "low" covers -1 to 1 and "high" -0.5 to 1.5. The handler runs
    // in frame 2, on the release and not on the press.
    frame({finger(Kind::Down, {0.2f, 0})});
    frame({finger(Kind::Up, {0.2f, 0})});
    EXPECT_EQ(r.calls.back(), "pong@2") << "higher sorting order wins";
    // At x = -0.8 only "low" lies under the finger, so order plays no part.
    frame({finger(Kind::Down, {-0.8f, 0})});
    frame({finger(Kind::Up, {-0.8f, 0})});
    EXPECT_EQ(r.calls.back(), "ping@4");
}

TEST_F(WorldTest, AButtonActsOnlyWhenReleasedOverItAndEnabled) {
    ASSERT_EQ(load(kTouchScene), "");
    Recorder& r = recorder(*world);
    frame({finger(Kind::Down, {-0.8f, 0})});
    frame({finger(Kind::Move, {-2.5f, 2})});
    frame({finger(Kind::Up, {-2.5f, 2})});
    // The one entry is start@0, so a size of 1 means that no handler has run.
    EXPECT_EQ(r.calls.size(), 1u) << "slid off before lifting";
    frame({finger(Kind::Down, {3, 0})});
    frame({finger(Kind::Up, {3, 0})});
    EXPECT_EQ(r.calls.size(), 1u) << "disabled button";
    // The taps below hit the same point that reaches this button at its normal scale, so the zero
    // scale alone makes the difference.
    world->find("low")->scale = {0, 0, 0};
    frame({finger(Kind::Down, {-0.8f, 0})});
    frame({finger(Kind::Up, {-0.8f, 0})});
    EXPECT_EQ(r.calls.size(), 1u) << "a button scaled to nothing cannot be touched";
}

TEST_F(WorldTest, TouchBehavioursGetPressHeldAndReleaseWhereverTheFingerGoes) {
    ASSERT_EQ(load(kTouchScene), "");
    TouchLog& t = *world->find("drag")->get<TouchLog>();
    frame({finger(Kind::Down, {-3, 0})});
    // This point is far outside the 1 x 1 box at x = -3. The finger belongs to the object it went
    // down on, not to the one it is over now.
    frame({finger(Kind::Move, {2, 2})});
    frame({finger(Kind::Up, {2, 2})});
    // The press frame gives both down and held, the move frame a second held, and the release
    // frame only up.
    EXPECT_EQ(t.events, (std::vector<std::string>{"down0", "held0", "held0", "up0"}));
}

TEST_F(WorldTest, HeldFramesAndTheReleaseGoOnlyToTheBehavioursThePressReached) {
    ASSERT_EQ(load(kTouchScene), "");
    SceneObject& drag = *world->find("drag");
    TouchLog& pressed = *drag.get<TouchLog>();
    frame({finger(Kind::Down, {-3, 0})});
    // The object is the one being touched, but this behaviour was not on it when the finger went
    // down, so it must hear nothing of this touch.
    TouchLog& added = world->add<TouchLog>(drag);  // while the finger stays down
    frame({finger(Kind::Move, {1, 1})});
    frame({finger(Kind::Up, {1, 1})});
    EXPECT_EQ(pressed.events, (std::vector<std::string>{"down0", "held0", "held0", "up0"}));
    EXPECT_TRUE(added.events.empty());
    // The pressed one removed and a new one made, maybe in the very same place.
    frame({finger(Kind::Down, {-3, 0})});
    // Both are removed while the finger is still down. The frame below completes the removal, and
    // after it neither reference may be used.
    world->remove_behaviour(pressed);
    world->remove_behaviour(added);
    frame();
    TouchLog& fresh = world->add<TouchLog>(drag);
    // Frames without events: the finger is still down, so held calls would go out here if the new
    // behaviour were taken for the old one.
    frames(2);
    frame({finger(Kind::Up, {-3, 0})});
    EXPECT_TRUE(fresh.events.empty()) << "heard a finger it never felt go down";
    // A new press does reach it, so the silence before came from the earlier touch and not from a
    // behaviour that cannot hear at all.
    frame({finger(Kind::Down, {-3, 0})});
    frame({finger(Kind::Up, {-3, 0})});
    EXPECT_EQ(fresh.events, (std::vector<std::string>{"down0", "held0", "up0"}));
}

TEST_F(WorldTest, WithMultiTouchOffOnlyTheFirstFingerActs) {
    ASSERT_EQ(load(kTouchScene), "");
    world->set_multi_touch(false);
    TouchLog& t = *world->find("drag")->get<TouchLog>();
    Recorder& r = recorder(*world);
    // Both fingers go down in the same frame, on different objects. The first in the list counts
    // as the first finger.
    frame({finger(Kind::Down, {-3, 0}, 1), finger(Kind::Down, {-0.8f, 0}, 2)});
    frame({finger(Kind::Up, {-0.8f, 0}, 2)});
    frame({finger(Kind::Up, {-3, 0}, 1)});
    EXPECT_EQ(r.calls.size(), 1u) << "the second finger did nothing";
    EXPECT_EQ(t.events.front(), "down1");
    // Switched while no finger is down. The same gesture then follows, so the setting is the only
    // difference.
    world->set_multi_touch(true);
    frame({finger(Kind::Down, {-3, 0}, 1), finger(Kind::Down, {-0.8f, 0}, 2)});
    frame({finger(Kind::Up, {-0.8f, 0}, 2), finger(Kind::Up, {-3, 0}, 1)});
    // One call more, from the second finger on "low". The first finger is on "drag", which has no
    // button and so adds nothing here.
    EXPECT_EQ(r.calls.size(), 2u);
}

// A wide face whose touch box is smaller than it but taller, and a round face
// whose box is smaller: both answer over their whole drawn face.
const char* kFaceScene = R"({"objects": [
    {"name": "script", "behaviours": ["Recorder"]},
    {"name": "wide", "position": [-2, 0, 0], "sprite": {"image": "test/button"},
     "touchBox": {"size": [0.5, 2]}, "button": {"handler": "ping"}},
    {"name": "round", "position": [2, 0, 0], "sprite": {"image": "test/target"},
     "touchBox": {"size": [1, 1], "shape": "circle"}, "button": {"handler": "pong"}}
]})";

TEST_F(WorldTest, ButtonsAnswerOverTheirWholeDrawnFaceAndRoundOnesAsACircle) {
    ASSERT_EQ(load(kFaceScene), "");
    Recorder& r = recorder(*world);
    // test/button is drawn 1.6 x 0.8, test/target 1.6 x 1.6 (radius 0.8).
    struct Tap {
        // Written as the object's centre plus an offset, so the offset can be compared directly
        // with the half sizes: 0.8 x 0.4 for the wide face, 0.25 x 1 for its box.
        Vec2 at;
        const char* answers;  // "" for nothing
    } taps[] = {
        {{-2 + 0.75f, 0}, "ping"},      // the face's rim, outside the smaller box
        {{-2 - 0.75f, 0.35f}, "ping"},  // its corner
        {{-2, 0.9f}, "ping"},           // the box where it reaches past the face
        {{-2 + 0.85f, 0}, ""},          // beside the face
        {{-2 + 0.5f, 0.6f}, ""},        // above the face, beside the box
        {{2 + 0.76f, 0}, "pong"},       // the round face's rim (0.76 of 0.8)
        {{2, -0.76f}, "pong"},         {{2 + 0.53f, 0.53f}, "pong"},  // on the diagonal, inside the circle
        {{2 + 0.62f, 0.62f}, ""},  // the square's corner, outside the circle
        {{2 + 0.82f, 0}, ""},
    };
    // The diagonal taps tell a circle from a square. An offset of 0.53 both ways is about 0.75
    // from the centre, inside the radius of 0.8; 0.62 both ways is about 0.88, outside the circle
    // but still inside the square.
    for (const Tap& t : taps) {
        std::size_t before = r.calls.size();
        frame({finger(Kind::Down, t.at)});
        frame({finger(Kind::Up, t.at)});
        // The size is compared first because after a miss the last entry belongs to an earlier
        // tap. Cutting at '@' leaves the bare operation name without its frame.
        std::string got = r.calls.size() > before ? r.calls.back().substr(0, r.calls.back().find('@')) : "";
        EXPECT_EQ(got, t.answers) << "tap at " << t.at.x << ", " << t.at.y;
    }
    // A script that sets a smaller box later does not shrink the face either.
    world->find("round")->touch_box->size = {0.2f, 0.2f};
    // This is 0.7 from the centre: far outside the new box, which reaches 0.1, but within the
    // face's radius of 0.8.
    frame({finger(Kind::Down, {2.7f, 0})});
    frame({finger(Kind::Up, {2.7f, 0})});
    EXPECT_EQ(r.calls.back().substr(0, 4), "pong");
}

TEST_F(WorldTest, PageOpenerTakesOnlyWebAddresses) {
    // A refused address gives false and a log line that quotes it, while an accepted one gives
    // true.
    EXPECT_FALSE(world->open_page("file:///etc/passwd"));
    EXPECT_TRUE(log.contains("refused to open \"file:///etc/passwd\""));
    EXPECT_TRUE(world->open_page("https://example.com/x"));
}

// --- content validation --------------------------------------------------

TEST_F(WorldTest, BadSceneFilesAreRefusedWholeWithTheFileAndObjectNamed) {
    struct Case {
        const char* json;
        const char* message;  // the error must contain this
    };
    // The rows pair a scene with a part of the error it must give. Where an object is at fault the
    // message names that object, even a child: the bad tag is reported for "kid" and not for its
    // parent.
    const Case cases[] = {
        {"{", "not valid JSON"},
        {R"({"things": []})", "a list \"objects\""},
        {R"({"objects": [{"name": "a", "colour": 1}]})", "object \"a\": unknown field \"colour\""},
        {R"({"objects": [{"position": [1, 2]}]})", "\"name\" is missing"},
        {R"({"objects": [{"name": "a", "position": [1]}]})", "object \"a\": \"position\" must be a list"},
        {R"({"objects": [{"name": "a", "sprite": {"image": "test/nothing"}}]})",
         "object \"a\": no image \"nothing\""},
        {R"({"objects": [{"name": "a", "sprite": {"image": "nocollection/x"}}]})", "object \"a\":"},
        {R"({"objects": [{"name": "a", "sprite": {"image": "plain"}}]})", "collection/image"},
        {R"({"objects": [{"name": "a", "audio": {"sound": "silence"}}]})",
         "object \"a\": no sound \"silence\""},
        {R"({"objects": [{"name": "a", "audio": {"sound": "../x"}}]})", "must be a plain name"},
        {R"({"objects": [{"name": "a", "behaviours": ["Nobody"]}]})",
         "object \"a\": unknown behaviour \"Nobody\""},
        {R"({"objects": [{"name": "s", "behaviours": ["Recorder"]}, {"name": "b", "button": {"handler": "nope"}}]})",
         "object \"b\": button bound to \"nope\""},
        {R"({"objects": [{"name": "p", "children": [{"name": "kid", "tag": 3}]}]})",
         "object \"kid\": \"tag\" must be text"},
        {R"({"objects": [{"name": "a", "animator": {"frames": ["x"]}}]})", "needs a sprite"},
        {R"({"objects": [{"name": "a", "touchBox": {"shape": "star"}}]})",
         "object \"a\": \"shape\" must be box or circle"},
    };
    // A good scene comes first, so that there is something to lose. It is not loaded again between
    // the cases, so a refused file that damaged it would show from then on.
    ASSERT_EQ(load(R"({"objects": [{"name": "before"}]})"), "");
    for (const Case& c : cases) {
        std::string error = load(c.json);
        // The file name stands in front of the message, whatever kind of error it is.
        EXPECT_NE(error.find(".json: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error << "\nwanted: " << c.message;
        EXPECT_NE(world->find("before"), nullptr) << "the current scene stays: " << c.json;
    }
}

TEST_F(WorldTest, AButtonBindsToTheBehaviourThatDeclaresItsHandler) {
    // The button comes before the object whose behaviour declares "ping", so binding cannot be
    // done while objects are read one by one; it needs the whole scene.
    ASSERT_EQ(load(R"({"objects": [{"name": "b", "touchBox": {"size": [1, 1]}, "button": {"handler": "ping"}},
                                   {"name": "s", "behaviours": ["Recorder"]}]})"),
              "");
    EXPECT_EQ(world->find("b")->button->target, world->find("s")->get<Recorder>());
}

// Shared pieces: a scene includes them and adjusts their fields; errors name the
// scene file and the piece.
TEST_F(WorldTest, ScenesIncludeSharedPiecesAndAdjustThem) {
    // The world's asset root is a different directory, so pieces are found from the place of the
    // scene file that includes them.
    std::filesystem::create_directories(dir / "pieces");
    std::ofstream(dir / "pieces" / "board.json") << R"({"objects": [
        {"name": "msgDialouge", "position": [0, 4, 0], "children": [
            {"name": "msgText", "text": {"text": "", "height": 0.3}}]},
        {"name": "msgSound", "tag": "sound"}]})";
    // The broken, nested and button pieces are used only by the error cases further down. Just
    // writing them does no harm, as a piece is read when a scene includes it.
    std::ofstream(dir / "pieces" / "broken.json") << R"({"objects": [{"name": "bad", "colour": 2}]})";
    std::ofstream(dir / "pieces" / "nested.json") << R"({"objects": [{"piece": "board"}]})";
    std::ofstream(dir / "pieces" / "button.json")
        << R"({"objects": [{"name": "nextButton", "touchBox": {"size": [1, 1]}, "button": {"handler": "nope"}}]})";

    ASSERT_EQ(load(R"({"objects": [
        {"name": "first"},
        {"piece": "board", "set": {"msgText.text.text": "Hello", "msgDialouge.position": [1, 2, 3],
                                   "msgSound.name": "otherSound", "msgSound.tag": "renamed"}},
        {"name": "parent", "children": [{"piece": "board", "set": {"msgDialouge.name": "msgDialouge2",
                                                                    "msgText.name": "msgText2",
                                                                    "msgSound.name": "msgSound2"}}]}]})"),
              "");
    const auto& objects = world->objects();
    // One object, three from the board, the parent, and three from the second board. This is an
    // ASSERT because the checks below index the list up to 7.
    ASSERT_EQ(objects.size(), 8u);
    // In the place of the include, in the piece's order, children under their parent.
    EXPECT_EQ(objects[1]->name, "msgDialouge");
    EXPECT_EQ(objects[2]->name, "msgText");
    EXPECT_EQ(objects[2]->parent(), objects[1].get());
    EXPECT_EQ(objects[3]->name, "otherSound");
    EXPECT_EQ(objects[3]->tag, "renamed");  // paths name the piece's own objects, before renaming
    EXPECT_EQ(objects[2]->text->text, "Hello");
    // The whole position was replaced: the piece itself has z = 0.
    EXPECT_EQ(objects[1]->position.z, 3);
    // The second include is the piece as it is (but for the names a scene needs unique): the
    // first one's changes did not stick to it.
    EXPECT_EQ(objects[5]->name, "msgDialouge2");
    EXPECT_EQ(objects[5]->parent(), objects[4].get());
    // The piece's own height, not the 2 that the first include set.
    EXPECT_EQ(objects[5]->position.y, 4);
    EXPECT_EQ(objects[6]->text->text, "");
    EXPECT_EQ(objects[7]->name, "msgSound2");

    struct Case {
        const char* json;
        const char* message;  // the error must contain this
    };
    // Most messages begin with ": " so that they must directly follow the file name. The errors
    // range from finding the piece, through its "set" paths and the adjusted fields, to binding
    // its button, and even the last of these still names the piece.
    const Case cases[] = {
        {R"({"objects": [{"piece": "nothing"}]})", ": piece \"nothing\": no such piece"},
        {R"({"objects": [{"piece": "../board"}]})", ": piece \"../board\" must be a plain name"},
        {R"({"objects": [{"piece": "board", "extra": 1}]})", ": unknown field \"extra\" in a piece entry"},
        {R"({"objects": [{"piece": "board", "set": {"msgTxt.text.text": "x"}}]})",
         ": piece \"board\": set \"msgTxt.text.text\": the piece has no object \"msgTxt\""},
        {R"({"objects": [{"piece": "board", "set": {"msgText.txt.text": "x"}}]})",
         ": piece \"board\": set \"msgText.txt.text\": object \"msgText\" has no \"txt\" to change"},
        {R"({"objects": [{"piece": "board", "set": {"msgText": "x"}}]})", "a path is object.field"},
        // A new list of children would free the children that the later paths name.
        {R"({"objects": [{"piece": "board", "set": {"msgDialouge.children": 5, "msgText.position": [0, 0]}}]})",
         ": piece \"board\": set \"msgDialouge.children\": a piece's children are its own"},
        {R"({"objects": [{"piece": "board", "set": {"msgDialouge.children": [], "msgText.text.text": "hi"}}]})",
         ": piece \"board\": set \"msgDialouge.children\": a piece's children are its own"},
        {R"({"objects": [{"piece": "board", "set": {"msgText.text.colour": [1, 1, 1]}}]})",
         ": piece \"board\": object \"msgText\": unknown field \"colour\" in text"},
        {R"({"objects": [{"piece": "board", "set": {"msgDialouge.position": "up"}}]})",
         ": piece \"board\": object \"msgDialouge\": \"position\" must be a list of 2 to 3 numbers"},
        {R"({"objects": [{"piece": "broken"}]})",
         ": piece \"broken\": object \"bad\": unknown field \"colour\" in the object"},
        {R"({"objects": [{"piece": "nested"}]})",
         ": piece \"nested\": piece \"board\": a piece cannot include another piece"},
        {R"({"objects": [{"piece": "button"}]})",
         ": piece \"button\": object \"nextButton\": button bound to \"nope\", which no behaviour of the "
         "scene declares"},
    };
    for (const Case& c : cases) {
        std::string error = load(c.json);
        // The including file comes first: "sceneN.json: piece ...".
        EXPECT_EQ(error.rfind("scene", 0), 0u) << error;
        EXPECT_NE(error.find(".json: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error << "\nwanted: " << c.message;
        // "first" comes from the good scene above, so a piece that fails halfway must not have
        // replaced any of it.
        EXPECT_NE(world->find("first"), nullptr) << "the current scene stays: " << c.json;
    }
}

// A scene's second board is the same piece with a suffix on every name, the
// paths still naming the piece's own objects and a renaming winning over it.
TEST_F(WorldTest, APieceIncludedWithASuffixNamesEveryObjectWithIt) {
    std::filesystem::create_directories(dir / "pieces");
    std::ofstream(dir / "pieces" / "board.json") << R"({"objects": [
        {"name": "msgDialouge", "position": [0, 4, 0], "children": [
            {"name": "msgText", "text": {"text": "", "height": 0.3}}]},
        {"name": "msgSound"}]})";

    // The paths under "set" use msgText and msgDialouge without the 2, since the suffix changes
    // the resulting names and not the ones that paths look up.
    ASSERT_EQ(load(R"({"objects": [
        {"piece": "board"},
        {"piece": "board", "suffix": "2", "set": {"msgText.text.text": "Second", "msgDialouge.position": [0, 5, 0],
                                                  "msgSound.name": "otherSound"}}]})"),
              "");
    // Three objects from each include. Without the suffix the two boards would bring the same
    // names into one scene file.
    ASSERT_EQ(world->objects().size(), 6u);
    SceneObject* board = world->find("msgDialouge2");
    // An ASSERT, since the pointer is used on the next line; a plain EXPECT would go on and
    // dereference null.
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->position.y, 5);
    SceneObject* text = world->find("msgText2");
    ASSERT_NE(text, nullptr);
    // The suffixed text hangs under the suffixed board, not under the first board that it shares a
    // piece with.
    EXPECT_EQ(text->parent(), board);
    EXPECT_EQ(text->text->text, "Second");
    EXPECT_EQ(world->find("msgText")->text->text, "");  // the first include is untouched
    EXPECT_EQ(world->find("msgDialouge")->position.y, 4);
    // The new name is taken exactly as written: it is not "otherSound2", and the name that the
    // suffix alone would have given does not exist.
    EXPECT_NE(world->find("otherSound"), nullptr);
    EXPECT_EQ(world->find("msgSound2"), nullptr);

    // A number is refused and not turned into the text "2", so a suffix needs its quotes in the
    // scene file.
    std::string error = load(R"({"objects": [{"piece": "board", "suffix": 2}]})");
    EXPECT_NE(error.find(": \"suffix\" must be text"), std::string::npos) << error;
}

}  // namespace
}  // namespace eng::testing
