// What runs inside a frame makes no heap allocation: tween follow-ups, step
// routines and Timed calls with long names, destroys and removals, the log, a
// tag search into a kept list, and a request to the ad network. Every operator
// new of this program is counted, per thread, by the bench's counter (the ad
// network's worker thread is not the frame's).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "allocation_counter.hpp"
#include "engine/log.hpp"
#include "game/ads/offline_network.hpp"
#include "world_fixture.hpp"

namespace {

using eng::testing::WorldTest;

// The allocations of this thread from its making to allocations().
class Counting {
public:
    // The bench's counter keeps rising, so this is a difference: read it on the thread that made
    // the object, or the two counts belong to different threads.
    std::uint64_t allocations() const { return bench::allocations() - start_; }

private:
    // Taken as the object is made, so anything allocated earlier in the test stays out, and
    // anything between here and the reading is in.
    std::uint64_t start_ = bench::allocations();
};

// Names longer than a std::string keeps without the heap.
class LongNames : public eng::Behaviour {
public:
    int tween_ended = 0, routine_steps = 0, timed_calls = 0;
    std::string_view type_name() const override { return "LongNames"; }
    const eng::OperationTable& operations() const override {
        // Built on the first call and shared by later ones, so asking for the operations again
        // makes no new table.
        static const eng::OperationTable table = {
            eng::op("whenTheLongTweenHasEnded", &LongNames::when_the_long_tween_has_ended),
            eng::op("aStepRoutineWithALongName", &LongNames::a_step_routine_with_a_long_name),
            eng::op("aTimedCallWithALongName", &LongNames::a_timed_call_with_a_long_name),
        };
        return table;
    }
    void when_the_long_tween_has_ended() { ++tween_ended; }
    void a_timed_call_with_a_long_name() { ++timed_calls; }
    // The two increments lie on either side of the wait, so a count of 2 shows that the routine
    // was started and also resumed. A coroutine's frame may itself come from the heap, which is
    // why the start belongs inside the counted part.
    eng::Routine a_step_routine_with_a_long_name() {
        ++routine_steps;
        co_await eng::wait(0.1);
        ++routine_steps;
    }
};

class FrameAllocations : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // The scene text names the behaviour by this string, so it has to be registered before a
        // test loads its scene.
        registry.add<LongNames>("LongNames");
    }
};

// Starts a tween, a routine and a timed call by name inside the count and runs them to their end
// there, so both the asking and the later calling are measured. The names are 24, 25 and 23
// characters long, past the 15 or 22 that common standard libraries hold inside the string itself.
TEST_F(FrameAllocations, LongNamedFollowUpsRoutinesAndTimedCallsRunOffTheHeap) {
    ASSERT_EQ(load(R"({"objects": [{"name": "box", "behaviours": ["LongNames"]}]})"), "");
    eng::SceneObject& box = *world->find("box");
    // The cast is sound because the scene gives the box a single behaviour, and that one is
    // LongNames.
    auto& names = static_cast<LongNames&>(*box.behaviours().front());
    frames(2);
    {
        Counting counting;
        eng::TweenRequest r;
        r.target = {1, 0, 0};
        r.time = 0.2f;
        r.on_complete = "whenTheLongTweenHasEnded";
        world->tween(box, &names, r);
        world->start_routine(names, "aStepRoutineWithALongName");
        world->call_after(names, "aTimedCallWithALongName", 0.05);
        // These frames must outlast the slowest of the three, the 0.2 second tween, or its
        // follow-up would run outside the count.
        frames(30);
        EXPECT_EQ(counting.allocations(), 0u);
    }
    // Without these checks a count of zero could also mean that nothing ran.
    EXPECT_EQ(names.tween_ended, 1);
    EXPECT_EQ(names.routine_steps, 2);
    EXPECT_EQ(names.timed_calls, 1);
}

TEST_F(FrameAllocations, DestroysRemovalsAndTagSearchesAfterALoadRunOffTheHeap) {
    ASSERT_EQ(load(R"({"objects": [
        {"name": "a", "tag": "t", "behaviours": ["Recorder"], "children": [{"name": "a1"}, {"name": "a2"}]},
        {"name": "b", "tag": "t", "behaviours": ["Recorder", "Recorder"]},
        {"name": "c", "tag": "t"}]})"),
              "");
    eng::SceneObject& b = *world->find("b");
    // The first search finds a, b and c, so the vector has room for three. The counted search
    // finds two and can reuse that room.
    std::vector<eng::SceneObject*> tagged;
    world->find_by_tag("t", tagged);  // its room, made outside the count
    frames(1);
    {
        Counting counting;
        // The object is destroyed before the search and in the same frame, so the search has to
        // pass over an object that is already doomed.
        world->destroy(*world->find("a"));
        world->remove_behaviour(*b.behaviours().front());
        world->remove_behaviour(*b.behaviours().back());
        world->find_by_tag("t", tagged);
        // This frame is part of the count so that the clearing away after a destroy or a removal
        // is measured too, not just the request for it.
        frames(1);
        EXPECT_EQ(counting.allocations(), 0u);
    }
    EXPECT_EQ(world->find("a"), nullptr);
    // A destroyed object takes its children with it, though the test never names them to destroy.
    EXPECT_EQ(world->find("a1"), nullptr);
    EXPECT_TRUE(b.behaviours().empty());
    EXPECT_EQ(tagged.size(), 2u) << "a is doomed: b and c";
}

TEST(FrameAllocationsOfTheLog, LinesWithinTheRoomMadeAheadAreKeptOffTheHeap) {
    eng::Log log;
    log.set_echo(false);
    log.make_room(2);
    // Made before the count starts, since building this string allocates by itself.
    const std::string long_line = "a line longer than any string keeps without the heap";
    {
        Counting counting;
        log.write("3");
        log.write(long_line);
        EXPECT_EQ(counting.allocations(), 0u);
    }
    // A third line goes beyond the room for two. It is written outside the count because it may
    // allocate; what matters is that it is kept, in order.
    log.write("past the room, still kept");
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"3", long_line, "past the room, still kept"}));
}

TEST_F(FrameAllocations, ANativeAdRequestToTheTestNetworkRunsOffTheHeap) {
    game::ads::TestNetwork network(*world, {});
    std::vector<std::shared_ptr<game::ads::NativeAdLoader>> loaders;
    // Room for both loaders, so that the push_back in the counted request does not grow the
    // vector.
    loaders.reserve(2);
    game::ads::AdRequest request;
    request.test_devices = {"SIMULATOR", "a-testing-device-id-longer-than-a-short-string"};
    // The whole path of one request, from making the loader to keeping it. The callbacks capture
    // nothing, so they bring no state that would need storing.
    auto ask = [&] {
        auto loader = network.create_native_loader("unit", game::ads::NativeFormat::Standard);
        loader->subscribe([](std::shared_ptr<game::ads::NativeAd>) {}, [](const std::string&) {});
        loader->load(request);
        loaders.push_back(std::move(loader));
    };
    // The first request goes uncounted, so whatever is made once and then reused is already there
    // for the second.
    ask();
    {
        Counting counting;
        ask();
        EXPECT_EQ(counting.allocations(), 0u);
    }
    auto kept = network.requests();
    ASSERT_EQ(kept.size(), 2u);
    // The request was really recorded with its long device id, although recording it took nothing
    // from the heap.
    EXPECT_EQ(kept.back().test_devices, request.test_devices);
    for (auto& l : loaders) l->subscribe(nullptr, nullptr);
}

}  // namespace
