/*
 * Drives the tween system one fixed frame at a time and checks where objects stand and in which
 * frame completions arrive. A test makes a request stamped with the current frame's time, then
 * steps; each step moves the clock on one frame and calls advance, which writes the values and
 * reports finished tweens to the recording sink. At 60 frames a second, an expected end frame is
 * the request's frame plus 60 times the delay and duration in seconds. The clock, the sink and the
 * tween list are shared within a test, so tests that loop over cases clear or reset what the
 * previous case left where it matters.
 */
#include "engine/tween.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/behaviour.hpp"
#include "engine/random.hpp"
#include "engine/scene_object.hpp"

// Requests are written with designated initializers; the fields left out keep
// their defaults on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

using eng::Easing;
using eng::kAllAxes;
using eng::kAxisX;
using eng::kAxisY;
using eng::kAxisZ;
using eng::LoopMode;
using eng::SceneObject;
using eng::TweenKind;
using eng::TweenRequest;
using eng::Vec3;

namespace {

// Carries nothing but a type name, because what the tests need from a requester is its address: it
// tells one requester from another.
struct Requester : eng::Behaviour {
    std::string_view type_name() const override { return "TweenTestRequester"; }
};

// The frame is the sink's own copy of the clock at the moment of the call, not a value the tween
// system passes along.
struct Completion {
    eng::Behaviour* requester;
    std::string operation;
    std::int64_t frame;
};

// Records every completion; a test may hook in to act during the call.
struct RecordingSink : eng::TweenCompletionSink {
    std::vector<Completion> calls;
    std::int64_t frame = 0;
    std::function<void(const Completion&)> during_call;

    // The entry is stored before the hook runs, so the hook gets a reference into calls. A hook
    // must not add to calls while it still uses that reference.
    void tween_completed(eng::Behaviour* requester, const std::string& operation) override {
        calls.push_back({requester, operation, frame});
        if (during_call) during_call(calls.back());
    }
    std::size_t count(const std::string& operation) const {
        std::size_t n = 0;
        for (auto& c : calls) n += c.operation == operation;
        return n;
    }
};

// A linear tween, so that values along the way are easy to predict.
TweenRequest linear(TweenKind kind, unsigned char axes, Vec3 target, float time, std::string done = "") {
    TweenRequest r;
    r.kind = kind;
    r.axes = axes;
    r.target = target;
    r.time = time;
    r.easing = Easing::Linear;
    r.on_complete = std::move(done);
    return r;
}

// A time of -1 counts as not given, so the default of one second applies unless a speed is set.
// The zeros for y and z have no effect, as only the x axis is named.
TweenRequest move_x(float x, float time = -1, std::string done = "done") {
    return linear(TweenKind::Move, kAxisX, {x, 0, 0}, time, std::move(done));
}

// The members' order matters: tweens is built from random and so has to come after it. The fixed
// seed makes the shakes draw the same numbers in each run.
class TweenTest : public ::testing::Test {
protected:
    eng::Random random{7};
    eng::TweenSystem tweens{random};
    RecordingSink sink;
    Requester script;
    SceneObject box{nullptr, "box", 1};
    SceneObject other{nullptr, "other", 2};
    std::int64_t frame = 0;

    eng::Ticks now() const { return eng::fixed_frame_time(frame); }
    // A null requester is replaced by script here, so a test that wants no requester at all has to
    // call tweens.request itself.
    void request(SceneObject& o, TweenRequest r, eng::Behaviour* who = nullptr) {
        tweens.request(o, who ? who : &script, std::move(r), now());
    }
    // The clock moves first, so a request made at frame 0 gets its first step at frame 1. The
    // sink's frame is set before advance because completions arrive during that call.
    void step() {
        ++frame;
        sink.frame = frame;
        tweens.advance(now(), sink);
    }
    // The argument is a frame number and not a count of steps; a frame already reached does
    // nothing.
    void run_to(std::int64_t f) {
        while (frame < f) step();
    }
    // The frame of the first completion, or -1 within the limit.
    std::int64_t run_until_completion(std::int64_t limit = 2000) {
        // The limit too is a frame number, counted from 0. The sink should be empty on entry,
        // because an older entry at the front would be returned after a single step.
        while (frame < limit) {
            step();
            if (!sink.calls.empty()) return sink.calls.front().frame;
        }
        return -1;
    }
};

// --- durations -----------------------------------------------------------------

TEST_F(TweenTest, DurationComesFromTimeSpeedOrTheOneSecondDefault) {
    struct Case {
        const char* what;
        unsigned char axes;
        Vec3 target;
        float time, speed, delay;
        std::int64_t frames;
    };
    // With a speed, the duration is the distance over the given axes divided by it: (3, 4) is 5
    // long and at speed 5 takes 1 s, or 60 frames. For the y-only case the 100 in x is left out,
    // so 4 at speed 2 takes 2 s, or 120 frames. A delay adds to the time: 0.5 s and 0.2 s make 42
    // frames.
    const Case cases[] = {
        {"default one second", kAxisX, {2, 0, 0}, -1, -1, 0, 60},
        {"one second", kAxisX, {2, 0, 0}, 1, -1, 0, 60},
        {"a fifth of a second", kAxisX, {2, 0, 0}, 0.2f, -1, 0, 12},
        {"speed alone", kAxisX, {2, 0, 0}, -1, 4, 0, 30},
        {"speed decides over time", kAxisX, {2, 0, 0}, 5, 2, 0, 60},
        {"speed over two axes", kAxisX | kAxisY, {3, 4, 0}, -1, 5, 0, 60},
        {"speed ignores axes not given", kAxisY, {100, 4, 0}, -1, 2, 0, 120},
        {"delay then time", kAxisX, {2, 0, 0}, 0.2f, -1, 0.5f, 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tweens.clear();
        // run_until_completion looks at the first recorded call, so one left from the case before
        // would end this one at once.
        sink.calls.clear();
        box.position = {0, 0, 0};
        frame = 17;  // any frame: the count is from the request
        TweenRequest r = linear(TweenKind::Move, c.axes, c.target, c.time, "arrived");
        r.speed = c.speed;
        r.delay = c.delay;
        request(box, r);
        EXPECT_EQ(run_until_completion(), 17 + c.frames);
        EXPECT_EQ(box.position.x, c.axes & kAxisX ? c.target.x : 0.0f);
        EXPECT_EQ(box.position.y, c.axes & kAxisY ? c.target.y : 0.0f);
        EXPECT_EQ(sink.calls.size(), 1u);
        // A finished tween has to leave the list as well as report.
        EXPECT_EQ(tweens.count(), 0u);
    }
}

TEST_F(TweenTest, ATweenEndsExactlyOnItsTarget) {
    // Starts and targets whose difference does not add back exactly in floats.
    const std::pair<float, float> moves[] = {{3.3f, 0.1f}, {5.5f, -3.3f}, {0.3f, 1.43218f}};
    // Elastic and bounce curves swing about before they settle, so a last value worked out from
    // the curve could miss by a rounding error. The exact comparison below asks for the target
    // itself.
    for (Easing e : {Easing::Linear, Easing::OutElastic, Easing::InOutBounce}) {
        for (auto [from, to] : moves) {
            box.position.x = from;
            TweenRequest r = move_x(to, 0.5f);
            r.easing = e;
            request(box, r);
            // The clock is not reset between moves, so each half second is counted from the frame
            // at which its request was made.
            run_to(frame + 30);
            EXPECT_EQ(box.position.x, to) << eng::easing_name(e) << " from " << from;
        }
    }
}

TEST_F(TweenTest, DefaultEasingIsOutExpo) {
    request(box, {.kind = TweenKind::Move, .axes = kAxisX, .target = {2, 0, 0}});
    run_to(30);  // half of the default second
    // Out-expo has covered 1 - 2^(-10t) of the way at time t. At t = 0.5 that is 1 - 1/32, so x is
    // 1.9375 out of 2.
    EXPECT_NEAR(box.position.x, 2 * (1 - 1 / 32.0f), 1e-5f);
}

// The delay ends at frame 30 and the move at frame 90. At frame 60 it is halfway from 2 to 4,
// which is 3; a start value read at the request would have been 0 and given 2 there.
TEST_F(TweenTest, StartValueIsReadWhenTheDelayEnds) {
    TweenRequest r = move_x(4, 1);
    r.delay = 0.5f;
    request(box, r);
    run_to(10);
    EXPECT_EQ(box.position.x, 0);  // nothing written during the delay
    EXPECT_FALSE(tweens.running(box, TweenKind::Move));
    box.position.x = 2;  // moved by something else before it begins
    run_to(30);
    EXPECT_TRUE(tweens.running(box, TweenKind::Move));
    EXPECT_EQ(box.position.x, 2);
    run_to(60);
    EXPECT_NEAR(box.position.x, 3, 1e-5f);
    run_to(90);
    EXPECT_EQ(box.position.x, 4);
}

TEST_F(TweenTest, ZeroDurationArrivesAtOnceAndReportsOnce) {
    request(box, move_x(3, 0));
    // The value is written inside request itself, before any step, while the completion waits for
    // the next advance and so arrives in frame 1.
    EXPECT_EQ(box.position.x, 3);
    EXPECT_FALSE(tweens.running(box, TweenKind::Move));
    run_to(5);
    ASSERT_EQ(sink.calls.size(), 1u);
    EXPECT_EQ(sink.calls[0].frame, 1);

    // Already there at a speed: zero distance, zero time.
    TweenRequest there = move_x(3);
    // The speed outweighs the time, and a distance of 0 divided by 1 gives a duration of zero, the
    // same path as above.
    there.speed = 1;
    there.on_complete = "there";
    request(box, there);
    step();
    EXPECT_EQ(sink.count("there"), 1u);
}

// A cycle of no length has no phase that could be worked out by dividing, so both loop modes have
// to be handled apart and simply hold the target.
TEST_F(TweenTest, LoopingZeroDurationHoldsTheTargetAndNeverEnds) {
    for (LoopMode mode : {LoopMode::Loop, LoopMode::PingPong}) {
        tweens.clear();
        box.position.x = 0;
        TweenRequest r = move_x(3, 0);
        r.loop = mode;
        r.delay = 0.1f;
        request(box, r);
        run_to(frame + 20);
        // Moving x away by hand shows that the target is written again on the next step, not just
        // once when the 6-frame delay ended.
        box.position.x = 1;
        step();
        EXPECT_EQ(box.position.x, 3);
        EXPECT_EQ(tweens.count(), 1u);
    }
    EXPECT_TRUE(sink.calls.empty());
}

// --- replacement -----------------------------------------------------------------

TEST_F(TweenTest, ANewRequestEndsTheRunningOneOfTheSameKind) {
    request(box, move_x(10, 1, "first"));
    // A scale is another kind of tween, so the two moves leave it alone; it ends at frame 120.
    request(box, linear(TweenKind::Scale, kAllAxes, {2, 2, 2}, 2, "grown"));
    run_to(30);
    EXPECT_NEAR(box.position.x, 5, 1e-4f);
    request(box, move_x(-10, 1, "second"));
    EXPECT_EQ(tweens.count_on(box), 2u);
    run_to(60);
    EXPECT_NEAR(box.position.x, -2.5f, 1e-4f);  // halfway from 5 to -10
    run_to(90);
    EXPECT_EQ(box.position.x, -10);
    run_to(200);
    EXPECT_EQ(sink.count("first"), 0u);
    // The second move starts at frame 30 from x = 5 and ends at frame 90. The first was due at
    // frame 60 and must not report then.
    EXPECT_EQ(sink.count("second"), 1u);
    EXPECT_EQ(sink.count("grown"), 1u);  // the scale ran alongside, undisturbed
    EXPECT_EQ(box.scale.x, 2);
}

TEST_F(TweenTest, AnIdenticalRequestIsDroppedUnlessSomethingDiffers) {
    Requester someone_else;
    struct Case {
        const char* what;
        std::function<void(TweenRequest&)> change;
        eng::Behaviour* requester;
        // The repeat comes at frame 30. If it is dropped, the first tween still ends at 60. If it
        // replaces the first, the end is counted afresh: 30 + 60 = 90, or 30 + 120 = 150 with a
        // time of 2 s.
        std::int64_t first_end;  // frame the first completion arrives
    };
    const Case cases[] = {
        {"identical", [](TweenRequest&) {}, nullptr, 60},
        {"other completion", [](TweenRequest& r) { r.on_complete = "other"; }, nullptr, 90},
        {"other easing", [](TweenRequest& r) { r.easing = Easing::OutQuad; }, nullptr, 90},
        {"other target", [](TweenRequest& r) { r.target.x = 9; }, nullptr, 90},
        {"other time", [](TweenRequest& r) { r.time = 2; }, nullptr, 150},
        {"other requester", [](TweenRequest&) {}, &someone_else, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tweens.clear();
        sink.calls.clear();
        box.position = {0, 0, 0};
        frame = 0;
        request(box, move_x(10, 1));
        run_to(30);
        // Starts as an exact copy of the first request, so that the case's change is the one
        // difference between them.
        TweenRequest again = move_x(10, 1);
        c.change(again);
        request(box, again, c.requester);
        EXPECT_EQ(tweens.count_on(box), 1u);
        EXPECT_EQ(run_until_completion(), c.first_end);
        run_to(200);
        EXPECT_EQ(sink.calls.size(), 1u);  // the dropped one, or the replaced one, never reports
    }
}

// Requested at frame 10 with a half-second delay, the second move begins at frame 40 and ends at
// frame 100. Until then the first has to keep moving the box, so the replacement happens when the
// delay ends and not at the request.
TEST_F(TweenTest, ADelayedRequestWaitsThenReplacesTheRunningOne) {
    request(box, move_x(10, 1, "first"));
    run_to(10);
    TweenRequest later = move_x(-10, 1, "second");
    later.delay = 0.5f;
    request(box, later);
    run_to(39);
    EXPECT_NEAR(box.position.x, 6.5f, 1e-4f);  // the first, undisturbed
    run_to(40);                                // the second begins from where the first got to
    EXPECT_NEAR(box.position.x, 6.6667f, 1e-3f);
    run_to(55);
    // Fifteen frames in, a quarter of the way from 6.6667 to -10 is done, and the whole way is
    // 16.6667 long.
    EXPECT_NEAR(box.position.x, 6.6667f - 16.6667f * 0.25f, 1e-3f);
    run_to(200);
    EXPECT_EQ(sink.count("first"), 0u);
    ASSERT_EQ(sink.count("second"), 1u);
    EXPECT_EQ(sink.calls[0].frame, 100);
    EXPECT_EQ(box.position.x, -10);
}

// Both meet at frame 60, the first to end and the second to begin. The end has to be dealt with
// before the replacement, or "first" would be lost and the second would not start from 10.
TEST_F(TweenTest, ADelayedRequestBeginningAsTheRunningOneEndsLetsItFinish) {
    request(box, move_x(10, 1, "first"));
    TweenRequest next = move_x(0, 1, "second");
    next.delay = 1;
    request(box, next);
    run_to(60);
    ASSERT_EQ(sink.count("first"), 1u);
    EXPECT_EQ(box.position.x, 10);
    run_to(90);
    EXPECT_NEAR(box.position.x, 5, 1e-4f);  // the second started from the first's end
    run_to(120);
    EXPECT_EQ(sink.count("second"), 1u);
    EXPECT_EQ(sink.calls.back().frame, 120);
}

// The running tween a new one replaces is found through its object, so it must
// still be found after other tweens ended and the list closed up around it.
TEST_F(TweenTest, ARequestFindsTheRunningOneAfterOthersEndedBeforeIt) {
    std::vector<std::unique_ptr<SceneObject>> objects;
    for (int i = 0; i < 6; ++i) {
        objects.push_back(std::make_unique<SceneObject>(nullptr, "o", 100 + i));
        // The even ones end at frame 12, the odd ones run on.
        request(*objects.back(), move_x(1, i % 2 ? 2.0f : 0.2f, "first"));
    }
    run_to(20);
    // The three tweens at even places ended at frame 12, so the ones left have moved up in the
    // list. An index remembered from the time of the request would now point to the wrong tween.
    ASSERT_EQ(sink.calls.size(), 3u);
    ASSERT_EQ(tweens.count(), 3u);
    for (int i = 1; i < 6; i += 2) request(*objects[i], move_x(-1, 1, "second"));
    EXPECT_EQ(tweens.count(), 3u) << "each replaced its object's running one";
    run_to(200);
    // All three of these came from the even objects; the odd ones were replaced at frame 20,
    // before their end at frame 120.
    EXPECT_EQ(sink.count("first"), 3u);
    EXPECT_EQ(sink.count("second"), 3u);
    for (int i = 1; i < 6; i += 2) EXPECT_EQ(objects[i]->position.x, -1);
}

// A request that falls on the frame the running one ends, before that frame's
// step, leaves it to finish; both are then running until the step. Paused
// there, both are held, and a third request replaces them both.
TEST_F(TweenTest, TwoOfAKindRunningAtOnceAreBothReplacedWhenHeld) {
    request(box, move_x(10, 1, "first"));
    run_to(59);
    // The time of frame 60 is passed directly while the clock still stands at 59, which is how a
    // request comes to fall on the end time before that frame's step.
    const eng::Ticks end = eng::fixed_frame_time(60);
    tweens.request(box, &script, move_x(-10, 1, "second"), end);
    EXPECT_EQ(tweens.count_on(box), 2u);
    tweens.pause(box, end);
    // The third comes after the pause, so it is not held itself. It counts from frame 60 and ends
    // at frame 120.
    tweens.request(box, &script, move_x(5, 1, "third"), end);
    EXPECT_EQ(tweens.count_on(box), 1u);
    run_to(200);
    ASSERT_EQ(sink.calls.size(), 1u);
    EXPECT_EQ(sink.calls[0].operation, "third");
    EXPECT_EQ(sink.calls[0].frame, 120);
    EXPECT_EQ(box.position.x, 5);
    EXPECT_EQ(tweens.count(), 0u);
}

// --- loops -------------------------------------------------------------------

TEST_F(TweenTest, LoopAndPingPongValuesAtKnownTimes) {
    struct Case {
        LoopMode mode;
        std::int64_t frame;
        float x;
    };
    // A loop jumps back to its start every 60 frames, so frame 60 gives 0 and not 1. Ping-pong
    // repeats every 120 frames: 210 is 90 into a cycle, halfway back, and 60'075 is 500 cycles and
    // 75 frames, a quarter of the way back, so 0.75.
    const Case cases[] = {
        {LoopMode::Loop, 15, 0.25f},     {LoopMode::Loop, 59, 59 / 60.0f},
        {LoopMode::Loop, 60, 0},         {LoopMode::Loop, 90, 0.5f},
        {LoopMode::Loop, 60'015, 0.25f}, {LoopMode::PingPong, 15, 0.25f},
        {LoopMode::PingPong, 60, 1},     {LoopMode::PingPong, 90, 0.5f},
        {LoopMode::PingPong, 120, 0},    {LoopMode::PingPong, 135, 0.25f},
        {LoopMode::PingPong, 210, 0.5f}, {LoopMode::PingPong, 60'075, 0.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.mode == LoopMode::Loop ? "loop" : "pingPong") << " frame " << c.frame);
        // Setting the clock back to 0 is possible only because the list is cleared first; a tween
        // kept from before would have begun in the future.
        tweens.clear();
        box.position = {0, 0, 0};
        frame = 0;
        TweenRequest r = move_x(1, 1, "never");
        r.loop = c.mode;
        request(box, r);
        run_to(c.frame);
        EXPECT_NEAR(box.position.x, c.x, 1e-5f);
        EXPECT_TRUE(tweens.running(box, TweenKind::Move));
    }
    // The requests do name a completion, so the empty list shows that looping tweens report
    // nothing at the end of a cycle either.
    EXPECT_TRUE(sink.calls.empty());
}

TEST_F(TweenTest, ALoopFallingDueAMicrosecondEarlyRestartsOnThatFrame) {
    // Four frames from frame 1 come out a microsecond shorter than the
    // loop's four-frame length; the frame still counts as the cycle's end.
    frame = 1;
    // In whole microseconds frame 1 is at 16,667 and frame 5 at 83,333, which are 66,666 apart,
    // while 4/60 s rounds to 66,667. A strict comparison would put the restart off to frame 6.
    TweenRequest r = move_x(1, 4 / 60.0f);
    r.loop = LoopMode::Loop;
    request(box, r);
    run_to(4);
    EXPECT_NEAR(box.position.x, 0.75f, 1e-4f);
    run_to(5);
    EXPECT_EQ(box.position.x, 0);
}

TEST_F(TweenTest, PingPongCyclesAreExactEvenWhenFramesDoNotDivideThem) {
    // Thousands of cycles later the phase is still exact: it is counted from the
    // begin time, not summed frame by frame.
    TweenRequest r = move_x(1, 0.35f);
    r.loop = LoopMode::PingPong;
    request(box, r);
    // One way takes 0.35 s, which is 21 frames, so a multiple of 21 falls right on a turn.
    run_to(21 * 2001);
    EXPECT_EQ(box.position.x, 1);  // odd number of halves: at the far end
    run_to(21 * 2002);
    EXPECT_EQ(box.position.x, 0);
}

// --- coordinates -----------------------------------------------------------------

TEST_F(TweenTest, LocalAndWorldMovesUnderAnOffsetScaledParent) {
    struct Case {
        bool local;
        Vec3 local_end, world_end;
    };
    // The parent sits at (1, 2) and doubles x and y, so world = parent + 2 × local. A world target
    // of (3, 4) needs the local position (1, 1), and a local target of (3, 4) ends at (7, 10) in
    // the world.
    const Case cases[] = {
        {false, {1, 1, 0}, {3, 4, 0}},
        {true, {3, 4, 0}, {7, 10, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.local ? "local" : "world");
        SceneObject parent(nullptr, "parent", 10);
        SceneObject child(nullptr, "child", 11);
        parent.position = {1, 2, 0};
        parent.scale = {2, 2, 1};
        child.set_parent(&parent, false);
        TweenRequest r = linear(TweenKind::Move, kAxisX | kAxisY, {3, 4, 0}, 0.5f);
        r.local = c.local;
        tweens.request(child, &script, r, now());
        run_to(frame + 30);
        EXPECT_NEAR(child.position.x, c.local_end.x, 1e-5f);
        EXPECT_NEAR(child.position.y, c.local_end.y, 1e-5f);
        EXPECT_NEAR(child.world_position().x, c.world_end.x, 1e-5f);
        EXPECT_NEAR(child.world_position().y, c.world_end.y, 1e-5f);
        // The tween system outlives the child, which goes at the end of this round, so it is told
        // to let go of it first.
        tweens.forget_object(child);
    }
}

// A world move keeps the object on its world course when it is given a parent
// or loses one midway.
TEST_F(TweenTest, AWorldMoveFollowsAParentGivenOrTakenMidway) {
    for (bool given : {true, false}) {
        SCOPED_TRACE(given ? "given a parent" : "losing its parent");
        SceneObject parent(nullptr, "parent", 10);
        SceneObject child(nullptr, "child", 11);
        parent.position = {1, 2, 0};
        parent.scale = {2, 2, 1};
        if (!given) child.set_parent(&parent, false);
        // Placing the child in the world makes both cases start from the world's origin, whether
        // or not the scaled parent is already in place.
        child.set_world_position({0, 0, 0});
        tweens.request(child, &script, linear(TweenKind::Move, kAxisX | kAxisY, {4, 8, 0}, 1), now());
        const std::int64_t begin = frame;
        run_to(begin + 15);
        // The change comes a quarter of the way in. Halfway the child must still be at (2, 4) in
        // the world; a start or target kept in local numbers would now be read through the wrong
        // parent and miss it.
        child.set_parent(given ? &parent : nullptr, true);
        run_to(begin + 30);
        EXPECT_NEAR(child.world_position().x, 2, 1e-4f);
        EXPECT_NEAR(child.world_position().y, 4, 1e-4f);
        run_to(begin + 60);
        EXPECT_NEAR(child.world_position().x, 4, 1e-5f);
        EXPECT_NEAR(child.world_position().y, 8, 1e-5f);
        tweens.forget_object(child);
    }
}

TEST_F(TweenTest, RotateTurnsZInTheWorldAndXYLocally) {
    SceneObject parent(nullptr, "parent", 10);
    SceneObject child(nullptr, "child", 11);
    parent.rotation = {10, 20, 30};
    // The child keeps its own rotation of 0 here, so with the parent turned by 30 it starts at 30
    // in the world.
    child.set_parent(&parent, false);
    tweens.request(child, &script, linear(TweenKind::Rotate, kAllAxes, {45, 50, 90}, 1), now());
    run_to(30);
    EXPECT_NEAR(child.world_rotation_z(), 60, 1e-4f);  // from 30 in the world towards 90
    run_to(60);
    EXPECT_EQ(child.rotation.x, 45);
    EXPECT_EQ(child.rotation.y, 50);
    // A world angle of 90 under a parent turned by 30 leaves 60 for the child itself, while x and
    // y take their targets unchanged.
    EXPECT_NEAR(child.rotation.z, 60, 1e-5f);
    EXPECT_NEAR(child.world_rotation_z(), 90, 1e-5f);
    tweens.forget_object(child);
}

// Angles are treated as plain numbers, so -1500 means more than four full turns and not the
// nearest equal angle.
TEST_F(TweenTest, RotationBeyondOneTurnIsNeverWrapped) {
    request(box, linear(TweenKind::Rotate, kAxisZ, {0, 0, -1500}, 1));
    run_to(30);
    EXPECT_NEAR(box.rotation.z, -750, 1e-3f);
    run_to(60);
    EXPECT_EQ(box.rotation.z, -1500);

    TweenRequest fast = linear(TweenKind::Rotate, kAxisZ, {0, 0, -15000}, -1, "spun");
    // From -1500 to -15000 is 13500 degrees, which at this speed takes 1 s, from frame 60 to 120.
    // The first spin gave no completion name, so "spun" is the first entry in the sink.
    fast.speed = 13500;
    request(box, fast);
    EXPECT_EQ(run_until_completion(), 120);
    EXPECT_EQ(box.rotation.z, -15000);
}

TEST_F(TweenTest, OnlyTheGivenAxesAreWritten) {
    box.position = {0, 0, 5};
    // The 9s in x and z are there to be ignored; if the axes were not respected, they would show
    // up in the position.
    request(box, {.kind = TweenKind::Move, .axes = kAxisY, .target = {9, 2, 9}, .time = 1});
    run_to(10);
    box.position.x = -3;  // a drag moving x meanwhile
    run_to(60);
    EXPECT_EQ(box.position.x, -3);
    EXPECT_EQ(box.position.y, 2);
    EXPECT_EQ(box.position.z, 5);
}

// --- completions ---------------------------------------------------------------

TEST_F(TweenTest, CompletionsComeOnceAfterEveryValueOfTheStepIsWritten) {
    std::vector<Vec3> seen;
    // Notes both positions at each call. Both must already be at their targets in the first call
    // too, which means that no completion is sent while values are still being written.
    sink.during_call = [&](const Completion&) { seen.push_back({box.position.x, other.position.x, 0}); };
    request(box, move_x(1, 1, "long"));
    // 0.99 s is 59.4 frames, so this tween is seen to end in frame 60 together with the other. It
    // was requested second, so being called first shows that the order follows the end times.
    request(other, move_x(2, 0.99f, "short"));
    run_to(300);
    ASSERT_EQ(sink.calls.size(), 2u);
    // Both end in frame 60; the shorter one ended first, so it is called first.
    EXPECT_EQ(sink.calls[0].operation, "short");
    EXPECT_EQ(sink.calls[1].operation, "long");
    EXPECT_EQ(sink.calls[0].frame, 60);
    EXPECT_EQ(sink.calls[1].frame, 60);
    EXPECT_EQ(sink.calls[0].requester, &script);
    for (const Vec3& v : seen) {
        EXPECT_EQ(v.x, 1);
        EXPECT_EQ(v.y, 2);
    }
}

TEST_F(TweenTest, NoCompletionWithoutANameOrARequester) {
    request(box, move_x(1, 0.5f, ""));
    // Goes past the fixture's request, which would have put script in place of the null requester.
    tweens.request(other, nullptr, move_x(1, 0.5f, "orphan"), now());
    run_to(100);
    EXPECT_TRUE(sink.calls.empty());
    EXPECT_EQ(box.position.x, 1);
    EXPECT_EQ(other.position.x, 1);
}

TEST_F(TweenTest, ACompletionMayRequestTheNextTweenOnTheSameObject) {
    // The hook runs inside advance, with the clock already at frame 60. The new move is therefore
    // stamped with that frame and ends at frame 120.
    sink.during_call = [&](const Completion& c) {
        if (c.operation == "out") request(box, move_x(0, 1, "back"));
    };
    request(box, move_x(4, 1, "out"));
    run_to(90);
    EXPECT_NEAR(box.position.x, 2, 1e-4f);  // on its way back from 4
    run_to(300);
    ASSERT_EQ(sink.calls.size(), 2u);
    EXPECT_EQ(sink.calls[1].operation, "back");
    EXPECT_EQ(sink.calls[1].frame, 120);
    EXPECT_EQ(box.position.x, 0);
}

TEST_F(TweenTest, CompletionsMayChangeTheTweenListWhileTheyRun) {
    std::vector<std::unique_ptr<SceneObject>> crowd;
    Requester leaving;
    // The hook changes the list that advance is working on: growing it can move its storage, and
    // the other two calls take entries or requesters away. The completions due must therefore not
    // be read through references into the list.
    sink.during_call = [&](const Completion& c) {
        if (c.operation != "a") return;
        // Grow the list well past its capacity, stop one object, forget a requester.
        for (int i = 0; i < 200; ++i) {
            crowd.push_back(std::make_unique<SceneObject>(nullptr, "crowd", 100 + i));
            request(*crowd.back(), move_x(1, 1, "crowd"));
        }
        tweens.stop(other);
        tweens.forget_requester(&leaving);
    };
    request(box, move_x(1, 1, "a"));
    tweens.request(other, &script, move_x(1, 1, "b"), now());
    SceneObject third(nullptr, "third", 3);
    tweens.request(third, &leaving, move_x(1, 1, "c"), now());
    run_to(60);
    // b had already ended, so stopping its object cannot take its completion back;
    // c's requester went away first, so c is not called.
    ASSERT_EQ(sink.calls.size(), 2u);
    EXPECT_EQ(sink.calls[0].operation, "a");
    EXPECT_EQ(sink.calls[1].operation, "b");
    // The three tweens that ended are gone, and the 200 requested during the completion remain, to
    // end together at frame 120.
    EXPECT_EQ(tweens.count(), 200u);
    run_to(120);
    EXPECT_EQ(sink.count("crowd"), 200u);
}

// --- pause, resume, stop, forget ---------------------------------------------------

TEST_F(TweenTest, PauseHoldsTheTweensThatExistAndResumeContinuesThem) {
    request(box, move_x(1, 1, "moved"));
    TweenRequest spin = linear(TweenKind::Rotate, kAxisZ, {0, 0, 90}, 1, "spun");
    spin.delay = 0.5f;
    request(box, spin);
    run_to(15);
    // Holds what the box has at this moment, including the spin that is still waiting out its
    // delay with 15 of its 30 frames left.
    tweens.pause(box, now());
    EXPECT_FALSE(tweens.running(box, TweenKind::Move));
    // Requested after the pause: it runs.
    request(box, {.kind = TweenKind::Scale, .target = {3, 3, 3}, .time = 0.5f, .on_complete = "grown"});
    run_to(45);
    EXPECT_NEAR(box.position.x, 0.25f, 1e-5f);
    EXPECT_EQ(box.rotation.z, 0);
    EXPECT_EQ(sink.count("grown"), 1u);
    EXPECT_EQ(sink.calls[0].frame, 45);
    // Resuming at frame 45 shifts both by the 30 frames they were held. The move goes on from 0.25
    // and is at 0.5 fifteen frames later, with no jump for the time it missed.
    tweens.resume(box, now());
    EXPECT_TRUE(tweens.running(box, TweenKind::Move));
    run_to(60);
    EXPECT_NEAR(box.position.x, 0.5f, 1e-5f);
    run_to(200);
    // Both were held 30 frames: the move ends at 90, the delayed rotate begins at 60 and ends at 120.
    ASSERT_EQ(sink.calls.size(), 3u);
    EXPECT_EQ(sink.calls[1].operation, "moved");
    EXPECT_EQ(sink.calls[1].frame, 90);
    EXPECT_EQ(sink.calls[2].operation, "spun");
    EXPECT_EQ(sink.calls[2].frame, 120);
}

// A held tween must not count as the identical running one, or the repeat would be dropped and
// nothing would move until resume.
TEST_F(TweenTest, ARequestAfterPauseReplacesThePausedOneOfItsKind) {
    request(box, move_x(1, 1, "moved"));
    run_to(30);
    tweens.pause(box, now());
    run_to(80);  // past the time the held one would have ended
    // The same parameters, but the old one is held: the new one runs in its place.
    request(box, move_x(1, 1, "moved"));
    run_to(110);
    tweens.resume(box, now());
    // Resume has nothing left to bring back, since the held tween was replaced at frame 80 and not
    // merely covered by the new one.
    EXPECT_EQ(tweens.count_on(box), 1u);
    run_to(125);
    // The new move starts at frame 80 from the 0.5 where the held one stood. Frame 125 is 45 of
    // its 60 frames on, so three quarters of the remaining 0.5 are done.
    EXPECT_NEAR(box.position.x, 0.5f + 0.5f * 0.75f, 1e-5f);
    run_to(300);
    ASSERT_EQ(sink.calls.size(), 1u);
    EXPECT_EQ(sink.calls[0].frame, 140);
}

// Stopping goes by the object alone: it also takes the scale that is still waiting for its delay,
// but it does not go down to children, even though the child hangs under the box.
TEST_F(TweenTest, StopRemovesTheObjectsTweensButNotItsChildrensOrOthers) {
    SceneObject child(nullptr, "child", 5);
    child.set_parent(&box, false);
    request(box, move_x(1, 1, "box"));
    request(box, {.kind = TweenKind::Scale, .target = {2, 2, 2}, .delay = 0.5f, .on_complete = "box"});
    tweens.request(child, &script, move_x(1, 1, "child"), now());
    request(other, move_x(1, 1, "other"));
    run_to(30);
    tweens.stop(box);
    EXPECT_EQ(tweens.count_on(box), 0u);
    EXPECT_EQ(tweens.count(), 2u);
    // A stopped move leaves the object where it had got to; it goes neither back to the start nor
    // on to the target.
    float held = box.position.x;
    run_to(120);
    EXPECT_EQ(box.position.x, held);
    EXPECT_EQ(box.scale.x, 1);
    EXPECT_EQ(sink.count("box"), 0u);
    EXPECT_EQ(sink.count("child"), 1u);
    EXPECT_EQ(sink.count("other"), 1u);
    tweens.forget_object(child);
}

// The two calls differ in what they leave behind. Forgetting an object removes its tweens, while
// forgetting a requester keeps the tween moving its object and only drops the report.
TEST_F(TweenTest, ForgetObjectAndForgetRequester) {
    Requester leaving;
    request(box, move_x(1, 1, "box"));
    request(other, move_x(1, 1, "kept"), &leaving);
    tweens.forget_object(box);
    tweens.forget_requester(&leaving);
    EXPECT_EQ(tweens.count(), 1u);
    run_to(100);
    EXPECT_EQ(box.position.x, 0);
    EXPECT_EQ(other.position.x, 1);  // still moved, just nobody to tell
    EXPECT_TRUE(sink.calls.empty());
    EXPECT_EQ(tweens.count(), 0u);
}

// --- shake -------------------------------------------------------------------

TEST_F(TweenTest, ShakeScaleFadesAndReturnsExactlyToTheStart) {
    box.scale = {1.5f, 0.75f, 1};
    // For a shake the target is the largest swing for each axis and not a value to reach: here up
    // to 0.4 in x and 0.2 in y around the starting scale.
    request(box, linear(TweenKind::ShakeScale, kAxisX | kAxisY, {0.4f, 0.2f, 0}, 0.5f, "shaken"));
    float previous = box.scale.x;
    int changes = 0;
    for (int f = 1; f < 30; ++f) {
        step();
        // The limit shrinks evenly over the 30 frames. At frame 15 it is half, so x may be at most
        // 0.2 away from 1.5; the small extra allows for float rounding.
        float fade = 1 - f / 30.0f;
        EXPECT_LE(std::abs(box.scale.x - 1.5f), 0.4f * fade + 1e-5f) << "frame " << f;
        EXPECT_LE(std::abs(box.scale.y - 0.75f), 0.2f * fade + 1e-5f) << "frame " << f;
        changes += box.scale.x != previous;
        previous = box.scale.x;
    }
    // Twenty-nine changes are possible. Asking for more than 20 leaves room for draws that happen
    // to be equal, but would catch a value held for several frames.
    EXPECT_GT(changes, 20);  // a fresh draw every frame
    step();
    // Exact equality is asked for because small leftovers would add up if an object were shaken
    // many times.
    EXPECT_EQ(box.scale.x, 1.5f);
    EXPECT_EQ(box.scale.y, 0.75f);
    EXPECT_EQ(box.scale.z, 1);
    EXPECT_EQ(sink.count("shaken"), 1u);
}

// --- bad input -------------------------------------------------------------------

TEST_F(TweenTest, UnusableTimesNeitherHangNorOverflow) {
    struct Case {
        const char* what;
        float time, speed, delay;
        std::int64_t frames;  // -1: not within the test's horizon
    };
    // Infinity and NaN have no meaning as whole ticks, and converting them to an integer is
    // undefined in C++, so they have to be caught before the conversion. NaN also compares false
    // with any number, so a plain range check can let it through.
    const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
    const Case cases[] = {
        {"zero speed falls back to the time", 0.5f, 0, 0, 30},
        {"NaN time is not given", nan, -1, 0, 60},
        {"NaN delay is none", 0.5f, -1, nan, 30},
        {"negative delay is none", 0.5f, -1, -3, 30},
        {"endless time", inf, -1, 0, -1},
        {"endless delay", 0.5f, -1, inf, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tweens.clear();
        sink.calls.clear();
        box.position = {0, 0, 0};
        frame = 0;
        TweenRequest r = move_x(2, c.time);
        r.speed = c.speed;
        r.delay = c.delay;
        request(box, r);
        // The limit of 600 frames is 10 s, and the -1 of the endless cases is what
        // run_until_completion returns when it gets there. A loop that hung inside advance would
        // not come back at all.
        EXPECT_EQ(run_until_completion(600), c.frames);
        EXPECT_TRUE(std::isfinite(box.position.x));
    }
}

}  // namespace

TEST_F(TweenTest, StoppingALoopingShakePutsTheScaleBackExactly) {
    box.scale = {1.25f, 0.8f, 1};
    TweenRequest r = linear(TweenKind::ShakeScale, kAxisX | kAxisY, {0.3f, 0.3f, 0}, 0.5f, "");
    r.loop = LoopMode::Loop;
    request(box, r);
    // One round is 30 frames, so 47 steps end 17 frames into the second. The scale to go back to
    // is then the one from before the first round.
    for (int f = 0; f < 47; ++f) step();  // mid-shake, in its second round
    // Makes sure that the shake really has the scale away from its start; otherwise the checks
    // after stop would prove nothing.
    ASSERT_NE(box.scale.x, 1.25f);
    // A shake has no place of its own to stay at, so stop puts the starting scale back, where a
    // stopped move stays put.
    tweens.stop(box);
    EXPECT_EQ(box.scale.x, 1.25f);
    EXPECT_EQ(box.scale.y, 0.8f);
    EXPECT_EQ(tweens.count(), 0u);
}
