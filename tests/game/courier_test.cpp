// The courier that carries the test network's answers: on the frame clock each
// answer comes in the frame it falls due, every time, and still from the
// worker thread; on the wall clock it comes when its time has passed.
#include "game/ads/courier.hpp"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace game::ads {
namespace {

// What ran, in which frame, on which thread.
struct Record {
    std::mutex mutex;
    std::vector<std::pair<std::string, int>> runs;
    std::vector<std::thread::id> threads;
    int frame = 0;  // the frame the frame thread is in
    void add(const std::string& what) {
        std::lock_guard lock(mutex);
        runs.emplace_back(what, frame);
        threads.push_back(std::this_thread::get_id());
    }
};

void run_frames(Courier& courier, Record& record, int n) {
    for (int i = 0; i < n; ++i) {
        {
            std::lock_guard lock(record.mutex);
            ++record.frame;
        }
        courier.frame();
    }
}

TEST(AdsCourier, OnTheFrameClockEachJobRunsInTheFrameItFallsDueOnTheWorker) {
    Courier courier(CourierClock::Frames);
    Record record;
    courier.post_after(0.5, [&] { record.add("half a second"); });
    courier.post_after(0.4, [&] { record.add("0.4 s, first"); });
    courier.post_after(0.4, [&] { record.add("0.4 s, second"); });
    courier.post_after(0, [&] { record.add("at once"); });
    run_frames(courier, record, 30);
    std::vector<std::pair<std::string, int>> want = {
        {"at once", 1}, {"0.4 s, first", 24}, {"0.4 s, second", 24}, {"half a second", 30}};
    EXPECT_EQ(record.runs, want);
    for (std::thread::id t : record.threads) EXPECT_NE(t, std::this_thread::get_id());
}

TEST(AdsCourier, OnTheFrameClockAJobPostedDuringAFrameWaitsForTheNext) {
    Courier courier(CourierClock::Frames);
    Record record;
    // One answer that leads to another at once (a show's events), and one
    // posted by the frame thread after its frame began.
    courier.post_after(0, [&] {
        record.add("first");
        courier.post_after(0, [&] { record.add("posted by the first"); });
    });
    run_frames(courier, record, 1);
    courier.post_after(0, [&] { record.add("posted in frame 1"); });
    run_frames(courier, record, 2);
    std::vector<std::pair<std::string, int>> want = {
        {"first", 1}, {"posted by the first", 2}, {"posted in frame 1", 2}};
    EXPECT_EQ(record.runs, want);
}

TEST(AdsCourier, TheFrameClockStandsStillBetweenFramesWhateverTheWallClockDoes) {
    Courier courier(CourierClock::Frames);
    Record record;
    courier.post_after(1.0 / 60, [&] { record.add("one frame on"); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    courier.settle();
    EXPECT_TRUE(record.runs.empty()) << "three frames of wall time went by, but no frame";
    run_frames(courier, record, 1);
    ASSERT_EQ(record.runs.size(), 1u);
}

TEST(AdsCourier, OnTheWallClockAJobRunsOnTheWorkerOnceItsTimeHasPassed) {
    Courier courier(CourierClock::Wall);
    Record record;
    courier.post_after(0, [&] { record.add("at once"); });
    courier.post_after(3600, [&] { record.add("in an hour"); });
    courier.settle();  // no frame needed
    ASSERT_EQ(record.runs.size(), 1u);
    EXPECT_EQ(record.runs[0].first, "at once");
    EXPECT_NE(record.threads[0], std::this_thread::get_id());
}

}  // namespace
}  // namespace game::ads
