// The pipe drag and the tool drag, played with a finger on small stand-in
// scenes that hold only the objects their rules name. Stand-in scene scripts
// record the tasks the drags call on them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/core/game_manager.hpp"
#include "game/core/scene_table.hpp"
#include "game/input/pipe_drag.hpp"
#include "game/input/tool_drag.hpp"
#include "harness.hpp"

namespace game::testing {
namespace {

using Kind = platform::PointerEvent::Kind;

// A name's position here is the template argument of the method that records it, so a new task
// needs just a new entry; the operation table grows with the array.
constexpr std::string_view kTasks[] = {"mud1",      "mud2",      "mud3",       "mud4",       "whitener1",
                                       "whitener2", "stain1",    "stain2",     "sizor1",     "sizor2",
                                       "sizor3",    "sizor4",    "nail1",      "nail2",      "nail3",
                                       "nail4",     "waterPipe", "pipeAction", "tyreLarge1", "tyreLarge2"};

// Stands in for a scene script: answers to every task name and records the calls.
class Recorder final : public eng::Behaviour {
public:
    // The name given here is what type_name() reports, so this one class can pass for the script
    // of whichever scene a test loads.
    explicit Recorder(std::string name) : name_(std::move(name)) {}
    std::string_view type_name() const override { return name_; }
    // Makes one index per entry of the task list and lets the private overload expand them into
    // the table.
    const eng::OperationTable& operations() const override {
        return table(std::make_index_sequence<std::size(kTasks)>{});
    }
    int count(std::string_view task) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), task));
    }

    // Names in the order the calls arrived, repeats included, so tests can check both sequence and
    // number.
    std::vector<std::string> calls;
    // May be left empty. It runs after the name is recorded, inside the drag's own frame, so a
    // latch it sets can already be seen by the areas worked later in that frame.
    std::function<void(std::string_view)> then;  // what the real script would do at the call

private:
    // Operations are bound as methods without arguments, so the index in the template is how a
    // method knows which task it was called as.
    template <std::size_t I>
    void task() {
        calls.emplace_back(kTasks[I]);
        // Calling an empty std::function throws, and most of the tests set no callback.
        if (then) then(kTasks[I]);
    }
    template <std::size_t... I>
    static const eng::OperationTable& table(std::index_sequence<I...>) {
        // Built on the first call and kept for the whole run, so the returned reference stays
        // valid. The entries are pointers to methods and hold no object, which lets all recorders
        // share one table.
        static const eng::OperationTable t = {eng::op(kTasks[I], &Recorder::template task<I>)...};
        return t;
    }
    std::string name_;
};

GameManager& state() {
    return *GameManager::Instance();
}

// A stand-in scene with its scene script's recorder, and one finger.
struct Play {
    // The harness is built first, then the shared manager is put back to its defaults, so latches
    // and counts left by an earlier play cannot leak in. A test must therefore set its latches
    // after constructing this. With no script name, nothing is attached and the pointer stays
    // null.
    Play(const std::string& fixture, int index, const std::string& script = "") : h(fixture, index) {
        state() = GameManager{};
        if (!script.empty()) script_ = &h.world->add<Recorder>(h.obj(script), script);
    }
    // Valid only when a script name was given to the constructor; otherwise this dereferences
    // null.
    Recorder& script() { return *script_; }

    // Pointer events carry screen coordinates, while the tests think in world points, so presses
    // and moves pass through the camera here.
    eng::Vec2 screen(eng::Vec2 w) { return h.world->camera().world_to_screen(w); }
    // Reads the position at the moment of the call, so a press after a drag lands where the object
    // is now, not where the scene first put it.
    eng::Vec2 place(const std::string& name) {
        eng::Vec3 p = h.obj(name).world_position();
        return {p.x, p.y};
    }
    // Gives the object a fresh drag of that kind and presses it.
    template <class D = Drag>
    D& grab(const std::string& name) {
        D& d = h.world->add<D>(h.obj(name));
        press(name);
        return d;
    }
    // Finger down on the object: one frame.
    void press(const std::string& name, std::int64_t finger = 0) { press_at(place(name), finger); }
    // Pressing beside the pivot is possible through this form. The point is remembered because the
    // release needs coordinates too.
    void press_at(eng::Vec2 world, std::int64_t finger = 0) {
        at_ = screen(world);
        h.frame({{Kind::Down, finger, at_.x, at_.y}});
    }
    // The held finger goes to a world point in one frame.
    void move_to(eng::Vec2 world, std::int64_t finger = 0) {
        // The move takes a frame of its own, so a move into an area already counts as the first
        // frame inside it.
        at_ = screen(world);
        h.frame({{Kind::Move, finger, at_.x, at_.y}});
    }
    void move_to_object(const std::string& name) { move_to(place(name)); }
    // Runs frames without any pointer event: the finger stays down and still, and the drag goes on
    // working at that place.
    void hold(int frames) { h.frames(frames); }
    // Lifts the finger at the last point pressed or moved to. That point is shared by all fingers,
    // so with several down it may belong to another one.
    void release(std::int64_t finger = 0) { h.frame({{Kind::Up, finger, at_.x, at_.y}}); }

    float alpha(const std::string& name) { return h.obj(name).sprite->alpha; }
    // Looks for the tool drag; a pipe's Drag1 is not what this asks about.
    bool has_drag(const std::string& name) { return h.obj(name).get<Drag>() != nullptr; }
    // Gives the object a slow scale tween for the press to pause or stop. The extra frame at the
    // end matters: without it the tween would not have begun when the press comes.
    void tween_scale(const std::string& name) {
        eng::TweenRequest r;
        r.kind = eng::TweenKind::Scale;
        r.target = {2, 2, 0};
        r.time = 10;
        r.easing = eng::Easing::Linear;
        h.world->tween(h.obj(name), nullptr, r);
        h.frame();  // begins
    }
    // False for a paused tween as well as for a stopped one. To tell them apart the tests also ask
    // count_on, which still counts a paused tween and gives 0 after a stop.
    bool tweening(const std::string& name) {
        return h.world->tweens().running(h.obj(name), eng::TweenKind::Scale);
    }

    Harness h;

private:
    Recorder* script_ = nullptr;
    eng::Vec2 at_;
};

// --- the tool drag in the repair scene ------------------------------------------

struct PressCase {
    const char* tool;
    std::vector<bool GameManager::*> latches;  // set before the press
    std::vector<std::string> shown;            // hints shown while held
    int order_held;                            // sorting order while held and after
    std::vector<std::string> stays_shown;      // hints the release leaves shown
};

// The finger goes down and up on the same spot, so whatever changes here comes from the press and
// release alone, not from an area.
TEST(ToolDrag, PressAndReleaseWithoutMovingShowsAndHidesTheToolsHintsAndPutsItBack) {
    using GM = GameManager;
    // The latches choose the hints: mud1 with mud4 shows two at once. The scissors show ind_sizor
    // with nothing latched, indication10 under nail1, and ind_sizor2 under nails2, which is the
    // one hint that outlives the release.
    const PressCase cases[] = {
        {"sponch", {&GM::mud2}, {"indication2"}, 10, {}},
        {"sponch", {&GM::mud1, &GM::mud4}, {"indication1", "indication4"}, 10, {}},
        {"brush", {&GM::whitener1}, {"indication5"}, 10, {}},
        {"sprayBottle", {&GM::stain2}, {"indication9"}, 3, {}},
        {"sizor", {}, {"ind_sizor"}, 3, {}},
        {"sizor", {&GM::nail1}, {"indication10"}, 3, {}},
        {"sizor", {&GM::nails2}, {"ind_sizor2"}, 3, {"ind_sizor2"}},
    };
    // The full list is checked in each case, so a hint that appears when it should not fails the
    // test just as a missing one does.
    const std::vector<std::string> hints = {"indication1",  "indication2", "indication3", "indication4",
                                            "indication5",  "indication6", "indication8", "indication9",
                                            "indication10", "ind_sizor",   "ind_sizor2"};
    // A new scene per row keeps hints, sorting order and latches of one row out of the next.
    for (const PressCase& c : cases) {
        SCOPED_TRACE(c.tool);
        Play p("drag_repair.json", kRepairCar, "RepairCar");
        for (auto l : c.latches) state().*l = true;
        eng::SceneObject& tool = p.h.obj(c.tool);
        p.h.world->add<Drag>(tool);
        // A scale away from 1 makes the scissors' reset at the press visible.
        tool.scale = {0.7f, 0.7f, 1};
        p.tween_scale(c.tool);
        eng::Vec3 start = tool.world_position();

        p.press(c.tool);
        EXPECT_TRUE(p.h.playing("pick"));
        EXPECT_FALSE(p.tweening(c.tool)) << "paused while held";
        EXPECT_EQ(tool.sprite->order, c.order_held);
        for (const std::string& hint : hints) {
            bool shown = std::find(c.shown.begin(), c.shown.end(), hint) != c.shown.end();
            EXPECT_EQ(p.alpha(hint), shown ? 1.0f : 0.0f) << hint << " while held";
        }
        // The reset writes 0 into the scale's z, so the comparison is with {1, 1, 0} and not {1,
        // 1, 1}.
        if (std::string(c.tool) == "sizor") {
            EXPECT_TRUE(tool.scale == (eng::Vec3{1, 1, 0}));
        }
        p.hold(5);
        p.release();
        EXPECT_TRUE(p.h.playing("drop"));
        EXPECT_TRUE(p.tweening(c.tool)) << "resumed";
        EXPECT_EQ(tool.sprite->order, c.order_held) << "the order reached is kept";
        for (const std::string& hint : hints) {
            bool shown = std::find(c.stays_shown.begin(), c.stays_shown.end(), hint) != c.stays_shown.end();
            EXPECT_EQ(p.alpha(hint), shown ? 1.0f : 0.0f) << hint << " after the release";
        }
        eng::Vec3 back = tool.world_position();
        EXPECT_FLOAT_EQ(back.x, start.x);
        EXPECT_FLOAT_EQ(back.y, start.y);
        EXPECT_EQ(back.z, 0.0f) << "put back at depth 0";
        EXPECT_TRUE(p.script().calls.empty());
    }
}

TEST(ToolDrag, FollowsTheFingerOnBothAxesAndReturnsToThePressPlaceFromAnywhere) {
    Play p("drag_repair.json", kRepairCar, "RepairCar");
    eng::SceneObject& sponge = p.h.obj("sponch");
    p.h.world->add<Drag>(sponge);
    eng::Vec3 start = sponge.world_position();
    // press off the pivot: the sponge keeps its offset from the finger
    p.press_at({start.x + 0.2f, start.y - 0.1f});
    // The finger travels from (+0.2, -0.1) to (+1.2, +0.9) relative to the start, which is 1.0 on
    // both axes; the sponge must move by that, not jump its pivot to the finger.
    p.move_to({start.x + 1.2f, start.y + 0.9f});
    // The point goes from world to screen and back, so a small rounding error is allowed here; the
    // return below restores a stored position and is compared more tightly.
    EXPECT_NEAR(sponge.world_position().x, start.x + 1.0f, 1e-4);
    EXPECT_NEAR(sponge.world_position().y, start.y + 1.0f, 1e-4);
    EXPECT_EQ(sponge.world_position().z, start.z) << "depth kept while dragged";
    p.move_to({9.0f, -7.0f});  // off the screen
    p.release();
    EXPECT_FLOAT_EQ(sponge.world_position().x, start.x);
    EXPECT_FLOAT_EQ(sponge.world_position().y, start.y);
}

// Rubs the sponge over rectMud1 and counts the frames until mudCar1 is clean.
TEST(ToolDrag, AnOpaqueMudSpriteFades113FramesAndIsFinishedOnThe114th) {
    // One frame inside takes 0.008 off the alpha for as long as it is above 0.1. After 112 frames
    // it is 1 - 0.896 = 0.104, so frame 113 still fades, to 0.096; frame 114 finds it below 0.1
    // and finishes instead.
    Play p("drag_repair.json", kRepairCar, "RepairCar");
    state().mud1 = true;
    p.h.obj("indication1").sprite->alpha = 1;
    p.grab("sponch");
    p.move_to_object("rectMud1");  // frame 1 inside
    EXPECT_TRUE(p.h.playing("sponchSound"));
    p.hold(111);  // frames 2 to 112
    EXPECT_GT(p.alpha("mudCar1"), 0.1f) << "so the 113th frame fades too";
    p.hold(1);
    EXPECT_NEAR(p.alpha("mudCar1"), 1 - 113 * 0.008f, 1e-4);
    EXPECT_EQ(p.script().count("mud1"), 0);
    EXPECT_TRUE(state().mud1);
    EXPECT_TRUE(p.h.playing("sponchSound"));
    // The finishing frame does everything at once: it zeroes the dirt and the hint, stops the
    // sound, clears the latch and calls the task.
    p.hold(1);  // frame 114
    EXPECT_EQ(p.alpha("mudCar1"), 0.0f);
    EXPECT_EQ(p.alpha("indication1"), 0.0f);
    EXPECT_FALSE(p.h.playing("sponchSound"));
    EXPECT_FALSE(state().mud1);
    EXPECT_EQ(p.script().count("mud1"), 1);
    // The sponge is still inside the area during these frames, so a finish that did not depend on
    // the latch would show up as further calls.
    p.hold(30);
    EXPECT_EQ(p.script().count("mud1"), 1) << "the latch is false from then on";
    EXPECT_EQ(p.script().calls.size(), 1u);
}

// Progress is held in the sprites' alpha and not in a counter of the drag, which is why it
// survives leaving the area and even a release and new press.
TEST(ToolDrag, LeavingAnAreaKeepsTheAlphaReachedAndComingBackGoesOnFromThere) {
    Play p("drag_repair.json", kRepairCar, "RepairCar");
    // Latch names and object names do not line up: the latch mud3 and the area rectMud3 work on
    // the sprites called mud1 and mud2.
    state().mud3 = true;
    p.grab("sponch");
    p.move_to_object("rectMud3");
    // With the frame of the move this makes 50 inside, and 50 steps of 0.008 leave an alpha of
    // 0.6.
    p.hold(49);  // 50 frames inside
    float reached = p.alpha("mud1");
    EXPECT_NEAR(reached, 1 - 50 * 0.008f, 1e-4);
    // Exact equality holds because both sprites start at the same alpha and take the same steps.
    EXPECT_EQ(p.alpha("mud2"), reached) << "both dirt sprites of the area fade together";
    p.move_to({-1.5f, -1.5f});  // outside every area
    p.hold(30);
    EXPECT_EQ(p.alpha("mud1"), reached);
    p.release();
    EXPECT_TRUE(p.h.playing("sponchSound")) << "only the finish stops the sponge's sound";
    p.press("sponch");
    p.move_to_object("rectMud3");
    // One frame for the move and 62 held make 63, and with the earlier 50 that is 113; the next
    // frame is the finishing one.
    p.hold(62);  // 113 frames inside in all
    EXPECT_EQ(p.script().count("mud3"), 0);
    p.hold(1);
    EXPECT_EQ(p.script().count("mud3"), 1);
    EXPECT_EQ(p.alpha("mud1"), 0.0f);
    EXPECT_EQ(p.alpha("mud2"), 0.0f);
}

TEST(ToolDrag, AnAreaWhoseLatchIsFalseIsLeftAlone) {
    Play p("drag_repair.json", kRepairCar, "RepairCar");
    p.grab("sponch");
    p.move_to_object("rectMud2");
    // Far more than the 114 frames a full clean takes, so only the false latch can be holding the
    // fade back.
    p.hold(200);
    EXPECT_EQ(p.alpha("mud3"), 1.0f);
    EXPECT_FALSE(p.h.playing("sponchSound"));
    EXPECT_TRUE(p.script().calls.empty());
}

// rectMud1 and rectMud2 overlap around x 0.3: finishing the first arms the
// second through the scene script, and the second fades in the same frame.
TEST(ToolDrag, BothAreasUnderTheToolAreWorkedInTableOrderInOneFrame) {
    Play p("drag_repair.json", kRepairCar, "RepairCar");
    // Arms the second area from within the first one's finish, as the scene script would. The
    // second area is tested later in the same frame and so sees the new latch.
    p.script().then = [](std::string_view task) {
        if (task == "mud1") state().mud2 = true;
    };
    state().mud1 = true;
    // An alpha of 0.1f already counts as finished, so the first frame inside completes the area
    // without another fade.
    p.h.obj("mudCar1").sprite->alpha = 0.1f;  // finished at the first frame inside
    p.grab("sponch");
    p.move_to({0.3f, 0.0f});
    // Only the first area has finished; the second has taken a single step, from 1 to 0.992, on
    // its three sprites.
    EXPECT_EQ(p.script().calls, std::vector<std::string>{"mud1"});
    for (const char* dirt : {"mud3", "mud4", "mud5"}) EXPECT_FLOAT_EQ(p.alpha(dirt), 1 - 0.008f) << dirt;
    EXPECT_TRUE(p.h.playing("sponchSound")) << "stopped by the first area, started again by the second";
}

TEST(ToolDrag, AToolExactlyOnAnAreasEdgeIsOutside) {
    Play p("drag_repair.json", kRepairCar, "RepairCar");
    state().mud1 = true;
    p.grab("sponch");
    // The sponge is parked first and the area is then brought to it, so the rounding of the
    // finger's position plays no part in the edge checks.
    p.move_to({-1.5f, 1.5f});
    eng::Vec3 at = p.h.obj("sponch").world_position();
    eng::SceneObject& area = p.h.obj("rectMud1");
    // Half of the size is 0.25, which is the offset used to lay an edge on the sponge.
    area.bounds->size = {0.5f, 0.5f};
    // The area's right edge on the sponge's x: exact in floats, as the sponge's
    // coordinates and the area's centre all lie between 1 and 2 in size.
    area.position = {at.x - 0.25f, at.y, 0};
    eng::Rect b;
    ASSERT_TRUE(area.drawn_bounds(b));
    // Stops the test if the edge is not exactly on the sponge; a tiny rounding error would
    // otherwise have it check a point just inside or outside.
    ASSERT_EQ(b.max_x, at.x);
    p.hold(5);
    EXPECT_EQ(p.alpha("mudCar1"), 1.0f) << "on the right edge";
    // The centre is 0.25 below the sponge and the half height is 0.25, so max_y falls on the
    // sponge's y. Being equal to the maximum is still outside.
    area.position = {at.x, at.y - 0.25f, 0};  // bottom edge on the sponge's y
    ASSERT_TRUE(area.drawn_bounds(b));
    ASSERT_EQ(b.max_y, at.y);
    p.hold(5);
    EXPECT_EQ(p.alpha("mudCar1"), 1.0f) << "on the top edge";
    // The right edge is now 0.0001 beyond the sponge, and one frame there is enough for one step
    // of 0.008.
    area.position = {at.x - 0.2499f, at.y, 0};  // just inside: the bounds are read at each test
    p.hold(1);
    EXPECT_FLOAT_EQ(p.alpha("mudCar1"), 1 - 0.008f);
}

// Describes how a tool's rubbing sound ends. The emitter is null for tools that spray no
// particles.
struct SoundCase {
    const char* tool;
    bool GameManager::*latch;
    const char* area;
    const char* sound;
    bool stopped_by_release;
    const char* emitter;
};

TEST(ToolDrag, ScrubSoundsStartWithRubbingAndStopAtTheFinishOrTheReleaseAsEachToolDoes) {
    using GM = GameManager;
    // The sponge differs from the other two: its sound goes on after a release, while those of the
    // brush and the spray stop with it.
    const SoundCase cases[] = {
        {"sponch", &GM::mud1, "rectMud1", "sponchSound", false, nullptr},
        {"brush", &GM::whitener2, "rectWhitener2", "brushSound", true, nullptr},
        {"sprayBottle", &GM::stain1, "rectStain1", "spraySound", true, "SprayCore1"},
    };
    for (const SoundCase& c : cases) {
        SCOPED_TRACE(c.tool);
        Play p("drag_repair.json", kRepairCar, "RepairCar");
        // The dot binds tighter than .*, so this reads the member pointer from the row and applies
        // it to the manager.
        state().*c.latch = true;
        p.grab(c.tool);
        // The press alone is silent; rubbing inside an armed area is what starts the sound.
        EXPECT_FALSE(p.h.playing(c.sound));
        p.move_to_object(c.area);
        EXPECT_TRUE(p.h.playing(c.sound));
        if (c.emitter) {
            EXPECT_TRUE(p.h.world->particles_playing(p.h.obj(c.emitter)));
        }
        p.move_to({-1.5f, -1.5f});
        p.hold(3);
        EXPECT_TRUE(p.h.playing(c.sound)) << "leaving the area does not stop it";
        p.release();
        EXPECT_EQ(p.h.playing(c.sound), !c.stopped_by_release);
        if (c.emitter) {
            EXPECT_FALSE(p.h.world->particles_playing(p.h.obj(c.emitter)));
        }
    }
}

TEST(ToolDrag, TheSprayStopsItsSoundAndEmitterAtTheFinish) {
    Play p("drag_repair.json", kRepairCar, "RepairCar");
    state().stain2 = true;
    p.h.obj("stain2").sprite->alpha = 0.12f;  // three frames of spray
    p.grab("sprayBottle");
    p.move_to_object("rectStain2");
    // The move was frame 1, so this ends on frame 3 with the task still uncalled; the frame after
    // it finishes.
    p.hold(2);
    EXPECT_TRUE(p.h.world->particles_playing(p.h.obj("SprayCore1")));
    EXPECT_EQ(p.script().count("stain2"), 0);
    p.hold(1);
    EXPECT_EQ(p.script().count("stain2"), 1);
    EXPECT_FALSE(p.h.playing("spraySound"));
    EXPECT_FALSE(p.h.world->particles_playing(p.h.obj("SprayCore1")));
    EXPECT_FALSE(state().stain2);
}

TEST(ToolDrag, TheFirstWhitenerAreaHasNoLatchAndFinishesAgainEveryFrameOnceClean) {
    Play p("drag_repair.json", kRepairCar, "RepairCar");
    state().whitener1 = true;
    // From 0.108 the first frame inside still fades and the second one finishes.
    p.h.obj("whitener1").sprite->alpha = 0.108f;  // two frames of brushing
    p.grab("brush");
    p.move_to_object("rectWhitener1");
    EXPECT_EQ(p.script().count("whitener1"), 0);
    p.hold(1);
    EXPECT_EQ(p.script().count("whitener1"), 1);
    EXPECT_FALSE(state().whitener1);
    // Shown again by hand, so that the later finishes have something to hide and their effect can
    // be seen.
    p.h.obj("indication5").sprite->alpha = 1;
    // The latch is already false here, yet the three frames bring three more calls: 1 + 3 = 4.
    p.hold(3);
    EXPECT_EQ(p.script().count("whitener1"), 4) << "every frame inside finishes it again";
    EXPECT_EQ(p.alpha("indication5"), 0.0f);
    EXPECT_FALSE(p.h.playing("brushSound"));
}

TEST(ToolDrag, NotificationsFireAtPressEveryHeldFrameAndRelease) {
    Play p("drag_repair.json", kRepairCar, "RepairCar");
    Drag& drag = p.h.world->add<Drag>(p.h.obj("brush"));
    std::string seen;
    drag.ActionDownEvent.subscribe([&] { seen += 'd'; });
    // The token is kept so that this callback alone can be taken off later, leaving the second
    // move callback in place.
    auto move = drag.ActionMoveEvent.subscribe([&] { seen += 'm'; });
    drag.ActionMoveEvent.subscribe([&] { seen += 'M'; });
    drag.ActionUpEvent.subscribe([&] { seen += 'u'; });
    p.press("brush");  // the press frame is also the first held frame
    p.hold(1);
    drag.ActionMoveEvent.unsubscribe(move);
    p.hold(1);
    p.release();
    // The press gives d and then mM, the first held frame mM again, the next just M after the
    // unsubscribe, and the release u. The release frame sends no move.
    EXPECT_EQ(seen, "dmMmMMu");
}

// --- the scissors -------------------------------------------------------------

TEST(ToolDrag, ScissorsLosingTheirDragStayWhereTheFingerLeftThem) {
    Play p("drag_repair.json", kRepairCar, "RepairCar");
    // Arms rect_sizor; without this latch the scissors would pass through the area with no effect.
    state().nails = true;
    eng::SceneObject& sizor = p.h.obj("sizor");
    Drag& drag = p.h.world->add<Drag>(sizor);
    int moves = 0;
    drag.ActionMoveEvent.subscribe([&] { ++moves; });
    p.tween_scale("sizor");
    p.press("sizor");
    p.move_to_object("rect_sizor");
    // The press frame counts as one move and the hit frame as the other, so the notification is
    // still sent in the very frame that removes the drag.
    EXPECT_EQ(moves, 2) << "the rest of the hit frame still runs";
    EXPECT_EQ(p.script().calls, std::vector<std::string>{"sizor1"});
    EXPECT_FALSE(p.has_drag("sizor"));
    eng::Vec3 left = sizor.world_position();
    p.move_to({-2.0f, 2.0f});
    EXPECT_FLOAT_EQ(sizor.world_position().x, left.x) << "no longer follows";
    // Clears a drop sound that might already be playing, so the check after the release can only
    // be answered by the release itself.
    p.h.world->stop_sound(p.h.obj("drop"));
    p.release();
    EXPECT_FLOAT_EQ(sizor.world_position().x, left.x) << "not put back";
    EXPECT_FLOAT_EQ(sizor.world_position().y, left.y);
    EXPECT_FALSE(p.h.playing("drop"));
    // The release is what resumes the tweens, and the drag that would have handled it is gone.
    EXPECT_FALSE(p.tweening("sizor")) << "its tweens stay paused";
}

// One press, move and release of the scissors. The rows of a run depend on each other, because the
// two counts carry over from row to row.
struct NailStep {
    const char* area;
    std::vector<bool GameManager::*> armed;  // what the scene's routines have set by then
    const char* task;                        // nullptr: nothing is called
    int nail_1, nail_2;                      // the counts after the step
    const char* logged;                      // the count before a take, or nullptr
};

TEST(ToolDrag, TheScissorsTakeAndPutFourNailsInOrder) {
    using GM = GameManager;
    // A take logs the old count, raises it and picks the task from it: at rect_sizor 0 gives
    // sizor1 and 1 gives sizor2, at rect_sizor2 the same counts give sizor3 and sizor4. The
    // plate's task follows the sum of both counts, so 2 and 1 call nail3.
    const NailStep run[] = {
        {"rect_plate", {}, nullptr, 0, 0, nullptr},  // no nail held yet
        {"rect_sizor", {&GM::nails}, "sizor1", 1, 0, "0"},
        {"rect_plate", {&GM::nail1}, "nail1", 1, 0, nullptr},
        {"rect_sizor", {&GM::nails}, "sizor2", 2, 0, "1"},
        {"rect_plate", {&GM::nail1}, "nail2", 2, 0, nullptr},
        {"rect_sizor2", {&GM::nails2}, "sizor3", 2, 1, "0"},
        {"rect_plate", {&GM::nail1}, "nail3", 2, 1, nullptr},
        {"rect_sizor2", {&GM::nails2}, "sizor4", 2, 2, "1"},
        {"rect_plate", {&GM::nail1}, "nail4", 2, 2, nullptr},
        {"rect_sizor", {&GM::nails}, nullptr, 3, 2, "2"},  // a third take calls nothing
    };
    Play p("drag_repair.json", kRepairCar, "RepairCar");
    const std::vector<bool GameManager::*> latches = {&GM::nails, &GM::nails2, &GM::nail1};
    for (const NailStep& s : run) {
        SCOPED_TRACE(std::string(s.area) + " " + (s.task ? s.task : "-"));
        // All three latches are cleared before the row's own are set, because the recorder does
        // not do the scene's work and a latch left over from the last step could set off the wrong
        // area.
        for (auto l : latches) state().*l = false;
        for (auto l : s.armed) state().*l = true;
        // A hit took the drag away, so the scissors need a new one before they can be picked up
        // again.
        if (!p.has_drag("sizor")) p.h.world->add<Drag>(p.h.obj("sizor"));
        p.h.frame();
        std::size_t before = p.script().calls.size();
        // The log runs on through the whole test; remembering its length lets the step compare
        // just the lines it added.
        std::size_t lines = p.h.log.lines().size();
        p.press("sizor");
        p.move_to_object(s.area);
        // Extra frames inside the area, so a hit that was handled twice would appear as a second
        // call.
        p.hold(3);
        p.release();
        p.h.frame();
        if (s.task) {
            ASSERT_EQ(p.script().calls.size(), before + 1);
            EXPECT_EQ(p.script().calls.back(), s.task);
        } else {
            EXPECT_EQ(p.script().calls.size(), before);
        }
        // The drag survives only a row that neither calls nor logs. The third take calls nothing
        // but still logs its count, and it removes the drag too.
        EXPECT_EQ(p.has_drag("sizor"), !s.task && !s.logged) << "a hit removes the drag";
        EXPECT_EQ(state().nail_1, s.nail_1);
        EXPECT_EQ(state().nail_2, s.nail_2);
        std::vector<std::string> logged(p.h.log.lines().begin() + lines, p.h.log.lines().end());
        EXPECT_EQ(logged, s.logged ? std::vector<std::string>{s.logged} : std::vector<std::string>{});
    }
}

TEST(ToolDrag, EachNailAreaHidesItsOwnHint) {
    using GM = GameManager;
    struct Case {
        const char* area;
        bool GameManager::*latch;
        const char* hint;
    };
    for (const Case& c :
         {Case{"rect_sizor", &GM::nails, "ind_sizor"}, Case{"rect_sizor2", &GM::nails2, "ind_sizor2"},
          Case{"rect_plate", &GM::nail1, "indication10"}}) {
        SCOPED_TRACE(c.area);
        Play p("drag_repair.json", kRepairCar, "RepairCar");
        state().*c.latch = true;
        p.grab("sizor");
        // Set after the press, since the press itself decides which hints are shown, and the area
        // must be what hides this one.
        p.h.obj(c.hint).sprite->alpha = 1;
        p.move_to_object(c.area);
        EXPECT_EQ(p.alpha(c.hint), 0.0f);
    }
}

// --- the large tyres of the diagnostic scene ------------------------------------

TEST(ToolDrag, ALargeTyreReachingTheMachineStopsCallsItsTaskOnceAndStaysThere) {
    for (const char* tyre : {"tyreLarge1", "tyreLarge2"}) {
        SCOPED_TRACE(tyre);
        Play p("drag_diagnostic.json", kDiagnosticTest, "DiagnosticTest");
        eng::SceneObject& t = p.h.obj(tyre);
        p.h.world->add<Drag>(t);
        p.tween_scale(tyre);
        p.press(tyre);
        EXPECT_EQ(p.alpha("indication4"), 1.0f);
        EXPECT_EQ(t.sprite->order, 10);
        p.move_to_object("rect1");
        p.hold(10);
        // The task carries the same name as the tyre, and the ten further frames in rect1 must not
        // add a second call.
        EXPECT_EQ(p.script().calls, std::vector<std::string>{tyre});
        // Zero tweens means stopped; a merely paused one would still be counted.
        EXPECT_EQ(p.h.world->tweens().count_on(t), 0u) << "its tweens are stopped";
        EXPECT_EQ(p.alpha("indication4"), 0.0f);
        eng::Vec3 at = t.world_position();
        p.release();
        EXPECT_FLOAT_EQ(t.world_position().x, at.x) << "does not return";
        EXPECT_EQ(t.sprite->order, 10);
        EXPECT_FALSE(p.has_drag(tyre));
    }
}

TEST(ToolDrag, AnotherTyreOnlyFollowsShowsTheHintAndReturns) {
    Play p("drag_diagnostic.json", kDiagnosticTest, "DiagnosticTest");
    eng::SceneObject& t = p.h.obj("tyreSpare");
    p.h.world->add<Drag>(t);
    eng::Vec3 start = t.world_position();
    p.press("tyreSpare");
    EXPECT_EQ(p.alpha("indication4"), 1.0f) << "the press row goes by the tag";
    p.move_to_object("rect1");
    p.hold(5);
    EXPECT_TRUE(p.script().calls.empty()) << "the hit goes by the name";
    p.release();
    EXPECT_EQ(p.alpha("indication4"), 0.0f);
    // This tyre ends at order 2, where the two large ones go to 10 and stay there.
    EXPECT_EQ(t.sprite->order, 2);
    EXPECT_FLOAT_EQ(t.world_position().x, start.x);
}

TEST(ToolDrag, InOtherScenesAToolOnlyFollowsAndReturns) {
    // the repair scene's objects played as the tyre choice scene
    Play p("drag_repair.json", kChooseTyre, "RepairCar");
    // The latch is armed, and in the repair scene this press would show indication1, so it is the
    // scene index alone that switches the tool's rules off.
    state().mud1 = true;
    eng::SceneObject& sponge = p.h.obj("sponch");
    p.h.world->add<Drag>(sponge);
    p.tween_scale("sponch");
    eng::Vec3 start = sponge.world_position();
    p.press("sponch");
    EXPECT_TRUE(p.h.playing("pick"));
    EXPECT_EQ(p.alpha("indication1"), 0.0f);
    EXPECT_TRUE(p.tweening("sponch"));
    p.move_to_object("rectMud1");
    // More than the 114 frames that would clean the sprite in the repair scene.
    p.hold(150);
    EXPECT_EQ(p.alpha("mudCar1"), 1.0f);
    p.release();
    EXPECT_TRUE(p.h.playing("drop"));
    EXPECT_FLOAT_EQ(sponge.world_position().x, start.x);
    EXPECT_EQ(sponge.sprite->order, 3);
    EXPECT_TRUE(p.script().calls.empty());
}

TEST(ToolDrag, AMissingSceneScriptIsACallThatDoesNothing) {
    Play p("drag_repair.json", kRepairCar);  // "RepairCar" carries no script
    state().mud1 = true;
    p.h.obj("mudCar1").sprite->alpha = 0.1f;
    p.grab("sponch");
    p.move_to_object("rectMud1");
    EXPECT_EQ(p.alpha("mudCar1"), 0.0f);
    EXPECT_FALSE(state().mud1);
    // The call is noted in the log and the rest of the finish goes ahead: the dirt is cleared and
    // the latch drops as usual.
    EXPECT_EQ(p.h.log_count("mud1 not called"), 1);
    p.release();
    EXPECT_TRUE(p.h.playing("drop"));
}

// --- the pipe drag --------------------------------------------------------------

TEST(PipeDrag, MovesOnlyUpAndDownByTheFingersDistanceAndReturnsAtDepthZero) {
    Play p("drag_repair.json", kRepairCar, "RepairCar");
    eng::SceneObject& pipe = p.h.obj("pipe");
    // A depth other than 0 is needed to show both that dragging keeps it and that the return sets
    // it to 0.
    pipe.position.z = 0.5f;
    p.h.world->add<Drag1>(pipe);
    eng::Vec3 start = pipe.world_position();
    p.press("pipe");
    p.move_to({start.x + 1.5f, start.y});
    EXPECT_NEAR(pipe.world_position().x, start.x, 1e-5) << "sideways changes nothing";
    EXPECT_NEAR(pipe.world_position().y, start.y, 1e-4);
    p.move_to({start.x - 2.0f, start.y - 0.7f});
    EXPECT_NEAR(pipe.world_position().x, start.x, 1e-5);
    EXPECT_NEAR(pipe.world_position().y, start.y - 0.7f, 1e-4);
    EXPECT_EQ(pipe.world_position().z, 0.5f);
    // From 0.7 below to 1.1 above in one move: the height follows the finger's distance from the
    // press point, not the sum of earlier moves.
    p.move_to({start.x, start.y + 1.1f});
    EXPECT_NEAR(pipe.world_position().y, start.y + 1.1f, 1e-4);
    p.release();
    EXPECT_FLOAT_EQ(pipe.world_position().x, start.x);
    EXPECT_FLOAT_EQ(pipe.world_position().y, start.y);
    EXPECT_EQ(pipe.world_position().z, 0.0f);
}

struct PipeCase {
    const char* fixture;
    int scene;
    const char* script;
    const char* pipe;
    bool GameManager::*latch;
    const char* action;  // nullptr: the press calls nothing
    bool pauses;         // the pipe's tweens pause (or stop) and its scale resets
    bool stops;          // stopped rather than paused
};

TEST(PipeDrag, TheFirstArmedPressStartsThePipeActionOnce) {
    using GM = GameManager;
    // The pair of scene and pipe name decides. The repair pipe pauses its tweens and calls
    // waterPipe; the paint pipe stops them and calls pipeAction. The three mixed rows must leave
    // latch, tweens and scale untouched.
    const PipeCase cases[] = {
        {"drag_repair.json", kRepairCar, "RepairCar", "pipe", &GM::pipeCheck2, "waterPipe", true, false},
        {"drag_paint.json", kPaintCar, "PaintCar", "paintPipe", &GM::pipeCheck, "pipeAction", true, true},
        // the right name in the wrong scene, the wrong name in the right scene
        {"drag_repair.json", kChooseTyre, "RepairCar", "pipe", &GM::pipeCheck2, nullptr, false, false},
        {"drag_paint.json", kPaintCar, "PaintCar", "pipe", &GM::pipeCheck2, nullptr, false, false},
        {"drag_paint.json", kPaintCar, "PaintCar", "pipe", &GM::pipeCheck, nullptr, false, false},
    };
    for (const PipeCase& c : cases) {
        SCOPED_TRACE(std::string(c.pipe) + " in scene " + std::to_string(c.scene));
        Play p(c.fixture, c.scene, c.script);
        state().*c.latch = true;
        eng::SceneObject& pipe = p.h.obj(c.pipe);
        p.h.world->add<Drag1>(pipe);
        // The second press finds the latch already cleared: the total number of calls stays at 1,
        // but the pause or stop and the scale reset happen again.
        for (int press = 0; press < 2; ++press) {
            // Set anew for both presses, because the first one has already reset it.
            pipe.scale = {1.08f, 1.08f, 1};
            p.tween_scale(c.pipe);
            p.press(c.pipe);
            EXPECT_EQ(p.script().calls.size(), c.action ? 1u : 0u) << "press " << press;
            if (c.action) {
                EXPECT_EQ(p.script().calls.front(), c.action);
            }
            EXPECT_EQ(state().*c.latch, !c.action);
            EXPECT_EQ(p.tweening(c.pipe), !c.pauses);
            // A paused tween still counts as 1 and a stopped one as 0; the mixed rows also give 1,
            // with the tween still running.
            EXPECT_EQ(p.h.world->tweens().count_on(pipe), c.stops ? 0u : 1u);
            if (c.pauses) {
                EXPECT_TRUE(pipe.scale == (eng::Vec3{1, 1, 0}));
            }
            p.release();
        }
    }
}

// Stopping the tweens and resetting the scale do not depend on the latch; only the call to the
// scene script does.
TEST(PipeDrag, AnUnarmedPaintPipeStopsItsPulseButStartsNoPaint) {
    Play p("drag_paint.json", kPaintCar, "PaintCar");
    eng::SceneObject& pipe = p.h.obj("paintPipe");
    p.h.world->add<Drag1>(pipe);
    p.tween_scale("paintPipe");
    p.press("paintPipe");
    EXPECT_EQ(p.h.world->tweens().count_on(pipe), 0u);
    EXPECT_TRUE(pipe.scale == (eng::Vec3{1, 1, 0}));
    EXPECT_TRUE(p.script().calls.empty());
}

TEST(Drags, EachKindKeepsItsOwnReturnPlace) {
    Play p("drag_repair.json", kRepairCar, "RepairCar");
    p.h.world->add<Drag>(p.h.obj("sponch"));
    p.h.world->add<Drag>(p.h.obj("brush"));
    p.h.world->add<Drag1>(p.h.obj("pipe"));
    eng::Vec3 brush = p.h.obj("brush").world_position();
    // Three fingers hold three objects at once, so the places they store can overwrite one
    // another.
    p.press("sponch", 0);
    p.press("pipe", 1);   // a pipe's press leaves the tools' place alone
    p.press("brush", 2);  // another tool's press does not: one place for every tool
    // The return place is a static member of the drag class: one for all tools, holding the latest
    // press, and a separate one for pipes.
    EXPECT_FLOAT_EQ(Drag::setPosOnUP.x, brush.x);
    EXPECT_FLOAT_EQ(Drag1::setPosOnUP.y, p.place("pipe").y);
    p.release(0);
    // The brush was pressed last, so the sponge goes back to the brush's place and not to its own.
    EXPECT_FLOAT_EQ(p.h.obj("sponch").world_position().y, brush.y);
}

TEST(Notification, CallsInSubscriptionOrderAndTakesCallbacksOff) {
    Notification n;
    n.fire();  // nothing subscribed: nothing happens
    std::string seen;
    auto a = n.subscribe([&] { seen += 'a'; });
    n.subscribe([&] { seen += 'b'; });
    // Declared ahead of the subscription because the callback captures it by reference; it holds
    // the real token by the time anything fires.
    Notification::Token self = 0;
    self = n.subscribe([&] {
        seen += 'c';
        n.unsubscribe(self);  // takes effect at the next call
    });
    n.fire();
    n.unsubscribe(a);
    n.fire();
    // The first call gives abc, although c takes itself off while running. With a removed as well,
    // the second call reaches only b, which is the one left in the count.
    EXPECT_EQ(seen, "abcb");
    EXPECT_EQ(n.size(), 1u);
}

}  // namespace
}  // namespace game::testing
