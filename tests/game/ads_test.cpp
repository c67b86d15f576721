// The ad controller and the native ad panel in the menu, talking to the
// offline test network, whose answers come from its own thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <thread>

#include "common/null_audio.hpp"
#include "game/ads/ad_controller.hpp"
#include "game/ads/ad_settings.hpp"
#include "game/ads/native_ad_panel.hpp"
#include "game/ads/offline_network.hpp"
#include "harness.hpp"

namespace game::testing {
namespace {

using ads::AdMode;
using ads::TestNetwork;
using Kind = platform::PointerEvent::Kind;

constexpr int kButtonsReady = 140;  // frames until the menu's buttons are in place
// Default target of the ads. The expected "open page: " lines are built from this same constant,
// so the address can change here without touching the table of cases.
constexpr const char* kAddress = "https://example.com/little-garage";

// Registers one network object in both slots of AdNetworks, first and second, so its screen and
// its request list cover both. It runs as the harness's setup step: the service has to be in the
// world before the menu starts, because the controller asks for its ads at start.
std::shared_ptr<TestNetwork> install_network(eng::World& world, AdMode mode, std::string address = kAddress) {
    ads::TestNetworkOptions options;
    options.mode = mode;
    options.answer_seconds = 0;   // at once, but still from the network's own thread
    options.slow_seconds = 3600;  // slow: never within a test
    options.flaky_longest = 0.005;
    options.address = std::move(address);
    auto network = std::make_shared<TestNetwork>(world, options);
    world.set_service(std::make_shared<ads::AdNetworks>(ads::AdNetworks{network, network}));
    return network;
}

// Whether the lines appear in the log in this order (others may come between).
::testing::AssertionResult logged_in_order(const eng::Log& log, const std::vector<std::string>& wanted) {
    auto lines = log.snapshot();
    // The search resumes where the last match ended, and whole lines are compared. A wanted text
    // that is merely part of a logged line does not match.
    auto at = lines.begin();
    for (const std::string& w : wanted) {
        at = std::find(at, lines.end(), w);
        if (at == lines.end()) {
            std::string all;
            for (auto& l : lines) all += "\n  " + l;
            return ::testing::AssertionFailure() << "\"" << w << "\" not logged (in order); the log:" << all;
        }
        // Steps past the match, so a line wanted twice must be logged twice. The banner and the
        // interstitial each write "HandleAdLoaded event received", and one such line alone would
        // fail that case.
        ++at;
    }
    return ::testing::AssertionSuccess();
}

// Each test calls start() itself, since the mode differs, and may call it again for a new world
// with an empty log. Until then h and net are null, and the helpers that use them must not be
// called.
class Ads : public ::testing::Test {
public:  // the table's actions use the helpers too
    void start(AdMode mode, std::string address = kAddress) {
        net.reset();  // the network lives no longer than its world
        h.reset();    // and the controller of an earlier start goes with its world
        // The lambda sets net while the harness is being constructed, which is why settle() can
        // use it a few lines further on.
        h = std::make_unique<Harness>(0, [&](eng::World& w) { net = install_network(w, mode, address); });
        // A failed ASSERT leaves this helper but not the test that called it; the test then runs
        // on without the settle() below.
        ASSERT_NE(AdController::Instance, nullptr);
        settle();
    }
    // Lets every answer asked for so far arrive and reach the frame.
    void settle() {
        // The order matters: first the network's thread finishes its answers, then one frame hands
        // them to the game. It also costs a frame of game time, which tests that count frames must
        // include.
        net->settle();
        h->frame();
    }
    AdController& ctl() { return *AdController::Instance; }
    ads::AdScreen& screen() { return net->screen(); }
    bool covered() const { return h->world->covered(); }

    // Finger 0 goes down and up at one point in two separate frames. The screen point is worked
    // out once, before the first frame, so both events agree even if that frame moves the camera.
    void tap_at(eng::Vec2 world) {
        eng::Vec2 s = h->world->camera().world_to_screen(world);
        h->frame({{Kind::Down, 0, s.x, s.y}});
        h->frame({{Kind::Up, 0, s.x, s.y}});
    }
    static eng::Vec2 centre(const eng::Rect& r) { return {(r.min_x + r.max_x) / 2, (r.min_y + r.max_y) / 2}; }
    // The close control of what covers the game: the question if one is up, else the ad.
    std::optional<eng::Vec2> close_point() const {
        const auto& layers = h->world->screen_layers();
        // Walks from the last layer back, as the last one lies on top. The first covering layer
        // decides the answer: if it cannot be closed yet, as with a rewarded ad still counting
        // down, the result is empty and the layers below are not tried.
        for (auto it = layers.rbegin(); it != layers.rend(); ++it)
            if ((*it)->covers()) return (*it)->close_point();
        return std::nullopt;
    }
    void close_ad() {
        auto p = close_point();
        ASSERT_TRUE(p.has_value()) << "nothing to close";
        tap_at(*p);
        settle();
    }
    // A grown-up reads the question and presses its keys.
    void answer_gate() {
        ASSERT_TRUE(h->answer_gate()) << "no question was asked";
        settle();
    }
    // A rewarded ad is watched to its end before it can be closed.
    void watch_and_close() {
        // The count includes its upper bound: a reward of n seconds runs 60 * n + 1 frames, one
        // past the end of the countdown, so that the close control exists when close_ad() looks
        // for it.
        for (int i = 0; i <= static_cast<int>(TestNetwork::kRewardSeconds * 60); ++i) h->frame();
        close_ad();
    }
    void press_play() {
        // The frames bring the buttons into place and settle() brings in the answers. After both,
        // in Fill mode, the interstitial is loaded and the tap shows it; tapping earlier would
        // test the path of an ad that has not loaded.
        h->frames(kButtonsReady);
        settle();
        h->tap("playButton");
    }

    // Declared before net, so it is destroyed after it. The fixture's own reference to the network
    // goes first, the same order as in start().
    std::unique_ptr<Harness> h;
    std::shared_ptr<TestNetwork> net;
};

// --- every event's log line ----------------------------------------------------------

struct LogCase {
    // Serves twice: as the message of a failure and, through test_name, as the name of the
    // generated test. Each row needs a different text, because googletest refuses two tests of one
    // name in a suite.
    const char* what;
    AdMode mode;
    // May be null, for rows that check what starting the menu alone logs.
    std::function<void(Ads&)> act;
    // Must appear in this order, but need not be all that is logged. Rows can therefore share a
    // mode and each look at a few lines of the same start.
    std::vector<std::string> lines;
};

class AdLogLines : public Ads, public ::testing::WithParamInterface<LogCase> {};

TEST_P(AdLogLines, EachEventWritesItsLine) {
    const LogCase& c = GetParam();
    start(c.mode);
    if (c.act) c.act(*this);
    // Several actions end with a show call and do not settle; what that call sets off reaches the
    // log here, before the comparison.
    settle();
    EXPECT_TRUE(logged_in_order(h->log, c.lines)) << c.what;
}

const LogCase kLogCases[] = {
    {"banner and interstitial loaded",
     AdMode::Fill,
     nullptr,
     {"HandleAdLoaded event received", "HandleAdLoaded event received"}},
    {"banner and interstitial failed",
     AdMode::NoFill,
     nullptr,
     {"HandleFailedToReceiveAd event received with message: No fill.",
      "HandleFailedToReceiveAd event received with message: No fill."}},
    {"rewarded loaded", AdMode::Fill, nullptr, {"HandleRewardedAdLoaded event received"}},
    {"rewarded failed",
     AdMode::NoFill,
     nullptr,
     {"HandleRewardedAdFailedToLoad event received with message: No fill."}},
    {"interstitial opened and closed",
     AdMode::Fill,
     [](Ads& t) {
         t.ctl().ShowInterstitialAd();
         t.settle();
         t.close_ad();
     },
     {"HandleAdOpened event received", "HandleAdClosed event received"}},
    {"interstitial tapped, the grown-up lets it open",
     AdMode::Fill,
     [](Ads& t) {
         t.ctl().ShowInterstitialAd();
         t.settle();  // the opening comes from the network's thread, in its own time
         // The card is the ad's picture, not its close control, so this tap asks to follow the ad
         // and brings up the grown-up's question.
         t.tap_at(Ads::centre(t.screen().card_rect()));
         t.answer_gate();
     },
     {"HandleAdOpened event received", std::string("open page: ") + kAddress,
      "HandleAdLeavingApplication event received"}},
    {"banner tapped, the grown-up lets it open",
     AdMode::Fill,
     [](Ads& t) {
         // Here the page opens before HandleAdOpened is logged, the reverse of the interstitial
         // above. An interstitial counts as opened when it is shown, a banner when a tap on it is
         // let through.
         t.tap_at(Ads::centre(t.screen().banner_rect()));
         t.answer_gate();
     },
     {std::string("open page: ") + kAddress, "HandleAdOpened event received",
      "HandleAdLeavingApplication event received", "HandleAdClosed event received"}},
    {"rewarded shown to its end",
     AdMode::Fill,
     [](Ads& t) {
         t.ctl().ShowRewardedAd("100 coins");
         // Closing is part of the case: without it the last wanted line, HandleRewardedAdClosed,
         // would not be written.
         t.watch_and_close();
     },
     {"HandleRewardedAdOpening event received", " give 100 coins to player",
      "HandleRewardedAdRewarded event received for 100 coins", "HandleRewardedAdClosed event received"}},
    {"rewarded that never loaded",
     AdMode::NoFill,
     [](Ads& t) { t.ctl().ShowRewardedAd("100 coins"); },
     {"HandleRewardedAdFailedToShow event received with message: The ad has not loaded yet."}},
    {"rewarded interstitial shown to its end",
     AdMode::Fill,
     [](Ads& t) {
         t.ctl().ShowRewardedInterstitialAd("100 coins");
         t.watch_and_close();
     },
     {"Rewarded interstitial ad has presented.", " give 100 coins to player",
      "Rewarded interstitial ad has received a paid event.",
      "Rewarded interstitial ad has dismissed presentation."}},
    {"rewarded interstitial while another ad covers",
     AdMode::Fill,
     [](Ads& t) {
         t.ctl().ShowInterstitialAd();
         // No settle is needed between the two calls. The interstitial covers the screen as soon
         // as it is shown, so the second ad finds the screen taken and reports that it failed to
         // present.
         t.ctl().ShowRewardedInterstitialAd("100 coins");
     },
     {"Rewarded interstitial ad has failed to present."}},
    {"first or second network, first loaded",
     AdMode::Fill,
     [](Ads& t) { t.ctl().ShowFirstOrSecondNetworkInterstitial(); },
     {"interstitial loaded"}},
    {"first or second network, nothing loaded",
     AdMode::NoFill,
     [](Ads& t) { t.ctl().ShowFirstOrSecondNetworkInterstitial(); },
     {"interstitial not loaded"}},
    {"second network rewarded not ready",
     AdMode::NoFill,
     [](Ads& t) { t.ctl().ShowSecondNetworkRewarded("100 coins"); },
     {"The second network's rewarded ad is not ready."}},
    {"second network interstitial that cannot show",
     AdMode::NoFill,
     [](Ads& t) { t.ctl().ShowSecondNetworkInterstitial(); },
     {"The ad did not finish due to an error."}},
};

INSTANTIATE_TEST_SUITE_P(Table, AdLogLines, ::testing::ValuesIn(kLogCases),
                         [](const ::testing::TestParamInfo<LogCase>& info) {
                             // googletest allows letters, digits and underscores in a test's name,
                             // so the sentence in the row has to be converted first.
                             return test_name(info.param.what);
                         });

// --- the play button --------------------------------------------------------------

TEST_F(Ads, PlayShowsTheLoadedInterstitialAndGameTimeWaitsUntilItCloses) {
    start(AdMode::Fill);
    press_play();
    // Read after the tap's frames, with the ad already up. Game time should stand at this value
    // until the ad closes, and the 8 s to the lift are measured from it.
    eng::Ticks pressed = h->world->now();
    ASSERT_TRUE(covered());
    EXPECT_TRUE(screen().full_screen_shown());
    auto* audio = dynamic_cast<platform::NullAudio*>(&h->platform->audio());
    ASSERT_NE(audio, nullptr);
    // Longer than the 8 s the menu takes to reach the lift: if game time ran under the ad, the
    // scene would have changed by the end of this loop.
    for (int i = 0; i < 600; ++i) h->frame();  // 10 s with the ad up
    EXPECT_EQ(h->world->now(), pressed);
    EXPECT_EQ(h->world->scene_index(), 0) << "the 8 s to the lift do not run under the ad";
    EXPECT_TRUE(audio->paused());

    close_ad();
    EXPECT_FALSE(covered());
    EXPECT_FALSE(audio->paused());
    while (h->world->scene_index() == 0 && h->world->now() - pressed < eng::to_ticks(9)) h->frame();
    // The loop above gives up after 9 s of game time, so a scene that never loads fails here
    // instead of hanging the test.
    EXPECT_EQ(h->world->scene_index(), 1);
    // The tolerance is one and a half frames, 0.025 s: the change can be seen no finer than by the
    // frame, and half a frame is left for rounding.
    EXPECT_NEAR(eng::to_seconds(h->world->now() - pressed), 8.0, 1.5 / 60);
}

TEST_F(Ads, PlayBeforeTheInterstitialLoadedAsksForAFreshOneAndShowsNothing) {
    // Two ways to have nothing loaded: in Slow mode no answer arrives within the test, in NoFill
    // mode the answer is a failure. Each round starts a new world.
    for (AdMode mode : {AdMode::Slow, AdMode::NoFill}) {
        SCOPED_TRACE(std::string(ads::ad_mode_name(mode)));
        start(mode);
        h->frames(kButtonsReady);
        settle();
        // Counted after settle(), so the requests made at start are in the number and the one
        // added by the tap stands out.
        std::size_t asked = net->requests().size();
        h->tap("playButton");
        EXPECT_FALSE(covered());
        EXPECT_EQ(net->requests().size(), asked + 1);
        // With no ad to wait for, the tap goes straight on to the loading picture, at full size.
        EXPECT_FLOAT_EQ(h->obj("Loading").scale.x, 1);
        h->wait(8);
        EXPECT_EQ(h->world->scene_index(), 1);
    }
}

// --- the second network -----------------------------------------------------------

TEST_F(Ads, SecondNetworkInterstitialWithNothingReadyLeavesTheGameRunning) {
    start(AdMode::NoFill);
    eng::Ticks before = h->world->now();
    show_second_network_interstitial(h->log, "Test");
    // Tells this path from the one where no controller exists: nothing covers the game in either,
    // but the other logs a line saying so.
    EXPECT_EQ(h->log_count("no ad controller"), 0);
    settle();
    h->frames(60);
    EXPECT_FALSE(covered());
    EXPECT_FALSE(screen().full_screen_shown());
    // 61 frames: one inside settle() and the 60 after it. Had the failed ad covered the game even
    // for a while, game time would fall short.
    EXPECT_NEAR(static_cast<double>(h->world->now() - before), static_cast<double>(eng::fixed_frame_time(61)),
                eng::kDueSlack);
}

TEST_F(Ads, WithNoControllerTheSecondNetworkInterstitialIsSkippedWithOneLine) {
    // Begins in the lift scene without going through start(). The controller comes with the menu,
    // so none exists here, and the fixture's own h and net stay null.
    Harness lift(1);
    ASSERT_EQ(AdController::Instance, nullptr);
    show_second_network_interstitial(lift.log, "LiftCar");
    EXPECT_EQ(lift.log_count("LiftCar: no ad controller, no interstitial"), 1);
}

TEST_F(Ads, SecondNetworkRewardedIsShownOnceReadyAndItsResultsGrantOrWarn) {
    start(AdMode::Fill);
    ctl().ShowSecondNetworkRewarded("100 coins");  // asked for the first time: it starts loading
    settle();
    EXPECT_EQ(h->log_count("The second network's rewarded ad is not ready."), 1);
    ctl().ShowSecondNetworkRewarded("100 coins");
    // The first call only began the loading and warned. This second call finds the ad ready and
    // covers the game at once.
    EXPECT_TRUE(covered());
    watch_and_close();
    EXPECT_EQ(h->log_count(" give 100 coins to player"), 1);
}

TEST_F(Ads, SecondNetworkResultsGrantWarnOrDoNothing) {
    start(AdMode::NoFill);
    // What each result does to a promised reward: a skipped ad grants nothing and warns of
    // nothing, a failed one warns, a finished one grants. Only the last clears the promise.
    struct Row {
        ads::ShowResult result;
        int coins, warnings;
        bool cleared;
    };
    for (Row row : {Row{ads::ShowResult::Skipped, 0, 0, false}, Row{ads::ShowResult::Failed, 0, 1, false},
                    Row{ads::ShowResult::Finished, 1, 0, true}}) {
        // The rows share one world, so the log is emptied to make the counts below belong to this
        // row alone.
        h->log.clear();
        ctl().ShowRewardedAd("100 coins");  // nothing loaded: it only promises the reward
        settle();
        ASSERT_EQ(ctl().reward(), "100 coins");
        // The result is handed straight to the controller under the second network's rewarded id,
        // because in NoFill mode the network has no ad to play and could not produce a Finished.
        ctl().OnSecondNetworkAdFinished(ads::settings::second_network_rewarded_id(), row.result);
        EXPECT_EQ(h->log_count(" give 100 coins to player"), row.coins);
        EXPECT_EQ(h->log_count("The ad did not finish due to an error."), row.warnings);
        EXPECT_EQ(ctl().reward().empty(), row.cleared);
    }
}

// --- rewards ---------------------------------------------------------------------

TEST_F(Ads, OnlyTheHundredCoinsRewardIsGivenAndEveryLabelIsCleared) {
    struct Row {
        const char* label;
        int coins;
    };
    // The label is compared exactly: "100 Coins" differs by one capital letter and grants nothing.
    for (Row row : {Row{"100 coins", 1}, Row{"50 coins", 0}, Row{"100 Coins", 0}}) {
        SCOPED_TRACE(row.label);
        start(AdMode::Fill);
        ctl().ShowRewardedAd(row.label);
        EXPECT_EQ(ctl().reward(), row.label);
        watch_and_close();
        EXPECT_EQ(h->log_count(" give 100 coins to player"), row.coins);
        // The line is the same for all three labels, "50 coins" included, so it cannot tell
        // whether coins were given. The " give 100 coins to player" line above does.
        EXPECT_EQ(h->log_count("HandleRewardedAdRewarded event received for 100 coins"), 1);
        EXPECT_EQ(ctl().reward(), "");
    }
}

// The close button of a full-screen ad is where a grown-up looks for it and big
// enough for a thumb: top right, inside the safe area, below the banner's band,
// on every screen shape and with notches on any side.
TEST_F(Ads, TheCloseButtonIsLargeAndClearOfNotchesAndTheBannerBand) {
    start(AdMode::Fill);
    struct Screen {
        float w, h, left, top, right, bottom;
    };
    // Sizes and insets in pixels, in the order of the struct. {844, 390, 47, 0, 47, 21} is a wide
    // phone screen with 47 kept free left and right and 21 at the bottom; {390, 844, 0, 47, 0, 34}
    // is the same shape held upright.
    const Screen screens[] = {
        {1920, 1080, 0, 0, 0, 0}, {844, 390, 47, 0, 47, 21}, {2520, 1080, 120, 0, 0, 0},
        {1440, 1080, 0, 0, 0, 0}, {390, 844, 0, 47, 0, 34},  {2340, 1080, 0, 0, 100, 30},
    };
    ctl().ShowInterstitialAd();
    ASSERT_TRUE(screen().full_screen_shown());
    for (const Screen& sc : screens) {
        SCOPED_TRACE(std::to_string(int(sc.w)) + "x" + std::to_string(int(sc.h)));
        eng::Camera& cam = h->world->camera();
        // The camera is changed with no frame run before the rectangles are read, so the screen
        // must work them out from the camera at each call and not keep them from the last frame.
        cam.screen_width = sc.w;
        cam.screen_height = sc.h;
        cam.safe = {sc.left, sc.top, sc.right, sc.bottom};
        auto close = screen().close_rect();
        ASSERT_TRUE(close.has_value());
        // World y grows upwards and screen y downwards, so the top left corner on screen is the
        // least x with the greatest y of the world rectangle.
        eng::Vec2 top_left = cam.world_to_screen({close->min_x, close->max_y});
        eng::Vec2 bottom_right = cam.world_to_screen({close->max_x, close->min_y});
        EXPECT_GE(bottom_right.x - top_left.x, 0.9f * cam.pixels_per_unit()) << "about a world unit across";
        EXPECT_LE(bottom_right.x, sc.w - sc.right) << "clear of the right notch";
        EXPECT_GE(top_left.y, sc.top) << "clear of the top notch";
        // The x of 0 is arbitrary, as only the height is used. The banner's least world y is its
        // lower edge.
        eng::Vec2 band_bottom = cam.world_to_screen({0, screen().banner_rect().min_y});
        EXPECT_GE(top_left.y, band_bottom.y) << "below the banner's band";
        EXPECT_GT(top_left.x, sc.w / 2) << "on the right";
    }
}

TEST_F(Ads, ARewardedAdClosesOnlyAfterItsCountdown) {
    start(AdMode::Fill);
    ctl().ShowRewardedAd("100 coins");
    // Stops ten frames short of the end, where closing must still be refused. The 11 frames after
    // it land one frame past the end, so the two checks bracket the moment to within 11 frames.
    h->frames(static_cast<int>(TestNetwork::kRewardSeconds * 60) - 10);
    EXPECT_FALSE(screen().close_point().has_value());
    h->frames(11);
    EXPECT_TRUE(screen().close_point().has_value());
}

// --- lifetime ----------------------------------------------------------------------

TEST_F(Ads, TheFirstControllerSurvivesAndALaterMenuCopyDestroysItself) {
    start(AdMode::Fill);
    AdController* first = AdController::Instance;
    std::size_t asked = net->requests().size();
    // Leaves the menu and comes back, so that the menu's own copy of the controller is created
    // while the first one is still alive.
    ASSERT_TRUE(h->world->load_scene_now(1));
    ASSERT_TRUE(h->world->load_scene_now(0));
    h->frame();
    EXPECT_EQ(AdController::Instance, first);
    EXPECT_EQ(h->count_named("AdController"), 1);
    EXPECT_TRUE(h->obj("AdController").persistent());
    net->settle();
    // Only the new menu's panel asks for more; the controller's ads are not loaded again.
    std::vector<ads::AdRequest> requests = net->requests();
    ASSERT_GE(requests.size(), asked);
    // The controller's requests name test devices and the panel's do not, so an empty list marks a
    // request as the panel's. A reloaded banner or interstitial would show up here with its
    // devices.
    for (std::size_t i = asked; i < requests.size(); ++i) EXPECT_TRUE(requests[i].test_devices.empty());
}

// A first network that keeps the rewarded interstitial's answer for the test to
// give, late, from a thread of its own; its other ads never answer.
class HeldAnswerNetwork final : public ads::FirstNetwork {
public:
    class QuietAd final : public ads::FirstNetworkAd {
    public:
        // Drops the handlers it is given, so no event can ever come back from this ad.
        void subscribe(ads::AdEvents) override {}
        void load(const ads::AdRequest&) override {}
        bool is_loaded() const override { return false; }
        void show() override {}
        void destroy() override {}
    };
    class QuietLoader final : public ads::NativeAdLoader {
    public:
        void subscribe(std::function<void(std::shared_ptr<ads::NativeAd>)>,
                       std::function<void(const std::string&)>) override {}
        void load(const ads::AdRequest&) override {}
    };
    // The ad a late answer brings: it counts who subscribes to it.
    class LateAd final : public ads::FirstNetworkAd {
    public:
        // Atomic because the controller subscribes on the thread that gives the answer, while the
        // count is read on the test's thread.
        std::atomic<int> subscriptions{0};
        void subscribe(ads::AdEvents events) override {
            // A subscription without a presented handler is not counted, so taking handlers back
            // by subscribing empty ones leaves the number as it is.
            if (events.presented) ++subscriptions;
        }
        void load(const ads::AdRequest&) override {}
        bool is_loaded() const override { return true; }
        void show() override {}
        void destroy() override {}
    };

    void initialise(const std::string&) override {}
    void set_ios_app_pause_on_background(bool) override {}
    void set_request_configuration(const ads::RequestConfiguration&) override {}
    std::shared_ptr<ads::FirstNetworkAd> create_banner(const std::string&, ads::AdSize,
                                                       ads::AdPosition) override {
        return std::make_shared<QuietAd>();
    }
    std::shared_ptr<ads::FirstNetworkAd> create_interstitial(const std::string&) override {
        return std::make_shared<QuietAd>();
    }
    std::shared_ptr<ads::FirstNetworkAd> create_rewarded(const std::string&) override {
        return std::make_shared<QuietAd>();
    }
    void load_rewarded_interstitial(const std::string&, const ads::AdRequest&,
                                    RewardedInterstitialAnswer answer) override {
        // The answer is kept, not called. It can outlive the controller that asked, and it can be
        // called more than once, which the lifetime test does.
        answers.push_back(std::move(answer));
    }
    std::shared_ptr<ads::NativeAdLoader> create_native_loader(const std::string&,
                                                              ads::NativeFormat) override {
        return std::make_shared<QuietLoader>();
    }
    std::vector<RewardedInterstitialAnswer> answers;
};

// The answer of a rewarded interstitial still loading holds no controller: one
// that comes after the world (and its controller) is gone, or while it goes,
// finds nobody. Under ASan a use of the freed controller would be fatal; under
// TSan a race with its destruction.
TEST(AdsLifetime, ARewardedInterstitialAnswerAcrossTheControllersEndFindsNobody) {
    // The delay grows by 50 microseconds a round, from 0 to 950, so that the answers fall at
    // different points of the world's destruction.
    for (int round = 0; round < 20; ++round) {
        // The network and the late ad are held here as well as by the world, so answering after
        // the harness is gone touches objects that still exist.
        auto first = std::make_shared<HeldAnswerNetwork>();
        auto late = std::make_shared<HeldAnswerNetwork::LateAd>();
        auto harness = std::make_unique<Harness>(0, [&](eng::World& w) {
            ads::TestNetworkOptions options;  // the second network: nothing ever ready
            auto second = std::make_shared<TestNetwork>(w, options);
            w.set_service(std::make_shared<ads::AdNetworks>(ads::AdNetworks{first, second}));
        });
        ASSERT_NE(AdController::Instance, nullptr);
        // Both ASSERTs stand before the thread is started. A return past a std::thread that has
        // not been joined would end the whole process.
        ASSERT_EQ(first->answers.size(), 1u) << "asked for at start";
        // Round 0 answers while the controller lives, the others while it goes;
        // then every round answers once more after it has gone.
        std::thread network([&, delay = round * 50] {
            std::this_thread::sleep_for(std::chrono::microseconds(delay));
            first->answers[0](late, "");
        });
        if (round == 0) {
            network.join();
            // No frame has run since the answer, so the controller must have subscribed inside the
            // answer itself, on the network's thread.
            EXPECT_EQ(late->subscriptions, 1) << "a live controller keeps the answer";
            harness.reset();
        } else {
            // Destroys the world while the thread may be sleeping, answering or done. The join
            // comes second on purpose: joining first would remove the overlap this round is for.
            harness.reset();
            network.join();
        }
        EXPECT_EQ(AdController::Instance, nullptr);
        first->answers[0](late, "");  // after the end: nobody takes it
        // In the overlapping rounds the first answer may or may not have found the controller, so
        // 0 and 1 are both right. More than 1 would mean that an answer was taken after the end.
        EXPECT_LE(late->subscriptions, 1);
    }
}

TEST(AdsLifetime, TheNativePanelLetsEachLoaderGoOnceItsAnswerIsHandled) {
    Harness h(0);  // the game's own network: nothing to give, answers counted in frames
    auto* panel = h.world->find_any("NativeAd");
    ASSERT_NE(panel, nullptr);
    auto* script = panel->get<NativeAdPanel>();
    ASSERT_NE(script, nullptr);
    std::size_t most_waiting = 0;
    for (int i = 0; i < 60 * 60; ++i) {
        h.frame();
        // Sampled every frame, as a loader waits for 0.4 s, about 24 frames, and a look at the end
        // alone could miss a pile-up.
        most_waiting = std::max(most_waiting, script->loaders_waiting());
    }
    // Requests fall at 0.5 s, 2.5 s and so on up to 58.5 s, which makes 30 within the 3600 frames.
    // The next would be due at 60.5 s.
    EXPECT_EQ(script->requests(), 30u) << "every 2 s from 0.5 s, for a minute";
    EXPECT_EQ(most_waiting, 1u) << "each answer comes 0.4 s after its request and lets its loader go";
    EXPECT_LE(script->loaders_waiting(), 1u);
}

// --- children's rules -------------------------------------------------------------

TEST_F(Ads, EveryRequestIsForChildrenAndTheControllersNameItsTestDevices) {
    start(AdMode::Fill);
    h->frames(60);  // the panel asks too
    settle();
    std::vector<std::string> devices = {"SIMULATOR", ads::settings::testing_device_id()};
    // Vectors are compared element by element, so the order counts too: the simulator first, then
    // the testing device.
    EXPECT_EQ(ctl().CreateAdRequest().test_devices, devices);
    EXPECT_EQ(net->request_configuration().test_device_ids, devices);
    int with_devices = 0, without = 0;
    for (const ads::AdRequest& r : net->requests()) {
        EXPECT_TRUE(r.audience.child_directed);
        EXPECT_TRUE(r.audience.under_age_of_consent);
        EXPECT_EQ(r.audience.max_content_rating, "G");
        EXPECT_FALSE(r.audience.personalised);
        (r.test_devices.empty() ? without : with_devices)++;
    }
    // Exact on purpose: an ad added to the controller's start, or one loaded twice, changes this
    // number.
    EXPECT_EQ(with_devices, 4) << "banner, interstitial, rewarded, rewarded interstitial";
    EXPECT_GE(without, 1) << "the native panel's plain request";
    EXPECT_EQ(net->first_app_id(), ads::settings::first_network_app_id())
        << "the panel initialises the first network";
}

TEST_F(Ads, TheTestNetworkRefusesARequestNotMarkedForChildren) {
    start(AdMode::Fill);
    std::string failure;
    // Made directly on the network, past the controller, whose own requests all carry the
    // children's marks and could not show a refusal.
    auto ad = net->create_interstitial("any");
    ads::AdEvents events;
    events.failed_to_load = [&](const std::string& m) { failure = m; };
    ad->subscribe(std::move(events));
    ads::AdRequest request;
    // A single mark is taken away and the rest of the request is left at its defaults, so the
    // refusal can be put down to this one.
    request.audience.child_directed = false;
    ad->load(request);
    // No frame is needed: the handler is the test's own and has been called when this returns, so
    // the captured string can be read.
    net->settle();
    EXPECT_EQ(failure, "Refused: the request is not marked for a children's audience.");
    EXPECT_FALSE(ad->is_loaded());
}

TEST_F(Ads, ATapOnAnAdOpensNothingUntilAGrownUpAnswers) {
    start(AdMode::Fill);
    tap_at(centre(screen().banner_rect()));
    EXPECT_TRUE(h->gate_shown());
    EXPECT_TRUE(covered()) << "the game waits while the question is asked";
    EXPECT_EQ(h->log_count("open page"), 0);
    answer_gate();
    EXPECT_FALSE(h->gate_shown());
    EXPECT_EQ(h->log_count(std::string("open page: ") + kAddress), 1);

    tap_at(centre(screen().banner_rect()));
    // The question is a layer with a close point of its own. Tapping that cancels it, where
    // answer_gate() would press the keys of the right answer.
    auto cancel = ads::grown_up_gate(*h->world)->close_point();
    ASSERT_TRUE(cancel.has_value());
    tap_at(*cancel);
    EXPECT_FALSE(h->gate_shown());
    EXPECT_FALSE(covered());
    // Still the one page from the first, answered tap; the cancelled question added none.
    EXPECT_EQ(h->log_count("open page"), 1);
}

TEST_F(Ads, AnInterstitialWaitsWhileItsQuestionIsAsked) {
    start(AdMode::Fill);
    ctl().ShowInterstitialAd();
    tap_at(centre(screen().card_rect()));
    ASSERT_TRUE(h->gate_shown());
    // Ten seconds with the question on top of the ad. The ad must neither close nor finish
    // underneath it.
    h->frames(600);
    auto cancel = ads::grown_up_gate(*h->world)->close_point();
    tap_at(*cancel);
    EXPECT_TRUE(screen().full_screen_shown()) << "cancelling the question goes back to the ad";
    // With the question gone, the topmost covering layer is the ad again, so close_ad() now finds
    // the ad's own close control.
    close_ad();
    EXPECT_TRUE(logged_in_order(h->log, {"HandleAdOpened event received", "HandleAdClosed event received"}));
    EXPECT_EQ(h->log_count("open page"), 0);
}

TEST_F(Ads, AnAdAddressThatIsNotAWebAddressIsNeverOpened) {
    start(AdMode::Fill, "file:///etc/passwd");
    tap_at(centre(screen().banner_rect()));
    // The question is asked for any address; the check comes when the page is about to be opened.
    // Hence one "refused to open" and no "open page".
    answer_gate();
    EXPECT_EQ(h->log_count("open page"), 0);
    EXPECT_EQ(h->log_count("refused to open"), 1);
}

TEST_F(Ads, TheBannerTakesTapsOnItselfOnlyAndTheMenuStillPlays) {
    start(AdMode::Fill);
    ASSERT_TRUE(screen().banner_shown());
    h->frames(kButtonsReady);
    h->tap("rateusButton");
    EXPECT_TRUE(h->gate_shown()) << "rate-us works under a banner";
    answer_gate();
    EXPECT_EQ(h->log_count("open page"), 1);
}

TEST_F(Ads, TheBannerHasABandOfItsOwnClearOfTheNotchAndTheGameFitsBelowIt) {
    start(AdMode::Fill);
    ASSERT_TRUE(screen().banner_shown());
    eng::Camera& camera = h->world->camera();  // 1280 x 720
    EXPECT_EQ(camera.band_bottom(), 50);
    // The small allowance is for float rounding: the design area may touch the band's lower edge
    // exactly.
    EXPECT_GE(camera.design_area_pixels().min_y, camera.band_bottom() - 1e-3f);
    // A tap just below the band, at the screen's edge, is the game's: no question for a grown-up.
    eng::Vec2 below = camera.screen_to_world({camera.screen_width - 60.0f, camera.band_bottom() + 2});
    tap_at(below);
    EXPECT_FALSE(h->gate_shown());
    // With a notch on the left, the banner's picture and label keep clear of it.
    camera.safe.left = 47;
    // Runs a frame with the notch in place before the banner is measured.
    h->frame();
    EXPECT_NEAR(camera.pixel_rect(screen().banner_safe_rect()).min_x, 47, 1e-2);
    EXPECT_NEAR(camera.pixel_rect(screen().banner_rect()).min_x, 0, 1e-2)
        << "its strip still runs edge to edge";
    camera.safe.left = 0;
}

// Every show operation of the controller, the ones no scene calls too.
const std::function<void(AdController&)> kEveryShow[] = {
    [](AdController& c) { c.ShowInterstitialAd(); },
    [](AdController& c) { c.ShowSecondNetworkInterstitial(); },
    [](AdController& c) { c.ShowRewardedAd("100 coins"); },
    [](AdController& c) { c.ShowRewardedInterstitialAd("100 coins"); },
    [](AdController& c) { c.ShowSecondNetworkRewarded("100 coins"); },
    [](AdController& c) { c.ShowFirstOrSecondNetworkInterstitial(); },
    [](AdController& c) { c.ShowSecondOrFirstNetworkInterstitial(); },
};

// --- many answers from the network's thread while the game runs ---------------------

TEST_F(Ads, FlakyAnswersFromAnotherThreadWhileFramesRun) {
    start(AdMode::Flaky);
    // Every line the run may log, apart from the native panel's failures, which are let through by
    // their prefix below. A new or reworded line in the controller has to be added here too.
    const std::set<std::string> known = {
        "HandleAdLoaded event received",
        "HandleFailedToReceiveAd event received with message: No fill.",
        "HandleFailedToReceiveAd event received with message: Network error.",
        "HandleFailedToReceiveAd event received with message: Request timed out.",
        "HandleAdOpened event received",
        "HandleAdClosed event received",
        "HandleRewardedAdLoaded event received",
        "HandleRewardedAdFailedToLoad event received with message: No fill.",
        "HandleRewardedAdFailedToLoad event received with message: Network error.",
        "HandleRewardedAdFailedToLoad event received with message: Request timed out.",
        "HandleRewardedAdOpening event received",
        "HandleRewardedAdFailedToShow event received with message: The ad has not loaded yet.",
        "HandleRewardedAdClosed event received",
        " give 100 coins to player",
        "HandleRewardedAdRewarded event received for 100 coins",
        "Rewarded interstitial ad has presented.",
        "Rewarded interstitial ad has failed to present.",
        "Rewarded interstitial ad has dismissed presentation.",
        "Rewarded interstitial ad has received a paid event.",
        "The ad did not finish due to an error.",
        "The second network's rewarded ad is not ready.",
        "interstitial loaded",
        "interstitial not loaded",
    };
    for (int round = 0; round < 40; ++round) {
        // Forty rounds over seven operations: the first five are called six times each, the last
        // two five times.
        kEveryShow[round % std::size(kEveryShow)](ctl());
        for (int i = 0; i < 20; ++i) h->frame();
        if (covered()) {
            // Covered but with no close point means a rewarded ad still counting down, so its
            // countdown is run out first. The loop after it goes on closing as long as another ad
            // is found on the screen.
            if (!screen().close_point()) h->frames(static_cast<int>(TestNetwork::kRewardSeconds * 60) + 1);
            while (screen().close_point()) close_ad();
        }
    }
    settle();
    EXPECT_FALSE(covered());
    for (const std::string& line : h->log.snapshot()) {
        // rfind with position 0 tests whether the line begins with this text. What follows is the
        // network's own message, which varies.
        if (line.rfind("Native ad failed to load: ", 0) == 0) continue;
        EXPECT_TRUE(known.count(line)) << "unexpected line: " << line;
    }
}

// Random fingers over ads, questions and scenes, random show calls, scene loads:
// nothing crashes, and one controller is left.
TEST_F(Ads, RandomFingersOverAdsAndScenesNeverBreakTheGame) {
    start(AdMode::Flaky);
    // The fixed seed repeats the same rolls, but the network answers from its own thread, so what
    // a roll meets on the screen can differ between runs.
    eng::Random dice(20261224);
    const auto& cam = h->world->camera();
    bool down = false;
    // Events are made through this helper so that down stays true to what was sent. The finger
    // then never lifts without having been put down, nor goes down twice.
    auto finger = [&](Kind kind, float x, float y) {
        down = kind != Kind::Up;
        return platform::PointerEvent{kind, 0, x, y};
    };
    for (int frame = 0; frame < 4000; ++frame) {
        std::vector<platform::PointerEvent> events;
        auto close = close_point();
        if (covered() && close && dice.unit() < 0.05f) {
            // A grown-up closes what covers the game.
            eng::Vec2 s = cam.world_to_screen(*close);
            // A finger still held from an earlier frame is lifted first, so that the press on the
            // close control is a new touch.
            if (down) events.push_back(finger(Kind::Up, s.x, s.y));
            events.push_back(finger(Kind::Down, s.x, s.y));
            h->frame(events);
            // The press has had its frame; the release replaces the list and goes out with the
            // frame at the end of the loop. The tap thus spans two frames, as in tap_at().
            events = {finger(Kind::Up, s.x, s.y)};
        } else if (dice.unit() < 0.4f) {
            float x = dice.range(0, static_cast<float>(cam.screen_width));
            float y = dice.range(0, static_cast<float>(cam.screen_height));
            // An absent finger goes down. One already down moves seven times in ten and lifts
            // otherwise, which makes drags of varying length.
            events.push_back(finger(!down ? Kind::Down : (dice.unit() < 0.7f ? Kind::Move : Kind::Up), x, y));
        }
        if (dice.unit() < 0.01f) {
            // About 40 calls in 4000 frames. The range ends just below 7, so the cast gives 0 to
            // 6, one for each operation.
            kEveryShow[static_cast<std::size_t>(dice.range(0, 6.99f)) % std::size(kEveryShow)](ctl());
        }
        if (dice.unit() < 0.003f) {
            int index = static_cast<int>(dice.range(0, 6.99f)) % 7;
            // About a dozen loads in the run. Indexes without a scene are passed over, and
            // load_scene is used rather than load_scene_now, so the change comes with a frame, as
            // it does in play.
            if (h->world->has_scene(index)) h->world->load_scene(index);
        }
        h->frame(events);
    }
    // Whatever is still up is closed, and the game plays on.
    if (down) h->frame({finger(Kind::Up, 0, 0)});
    // A covering layer without a close point gets a frame to count down. The limit of 2000 turns
    // an ad that cannot be closed into a failure at the ASSERT below instead of an endless loop.
    for (int i = 0; i < 2000 && covered(); ++i)
        if (auto close = close_point())
            tap_at(*close);
        else
            h->frame();
    settle();
    ASSERT_FALSE(covered());
    EXPECT_EQ(h->count_named("AdController"), 1);
    EXPECT_NE(AdController::Instance, nullptr);
    h->world->load_scene(1);
    h->frame();
    EXPECT_EQ(h->world->scene_index(), 1);
}

// --- the native ad panel, with a network whose answers the test delivers -----------------

class ScriptedNativeAd final : public ads::NativeAd {
public:
    std::vector<std::string> images;
    std::string title;
    int image_registrations = 0;
    // The names of the registered views in the order they came. The test compares the whole list,
    // so the panel's order of registration is part of what is checked.
    std::vector<std::string> click_views;
    std::string headline() const override { return title; }
    std::string call_to_action() const override { return "Look"; }
    std::string advertiser() const override { return "Us"; }
    std::string icon_texture() const override { return "ads/icon_road"; }
    std::string ad_choices_logo_texture() const override { return "ads/ad_choices"; }
    std::vector<std::string> image_textures() const override { return images; }
    bool register_image_views(const std::vector<eng::SceneObject*>& v) override {
        // Counted apart from the names, so a test can tell that an ad without pictures caused no
        // call at all, not even one with an empty list.
        ++image_registrations;
        for (auto* o : v) click_views.push_back(o->name);
        return true;
    }
    // Shared by the five single-view registrations: notes the view's name and reports it as
    // accepted.
    bool add(eng::SceneObject& v) {
        click_views.push_back(v.name);
        return true;
    }
    bool register_icon_view(eng::SceneObject& v) override { return add(v); }
    bool register_ad_choices_logo_view(eng::SceneObject& v) override { return add(v); }
    bool register_headline_text_view(eng::SceneObject& v) override { return add(v); }
    bool register_call_to_action_view(eng::SceneObject& v) override { return add(v); }
    bool register_advertiser_view(eng::SceneObject& v) override { return add(v); }
};

// A first network that answers only when the test says so, from a thread of its own.
class ScriptedFirstNetwork final : public ads::FirstNetwork {
public:
    class Loader final : public ads::NativeAdLoader {
    public:
        // Public so that a test can call them as the network would. They turn empty again when the
        // panel subscribes empty handlers on its way out.
        std::function<void(std::shared_ptr<ads::NativeAd>)> loaded;
        std::function<void(const std::string&)> failed;
        void subscribe(std::function<void(std::shared_ptr<ads::NativeAd>)> l,
                       std::function<void(const std::string&)> f) override {
            loaded = std::move(l);
            failed = std::move(f);
        }
        void load(const ads::AdRequest&) override {}
    };
    // One loader for each request, in order, and none is removed: the index is the number of the
    // request, and the size tells how often the panel has asked.
    std::vector<std::shared_ptr<Loader>> loaders;
    std::shared_ptr<ads::FirstNetworkAd> ignored;

    void initialise(const std::string&) override {}
    void set_ios_app_pause_on_background(bool) override {}
    void set_request_configuration(const ads::RequestConfiguration&) override {}
    std::shared_ptr<ads::FirstNetworkAd> create_banner(const std::string& id, ads::AdSize,
                                                       ads::AdPosition) override {
        return second_->create_interstitial(id);  // never loaded: nothing shows
    }
    std::shared_ptr<ads::FirstNetworkAd> create_interstitial(const std::string& id) override {
        return second_->create_interstitial(id);
    }
    std::shared_ptr<ads::FirstNetworkAd> create_rewarded(const std::string& id) override {
        return second_->create_rewarded(id);
    }
    void load_rewarded_interstitial(const std::string&, const ads::AdRequest&,
                                    RewardedInterstitialAnswer) override {}
    std::shared_ptr<ads::NativeAdLoader> create_native_loader(const std::string&,
                                                              ads::NativeFormat) override {
        // Held here as well as by the panel, so a test can still reach a loader that the panel has
        // let go.
        loaders.push_back(std::make_shared<Loader>());
        return loaders.back();
    }
    // Must be set before the world can ask for ads, since the three create functions above call
    // through it. SetUp does so before it registers the service.
    std::shared_ptr<TestNetwork> second_;
};

class Panel : public ::testing::Test {
protected:
    void SetUp() override {
        h = std::make_unique<Harness>(0, [&](eng::World& w) {
            ads::TestNetworkOptions options;
            options.answer_seconds = 3600;  // the controller's ads never answer here
            net = std::make_shared<TestNetwork>(w, options);
            first = std::make_shared<ScriptedFirstNetwork>();
            first->second_ = net;
            w.set_service(std::make_shared<ads::AdNetworks>(ads::AdNetworks{first, net}));
        });
    }
    // Delivered from a thread of the network's, as a real network does.
    void deliver_ad(std::size_t loader, std::shared_ptr<ads::NativeAd> ad) {
        // Joined at once: the handler runs off the frame thread, yet has returned when this does,
        // which keeps the tests repeatable. The index must exist, because at() throwing inside the
        // thread would end the process.
        std::thread([&] { first->loaders.at(loader)->loaded(std::move(ad)); }).join();
    }
    void deliver_failure(std::size_t loader, const std::string& message) {
        std::thread([&] { first->loaders.at(loader)->failed(message); }).join();
    }
    bool shown() { return h->obj("NativePanelChild").active; }
    std::string text(const char* name) { return h->obj(name).text->text; }
    std::string image(const char* name) { return h->obj(name).image_view->image->name; }

    std::unique_ptr<Harness> h;
    std::shared_ptr<TestNetwork> net;
    std::shared_ptr<ScriptedFirstNetwork> first;
};

TEST_F(Panel, HiddenShownHiddenRequestingWithResultsFromAnotherThread) {
    EXPECT_FALSE(shown());
    // 29 frames fall one short of 0.5 s at 60 frames a second; the next single frame brings the
    // first request.
    h->frames(29);
    EXPECT_EQ(first->loaders.size(), 0u);
    h->frame();  // 0.5 s
    EXPECT_EQ(first->loaders.size(), 1u);
    h->frames(120);  // 2 s later, though the first has not answered
    EXPECT_EQ(first->loaders.size(), 2u);

    auto ad = std::make_shared<ScriptedNativeAd>();
    ad->title = "Shiny teeth!";
    // Two pictures, of which the panel shows the first, card_road.
    ad->images = {"ads/card_road", "ads/card_games"};
    deliver_ad(0, ad);
    EXPECT_FALSE(shown()) << "nothing changes before the frame thread takes the result";
    h->frame();
    EXPECT_TRUE(shown());
    EXPECT_EQ(text("adHeadline"), "Shiny teeth!");
    EXPECT_EQ(text("adCallToAction"), "Look");
    EXPECT_EQ(text("adAdvertiser"), "Us");
    EXPECT_EQ(image("adIcon"), "icon_road");
    EXPECT_EQ(image("adChoices"), "ad_choices");
    EXPECT_EQ(image("BodyImage"), "card_road");
    EXPECT_EQ(ad->image_registrations, 1);
    std::vector<std::string> views = {"BodyImage",  "adIcon",         "adChoices",
                                      "adHeadline", "adCallToAction", "adAdvertiser"};
    EXPECT_EQ(ad->click_views, views);

    // Six seconds, or three of the panel's two-second ticks. None of them asks for an ad while one
    // is shown.
    h->frames(360);  // every tick finds the panel shown
    EXPECT_EQ(first->loaders.size(), 2u);

    // This answers the second request, which was still open when the first one's ad was shown. A
    // late failure therefore hides a panel that is already up, and the requests begin again.
    deliver_failure(1, "No fill.");
    h->frame();
    EXPECT_FALSE(shown());
    EXPECT_EQ(text("adHeadline"), "Native ad failed to load: No fill.");
    EXPECT_EQ(h->log_count("Native ad failed to load: No fill."), 1);
    h->frames(120);
    EXPECT_EQ(first->loaders.size(), 3u) << "hidden again, it asks again";
    EXPECT_EQ(text("adHeadline"), "Native ad failed to load: No fill.") << "until an ad fills it";

    // Has a title but no pictures, to show that filling the panel with a new ad replaces the texts
    // without clearing the old image.
    auto plain = std::make_shared<ScriptedNativeAd>();
    plain->title = "No pictures";
    deliver_ad(2, plain);
    h->frame();
    EXPECT_TRUE(shown());
    EXPECT_EQ(text("adHeadline"), "No pictures");
    EXPECT_EQ(image("BodyImage"), "card_road") << "an ad without main images leaves the image as it was";
    EXPECT_EQ(plain->image_registrations, 0);
    EXPECT_EQ(std::count(plain->click_views.begin(), plain->click_views.end(), "BodyImage"), 0);
}

TEST_F(Panel, AnAnswerForAPanelThatIsGoneIsDropped) {
    h->frames(30);
    ASSERT_EQ(first->loaders.size(), 1u);
    // A reference of the test's own, so the loader can still be looked at after the scene change
    // has destroyed the panel.
    auto loader = first->loaders[0];
    ASSERT_TRUE(h->world->load_scene_now(1));
    EXPECT_FALSE(loader->loaded) << "the panel took its handlers back when it went";
}

TEST_F(Panel, ATapOnAShownAdAsksAGrownUp) {
    h->frames(30);
    auto ad = std::make_shared<ScriptedNativeAd>();
    ad->title = "Tap me";
    deliver_ad(0, ad);
    h->frame();
    ASSERT_TRUE(shown());
    // The scripted ad does not count clicks: register the views with the test network's screen as its ads do.
    for (const char* v : {"adIcon", "adHeadline"}) net->screen().add_click_view(h->obj(v));
    // The icon was registered as a click view just above, so the tap is taken as a tap on the ad
    // and raises the question instead of opening a page.
    h->tap("adIcon");
    EXPECT_TRUE(h->gate_shown());
}

}  // namespace
}  // namespace game::testing
