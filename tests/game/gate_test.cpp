// The grown-ups' question before every way out of the game: a grown-up who
// reads "Press seven, two, nine" passes it, anything else closes it, and a
// child pressing at random never gets through.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <set>

#include "engine/random.hpp"
#include "game/ads/ad_controller.hpp"
#include "game/ads/grown_up_gate.hpp"
#include "game/ads/offline_network.hpp"
#include "harness.hpp"

namespace game::testing {
namespace {

using ads::GrownUpGate;
using Kind = platform::PointerEvent::Kind;

constexpr const char* kAddress = "https://example.com/a-way-out";

eng::Vec2 centre(const eng::Rect& r) {
    return {(r.min_x + r.max_x) / 2, (r.min_y + r.max_y) / 2};
}

class Gate : public ::testing::Test {
protected:
    Gate() : h(0) {}
    GrownUpGate& gate() { return *ads::grown_up_gate(*h.world); }
    // Asks, counting the answers that got through.
    void ask() {
        ASSERT_TRUE(gate().ask(kAddress, [this] { ++passed; }));
    }
    int opened() const { return h.log_count(std::string("open page: ") + kAddress); }

    Harness h;
    int passed = 0;
};

TEST_F(Gate, TheRightAnswerOpensTheAddressOnceAndThenRunsWhatAsked) {
    ask();
    EXPECT_TRUE(h.gate_shown());
    EXPECT_TRUE(h.world->covered()) << "the game stands still while the question is up";
    std::vector<int> digits = Harness::gate_digits(gate().prompt());
    ASSERT_EQ(digits.size(), 3u) << gate().prompt();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(opened(), 0);
        EXPECT_EQ(gate().answered(), i);
        h.tap_at(centre(gate().key_rect(digits[i])));
    }
    EXPECT_FALSE(h.gate_shown());
    EXPECT_FALSE(h.world->covered());
    EXPECT_EQ(opened(), 1);
    EXPECT_EQ(passed, 1);
}

// The question speaks the family's language: a grown-up who reads French reads
// "Appuie sur ..." with the number words of French.
TEST_F(Gate, TheQuestionIsAskedInTheFamilysLanguage) {
    std::string error;
    ASSERT_TRUE(h.world->set_language("fr", error)) << error;
    ask();
    const eng::TextTable& fr = h.world->texts();
    const std::string press = fr.shown("Press {0}", "");
    ASSERT_NE(press, "Press ") << "French has its own words";
    ASSERT_EQ(gate().prompt().rfind(press, 0), 0u) << gate().prompt();
    // Three of French's number words after it.
    std::set<std::string> french;
    for (const char* w : {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"})
        french.insert(fr.shown(w));
    std::string rest = gate().prompt().substr(press.size()) + ", ";
    int words = 0;
    for (std::size_t at = 0, comma; (comma = rest.find(", ", at)) != std::string::npos;
         at = comma + 2, ++words)
        EXPECT_TRUE(french.count(rest.substr(at, comma - at))) << gate().prompt();
    EXPECT_EQ(words, 3) << gate().prompt();
}

// Everything but the three right keys in order: the question closes (or, on the
// board between the keys, stays) and nothing opens.
struct WrongCase {
    const char* what;
    std::function<eng::Vec2(GrownUpGate&, const std::vector<int>& digits)> where;
    int right_first;  // right keys pressed before it
    bool stays;
};

class GateWrong : public Gate, public ::testing::WithParamInterface<WrongCase> {};

TEST_P(GateWrong, ClosesOrStaysAndOpensNothing) {
    const WrongCase& c = GetParam();
    ask();
    std::vector<int> digits = Harness::gate_digits(gate().prompt());
    for (int i = 0; i < c.right_first; ++i) h.tap_at(centre(gate().key_rect(digits[i])));
    h.tap_at(c.where(gate(), digits));
    EXPECT_EQ(h.gate_shown(), c.stays) << c.what;
    EXPECT_EQ(opened(), 0) << c.what;
    EXPECT_EQ(passed, 0) << c.what;
}

int wrong_digit(const std::vector<int>& digits, int place) {
    return (digits[place] + 1) % 10;
}

const WrongCase kWrong[] = {
    {"a wrong first key", [](GrownUpGate& g, auto& d) { return centre(g.key_rect(wrong_digit(d, 0))); }, 0,
     false},
    {"a wrong last key", [](GrownUpGate& g, auto& d) { return centre(g.key_rect(wrong_digit(d, 2))); }, 2,
     false},
    {"the right keys out of order", [](GrownUpGate& g, auto& d) { return centre(g.key_rect(d[2])); }, 1,
     false},
    {"the cancel button", [](GrownUpGate& g, auto&) { return centre(g.cancel_rect()); }, 1, false},
    {"beside the board",
     [](GrownUpGate& g, auto&) {
         eng::Rect b = g.board_rect();
         return eng::Vec2{b.min_x - 0.3f, b.min_y - 0.3f};
     },
     2, false},
    {"the board between the keys",
     [](GrownUpGate& g, auto&) {
         eng::Rect a = g.key_rect(0);
         return eng::Vec2{a.max_x + 0.05f, a.max_y + 0.05f};
     },
     2, true},
};

INSTANTIATE_TEST_SUITE_P(Table, GateWrong, ::testing::ValuesIn(kWrong),
                         [](const ::testing::TestParamInfo<WrongCase>& info) {
                             return test_name(info.param.what);
                         });

TEST_F(Gate, EachQuestionIsNewAndAQuestionUpIsNotReplaced) {
    std::set<std::string> prompts;
    std::set<std::vector<int>> keypads;
    for (int round = 0; round < 20; ++round) {
        ask();
        EXPECT_FALSE(gate().ask("https://example.com/another")) << "one question at a time";
        std::vector<int> digits = Harness::gate_digits(gate().prompt());
        ASSERT_EQ(digits.size(), 3u) << gate().prompt();
        EXPECT_EQ(std::set<int>(digits.begin(), digits.end()).size(), 3u) << "three different numbers";
        prompts.insert(gate().prompt());
        // The keypad read from left to right, top to bottom.
        std::vector<std::pair<std::pair<float, float>, int>> places;
        for (int d = 0; d < 10; ++d)
            places.push_back({{-gate().key_rect(d).min_y, gate().key_rect(d).min_x}, d});
        std::sort(places.begin(), places.end());
        std::vector<int> order;
        for (auto& p : places) order.push_back(p.second);
        keypads.insert(order);
        h.tap_at(centre(gate().cancel_rect()));
    }
    EXPECT_GE(prompts.size(), 15u);
    EXPECT_GE(keypads.size(), 15u) << "the keys change places each time";
}

// A child pressing anywhere at random, and asking again at once each time the
// question closes: 10,000 presses never open anything.
TEST_F(Gate, AMonkeyOfTenThousandPressesNeverPasses) {
    eng::Random dice(7);
    const eng::Camera& cam = h.world->camera();
    int asked = 0, on_keys = 0, right_keys = 0;
    for (int press = 0; press < 10000; ++press) {
        if (!h.gate_shown()) {
            ask();
            ++asked;
        }
        eng::Vec2 s{dice.range(0, static_cast<float>(cam.screen_width)),
                    dice.range(0, static_cast<float>(cam.screen_height))};
        eng::Vec2 w = cam.screen_to_world(s);
        for (int d = 0; d < 10; ++d)
            if (gate().key_rect(d).contains(w.x, w.y)) ++on_keys;
        int before = gate().answered();
        h.tap_screen(s);
        if (h.gate_shown() && gate().answered() > before) ++right_keys;
        ASSERT_EQ(passed, 0) << "passed after " << press + 1 << " presses";
    }
    EXPECT_EQ(opened(), 0);
    EXPECT_GT(asked, 1000) << "the monkey's wrong presses closed the question again and again";
    std::printf("monkey: 10000 presses, %d questions, %d presses on keys, %d right keys\n", asked, on_keys,
                right_keys);
}

// --- every way out of the game ---------------------------------------------------------

// Each way out, from a menu whose test network fills every ad: the question
// comes first, nothing opens until it is answered, then the address opens once.
struct WayOut {
    const char* what;
    std::function<void(Harness&, ads::TestNetwork&)> take;
};

class WaysOut : public ::testing::TestWithParam<WayOut> {};

TEST_P(WaysOut, AskTheGrownUpsFirst) {
    const WayOut& way = GetParam();
    ads::TestNetwork* net = nullptr;  // the world's, which it outlives
    Harness h(0, [&](eng::World& w) {
        ads::TestNetworkOptions options;
        options.mode = ads::AdMode::Fill;
        options.clock = ads::CourierClock::Frames;
        options.address = kAddress;
        auto made = std::make_shared<ads::TestNetwork>(w, options);
        net = made.get();
        w.set_service(std::make_shared<ads::AdNetworks>(ads::AdNetworks{made, made}));
    });
    h.frames(150);  // the menu's buttons, the banner and the native panel are up
    int before = h.log_count("open page: ");
    way.take(h, *net);
    EXPECT_TRUE(h.gate_shown()) << way.what;
    EXPECT_EQ(h.log_count("open page: "), before) << way.what;
    EXPECT_TRUE(h.answer_gate());
    EXPECT_EQ(h.log_count("open page: "), before + 1) << way.what;
}

const WayOut kWaysOut[] = {
    {"the menu's rate-us star", [](Harness& h, ads::TestNetwork&) { h.tap("rateusButton"); }},
    {"the banner", [](Harness& h, ads::TestNetwork& n) { h.tap_at(centre(n.screen().banner_rect())); }},
    {"the native panel", [](Harness& h, ads::TestNetwork&) { h.tap("adHeadline"); }},
    {"the first network's interstitial",
     [](Harness& h, ads::TestNetwork& n) {
         AdController::Instance->ShowInterstitialAd();
         h.tap_at(centre(n.screen().card_rect()));
     }},
    {"a rewarded ad",
     [](Harness& h, ads::TestNetwork& n) {
         AdController::Instance->ShowRewardedAd("100 coins");
         h.tap_at(centre(n.screen().card_rect()));
     }},
    {"the second network's interstitial",
     [](Harness& h, ads::TestNetwork& n) {
         AdController::Instance->ShowSecondNetworkInterstitial();
         h.tap_at(centre(n.screen().card_rect()));
     }},
};

INSTANTIATE_TEST_SUITE_P(Table, WaysOut, ::testing::ValuesIn(kWaysOut),
                         [](const ::testing::TestParamInfo<WayOut>& info) {
                             return test_name(info.param.what);
                         });

}  // namespace
}  // namespace game::testing
