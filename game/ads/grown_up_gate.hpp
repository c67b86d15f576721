// The grown-ups' question that stands before every way out of the game (the
// store page, every ad): "Press seven, two, nine", three numbers written in
// words, over a keypad of the ten digits in a new order each time. A child who
// cannot read the words cannot answer; a wrong key, a tap beside the board or
// the cancel button closes it, and the next question is a new one. While it is
// up the game stands still.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/random.hpp"
#include "engine/screen_layer.hpp"

namespace eng {
class TextTable;
class World;
}  // namespace eng

namespace game::ads {

class GrownUpGate final : public eng::ScreenLayer {
public:
    static constexpr int kDigits = 3;  // numbers asked
    static constexpr int kKeys = 10;   // the digits 0 to 9

    GrownUpGate(eng::World& world, std::uint64_t seed);
    ~GrownUpGate() override;
    GrownUpGate(const GrownUpGate&) = delete;
    GrownUpGate& operator=(const GrownUpGate&) = delete;

    // Asks a new question. The right answer opens the address through the
    // platform's page opener (http and https only), then runs passed. False,
    // and nothing changes, while a question is already up.
    bool ask(std::string address, std::function<void()> passed = nullptr);
    bool shown() const { return shown_; }

    // What is on the board (tests, pictures).
    const std::string& prompt() const { return prompt_; }
    int answered() const { return answered_; }  // right keys pressed so far
    eng::Rect board_rect() const;
    eng::Rect key_rect(int digit) const;
    eng::Rect cancel_rect() const;

    bool covers() const override { return shown_; }
    bool touch(const platform::PointerEvent& event, eng::Vec2 world) override;
    void draw(eng::ScreenPainter& painter) override;
    std::optional<eng::Vec2> close_point() const override;

private:
    enum class Part { None, Key, Cancel, Board, Beside };
    struct Hit {
        Part part = Part::None;
        int digit = -1;
        bool operator==(const Hit&) const = default;
    };
    Hit hit_at(eng::Vec2 p) const;
    void press(const Hit& hit);
    void close();

    eng::World& world_;
    eng::Random random_;
    bool shown_ = false;
    std::string address_;
    std::function<void()> passed_;
    std::array<int, kDigits> answer_{};
    std::array<int, kKeys> keypad_{};  // the digit on each place of the keypad
    int answered_ = 0;
    std::string prompt_;
    Hit pressed_;
    std::int64_t pressed_finger_ = -1;
    eng::TextLabel title_, question_;
    std::array<eng::TextLabel, kKeys> key_labels_;
};

// The gate the game keeps with the world, or nullptr.
GrownUpGate* grown_up_gate(eng::World& world);
bool grown_up_gate_shown(eng::World& world);

// The one way out of the game: the grown-ups' question first, then the
// address. A world without a gate opens nothing.
void leave_game(eng::World& world, const std::string& address, std::function<void()> passed = nullptr);

// The screen less its notches and rounded corners, in world units: where what
// a grown-up must find (a close button, the question) is drawn.
eng::Rect safe_screen_rect(const eng::Camera& camera);

// "Press seven, two, nine", in the table's language.
std::string gate_prompt(const eng::TextTable& texts, const std::array<int, GrownUpGate::kDigits>& digits);

}  // namespace game::ads
