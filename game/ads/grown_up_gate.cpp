/*
 * Puts a question board above the game and lets a stored address open only after three digit keys
 * have been pressed in the right order. ask fills the whole state (answer, key order, labels,
 * address, callback) and adds the layer on top; touch turns a finger's down and up into a Hit, and
 * press moves answered_ on or closes the board. The rectangles are worked out afresh from the
 * camera on each call, so drawing and hit testing agree. leave_game finds the gate among the
 * world's services and hands it the address.
 */
#include "game/ads/grown_up_gate.hpp"

#include <algorithm>
#include <numeric>

#include "engine/world.hpp"

namespace game::ads {
namespace {

// Indexed by the digit itself, so the order must stay zero to nine. Each word is also the key that
// gate_prompt looks up in the text table.
constexpr std::string_view kNumberWords[GrownUpGate::kKeys] = {"zero", "one", "two",   "three", "four",
                                                               "five", "six", "seven", "eight", "nine"};

// The board and its keys, in world units about the board's centre.
constexpr float kBoardHalfW = 3.3f, kBoardHalfH = 2.3f;
// A key is 0.94 wide and the step 1.17, which leaves gaps of 0.23. Five in a row reach 2 * 1.17 +
// 0.47 = 2.81 from the centre, inside the board's 3.3.
constexpr float kKeyHalf = 0.47f, kKeyStep = 1.17f;
constexpr float kKeyRowY[2] = {-0.42f, -1.6f};
constexpr float kCancelHalf = 0.45f;
constexpr float kTitleY = 1.72f, kQuestionY = 1.08f, kSlotsY = 0.4f, kSlotHalf = 0.17f, kSlotStep = 0.6f;

eng::Rect around(eng::Vec2 c, float half_w, float half_h) {
    return {c.x - half_w, c.y - half_h, c.x + half_w, c.y + half_h};
}

eng::Vec2 centre(const eng::Rect& r) {
    return {(r.min_x + r.max_x) / 2, (r.min_y + r.max_y) / 2};
}

eng::TextLabel label(float height) {
    eng::TextLabel t;
    t.height = height;
    t.r = 0.24f;  // the game's outline brown
    t.g = 0.17f;
    t.b = 0.12f;
    return t;
}

}  // namespace

// Each word is translated by itself and the joined list then goes into the translated sentence.
// The digits index kNumberWords unchecked, so they must be 0 to 9.
std::string gate_prompt(const eng::TextTable& texts, const std::array<int, GrownUpGate::kDigits>& digits) {
    std::string words;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0) words += ", ";
        words += texts.shown(std::string(kNumberWords[digits[i]]));
    }
    return texts.shown("Press {0}", words);
}

GrownUpGate::GrownUpGate(eng::World& world, std::uint64_t seed)
    : world_(world), random_(seed ^ 0x6A7E5EEDull), title_(label(0.4f)), question_(label(0.5f)) {
    for (eng::TextLabel& k : key_labels_) k = label(0.6f);
}

// The world was given this very object as a layer, so it has to let go of it before the memory
// does.
GrownUpGate::~GrownUpGate() {
    world_.remove_screen_layer(*this);
}

bool GrownUpGate::ask(std::string address, std::function<void()> passed) {
    // The new address and callback are dropped here; the question already up keeps its own.
    if (shown_) return false;
    // Three different digits, and the keypad in a new order: what was pressed
    // last time says nothing about this time.
    std::array<int, kKeys> digits;
    // Shuffling all ten digits and taking the first three gives three different ones without
    // drawing again.
    std::iota(digits.begin(), digits.end(), 0);
    auto shuffle = [&](std::array<int, kKeys>& a) {
        // Goes from the last place down and swaps each with a random place from 0 to i, itself
        // included; for i = 9 the draw is taken modulo 10.
        for (int i = kKeys - 1; i > 0; --i)
            std::swap(a[i], a[static_cast<int>(random_.next_u64() % static_cast<std::uint64_t>(i + 1))]);
    };
    shuffle(digits);
    std::copy_n(digits.begin(), kDigits, answer_.begin());
    std::iota(keypad_.begin(), keypad_.end(), 0);
    shuffle(keypad_);
    // Labels belong to places, not digits: with keypad_[0] == 7, label 0 reads "7". draw uses the
    // same index.
    for (int i = 0; i < kKeys; ++i) key_labels_[i].text = std::to_string(keypad_[i]);
    title_.text = world_.texts().shown("Ask a grown-up");
    prompt_ = gate_prompt(world_.texts(), answer_);
    question_.text = prompt_;
    address_ = std::move(address);
    passed_ = std::move(passed);
    answered_ = 0;
    pressed_ = {};
    pressed_finger_ = -1;
    shown_ = true;
    // Added on top each time: above every ad that may have asked.
    world_.remove_screen_layer(*this);
    world_.add_screen_layer(*this);
    return true;
}

// Drops the callback without running it, so a caller that needs it must move it out first, as
// press does.
void GrownUpGate::close() {
    shown_ = false;
    pressed_ = {};
    passed_ = nullptr;
    world_.remove_screen_layer(*this);
}

// --- layout ------------------------------------------------------------------------

eng::Rect safe_screen_rect(const eng::Camera& cam) {
    // Screen y grows downwards and world y upwards, so the top left corner gives min_x and max_y,
    // the bottom right one max_x and min_y.
    eng::Vec2 top_left = cam.screen_to_world({cam.safe.left, cam.safe.top});
    eng::Vec2 bottom_right =
        cam.screen_to_world({cam.screen_width - cam.safe.right, cam.screen_height - cam.safe.bottom});
    return {top_left.x, bottom_right.y, bottom_right.x, top_left.y};
}

eng::Rect GrownUpGate::board_rect() const {
    return around(centre(safe_screen_rect(world_.camera())), kBoardHalfW, kBoardHalfH);
}

// Looks up where the digit lies and turns the place into row and column: place 7 is row 1, column
// 2, the middle of the lower row. Needs a digit from 0 to 9 and a keypad filled by ask, since a
// digit not found would give row 2, past the end of kKeyRowY.
eng::Rect GrownUpGate::key_rect(int digit) const {
    eng::Vec2 c = centre(board_rect());
    int place = static_cast<int>(std::find(keypad_.begin(), keypad_.end(), digit) - keypad_.begin());
    int row = place / 5, column = place % 5;
    return around({c.x + (column - 2) * kKeyStep, c.y + kKeyRowY[row]}, kKeyHalf, kKeyHalf);
}

// The centre is 0.55 in from the corner and the half size 0.45, which leaves a margin of 0.1.
eng::Rect GrownUpGate::cancel_rect() const {
    eng::Rect b = board_rect();
    return around({b.max_x - 0.55f, b.max_y - 0.55f}, kCancelHalf, kCancelHalf);
}

std::optional<eng::Vec2> GrownUpGate::close_point() const {
    if (!shown_) return std::nullopt;
    return centre(cancel_rect());
}

// Cancel and the keys lie inside the board, so they are tested before it; Board is what remains
// between them.
GrownUpGate::Hit GrownUpGate::hit_at(eng::Vec2 p) const {
    if (cancel_rect().contains(p.x, p.y)) return {Part::Cancel};
    for (int d = 0; d < kKeys; ++d)
        if (key_rect(d).contains(p.x, p.y)) return {Part::Key, d};
    if (board_rect().contains(p.x, p.y)) return {Part::Board};
    return {Part::Beside};
}

// --- fingers -------------------------------------------------------------------------

bool GrownUpGate::touch(const platform::PointerEvent& event, eng::Vec2 world) {
    using Kind = platform::PointerEvent::Kind;
    if (!shown_) return false;
    if (event.kind == Kind::Down) {
        if (pressed_.part == Part::None) {  // one finger at a time
            pressed_ = hit_at(world);
            pressed_finger_ = event.finger;
        }
        return true;
    }
    if (event.kind == Kind::Up && event.finger == pressed_finger_) {
        // The press is copied and cleared before press runs, because that may close the board or,
        // through the callback, ask a new question. Sliding from one key to another gives two
        // different hits and counts as nothing.
        Hit was = pressed_;
        pressed_ = {};
        pressed_finger_ = -1;
        // A press counts where the finger went down and came up again.
        if (was.part != Part::None && hit_at(world) == was) press(was);
    }
    return true;
}

void GrownUpGate::press(const Hit& hit) {
    switch (hit.part) {
        case Part::Key:
            // answered_ is the index of the digit wanted next. For 7, 2, 9 it goes 0, 1, 2, and
            // the third right key makes it 3 and opens the address.
            if (hit.digit != answer_[answered_]) return close();  // a wrong answer ends the question
            if (++answered_ < kDigits) return;
            {
                // Both are moved out because close clears passed_. Closing first also means that a
                // callback which calls ask finds the gate free.
                std::string address = std::move(address_);
                std::function<void()> passed = std::move(passed_);
                close();
                world_.open_page(address);  // the platform's opener: http(s) only
                if (passed) passed();
            }
            return;
        case Part::Cancel:
        case Part::Beside:
            return close();
        case Part::Board:
        case Part::None:
            return;
    }
}

// --- drawing ---------------------------------------------------------------------------

void GrownUpGate::draw(eng::ScreenPainter& painter) {
    if (!shown_) return;
    painter.fill(painter.screen(), 0.05f, 0.08f, 0.15f, 0.72f);
    eng::Rect board = board_rect();
    eng::Vec2 c = centre(board);
    painter.image("ads/gate_panel", board);
    painter.text(title_, {c.x, c.y + kTitleY});
    painter.text(question_, {c.x, c.y + kQuestionY});
    for (int i = 0; i < kDigits; ++i) {
        // With three slots, i - 1 gives offsets of -0.6, 0 and 0.6 about the centre.
        eng::Vec2 at{c.x + (i - 1) * kSlotStep, c.y + kSlotsY};
        painter.image(i < answered_ ? "ads/slot_full" : "ads/slot_empty", around(at, kSlotHalf, kSlotHalf));
    }
    for (int place = 0; place < kKeys; ++place) {
        eng::Rect key = key_rect(keypad_[place]);
        painter.image("ads/key", key);
        painter.text(key_labels_[place], {centre(key).x, centre(key).y - 0.02f});
    }
    painter.image("ads/close", cancel_rect());
}

// --- the one way out -------------------------------------------------------------------

GrownUpGate* grown_up_gate(eng::World& world) {
    return world.service<GrownUpGate>();
}

bool grown_up_gate_shown(eng::World& world) {
    GrownUpGate* gate = grown_up_gate(world);
    return gate && gate->shown();
}

// Without a gate the callback is not run either; the log line is all that happens.
void leave_game(eng::World& world, const std::string& address, std::function<void()> passed) {
    if (GrownUpGate* gate = grown_up_gate(world)) {
        gate->ask(address, std::move(passed));
        return;
    }
    world.log().write("no grown-up gate: \"" + address + "\" stays closed");
}

}  // namespace game::ads
