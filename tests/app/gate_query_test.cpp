// The grown-ups' question read and answered from outside, as the web page's
// tests and scenarios do: gate, gate.prompt and gate.keyD.screenx / screeny.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "automation/query.hpp"
#include "game_host.hpp"

namespace app {
namespace {

using testing::GameHost;

// Returns an empty value when the query cannot be answered; the callers then print the error.
std::optional<QueryValue> ask(GameHost& host, const std::string& q, std::string& error) {
    return evaluate_query(host.world(), q, error);
}

// Opens the question from the menu, reads its prompt as text, turns the number words into digits
// and presses those keys at the places the queries report. The test knows nothing of the board's
// layout, so that may change without breaking it.
TEST(GateQueries, AGrownUpReadsTheQuestionAndPressesItsKeysFromOutside) {
    GameHost host;
    std::string error;
    ASSERT_TRUE(host.world().load_scene_now(0, &error)) << error;
    std::ostringstream out;
    ScenarioRunner runner(host, out);
    ASSERT_EQ(runner
                  .run(parse_scenario("until rateusButton.enabled == true 5\nwait 1\ntap rateusButton\n"
                                      "expect gate == true"))
                  .failed,
              0)
        << out.str();
    auto prompt = ask(host, "gate.prompt", error);
    ASSERT_TRUE(prompt) << error;
    // A word's place in the list is its digit, which the search below depends on.
    const std::string words[] = {"zero", "one", "two",   "three", "four",
                                 "five", "six", "seven", "eight", "nine"};
    std::string text = std::get<std::string>(*prompt);
    // The prefix is six characters long, the same six that substr(6) cuts off next.
    ASSERT_EQ(text.rfind("Press ", 0), 0u) << text;
    std::vector<int> digits;
    std::stringstream rest(text.substr(6));
    // Splits at the commas and drops one leading space: "three, seven, one" gives "three", "
    // seven" and " one", and then 3, 7 and 1. A word not in the list adds no digit, and the size
    // check below catches it.
    for (std::string word; std::getline(rest, word, ',');) {
        if (!word.empty() && word.front() == ' ') word.erase(0, 1);
        for (int d = 0; d < 10; ++d)
            if (word == words[d]) digits.push_back(d);
    }
    ASSERT_EQ(digits.size(), 3u) << text;
    for (int d : digits) {
        // The place is asked for again before each press, in screen pixels, which is what pointer
        // events carry.
        auto x = ask(host, "gate.key" + std::to_string(d) + ".screenx", error);
        auto y = ask(host, "gate.key" + std::to_string(d) + ".screeny", error);
        ASSERT_TRUE(x && y) << error;
        float sx = static_cast<float>(std::get<double>(*x)), sy = static_cast<float>(std::get<double>(*y));
        host.step({{platform::PointerEvent::Kind::Down, 0, sx, sy}});
        host.step({{platform::PointerEvent::Kind::Up, 0, sx, sy}});
    }
    // The right answer closes the question and opens the page once, not once for each key.
    EXPECT_EQ(ask(host, "gate", error), QueryValue(false));
    EXPECT_EQ(host.log_count("open page: https://"), 1);
}

}  // namespace
}  // namespace app
