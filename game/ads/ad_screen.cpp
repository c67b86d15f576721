#include "game/ads/ad_screen.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "engine/world.hpp"

namespace game::ads {
namespace {

constexpr float kBannerHeight = 0.7f;
constexpr float kCloseRadius = 0.42f;
// A grown-up's finger may land a little outside the drawn close button.
constexpr float kCloseSlack = 0.15f;

eng::Rect around(eng::Vec2 c, float half_w, float half_h) {
    return {c.x - half_w, c.y - half_h, c.x + half_w, c.y + half_h};
}

eng::Rect grown(const eng::Rect& r, float by) {
    return {r.min_x - by, r.min_y - by, r.max_x + by, r.max_y + by};
}

eng::TextLabel label(float height, float r, float g, float b) {
    eng::TextLabel t;
    t.height = height;
    t.r = r;
    t.g = g;
    t.b = b;
    return t;
}

}  // namespace

AdScreen::AdScreen(eng::World& world, std::string address, std::function<void()> before_frame)
    : world_(world),
      address_(std::move(address)),
      before_frame_(std::move(before_frame)),
      badge_(label(0.26f, 0.24f, 0.17f, 0.12f)),
      countdown_(label(0.36f, 1, 1, 1)),
      gate_title_(label(0.5f, 0.24f, 0.17f, 0.12f)),
      gate_hint_(label(0.3f, 0.24f, 0.17f, 0.12f)) {
    badge_.text = "Ad";
    countdown_.text.reserve(32);  // room for every countdown text, made before any frame
    gate_title_.text = "Ask a grown-up";
    gate_hint_.text = "Hold the green button for 3 seconds";
    world_.add_screen_layer(*this);
}

AdScreen::~AdScreen() {
    world_.remove_screen_layer(*this);
}

// --- what is shown -------------------------------------------------------------

void AdScreen::show_banner(const HouseAd& ad, std::function<void()> opened) {
    banner_ = Banner{ad, std::move(opened)};
}

bool AdScreen::add_click_view(const eng::SceneObject& view) {
    if (std::find(click_views_.begin(), click_views_.end(), view.id()) == click_views_.end())
        click_views_.push_back(view.id());
    return true;
}

bool AdScreen::on_click_view(eng::Vec2 p) const {
    for (std::uint64_t id : click_views_) {
        const eng::SceneObject* v = world_.by_id(id);
        if (!v || !v->active_in_hierarchy()) continue;
        if (world_.hit(*v, p)) return true;
    }
    return false;
}

void AdScreen::hide_banner() {
    banner_.reset();
    if (pressed_ == Part::Banner) pressed_ = Part::None;
}

bool AdScreen::show_full_screen(FullScreen ad) {
    if (full_) return false;
    full_ = Shown{std::move(ad), 0};
    return true;
}

void AdScreen::ask_grown_up(std::function<void()> leaving) {
    gate_ = Gate{std::move(leaving), 0, false};
    pressed_ = Part::None;
}

void AdScreen::close_full_screen() {
    Shown shown = std::move(*full_);
    full_.reset();
    double needed = shown.ad.reward_seconds > 0 ? shown.ad.reward_seconds : shown.ad.watched_seconds;
    if (shown.ad.closed) shown.ad.closed(shown.elapsed >= needed ? Ending::Watched : Ending::ClosedEarly);
}

void AdScreen::pass_gate() {
    std::function<void()> leaving = std::move(gate_->leaving);
    gate_.reset();
    // The platform's page opener, which opens only http(s) addresses.
    world_.open_page(address_);
    if (leaving) leaving();
}

// --- layout ----------------------------------------------------------------------

eng::Rect AdScreen::screen() const {
    return world_.camera().visible_rect();
}

eng::Rect AdScreen::banner_rect() const {
    eng::Rect s = screen();
    return {s.min_x, s.max_y - kBannerHeight, s.max_x, s.max_y};
}

eng::Rect AdScreen::card_rect() const {
    return around({0, -0.15f}, 3.6f, 2.025f);
}

std::optional<eng::Rect> AdScreen::close_rect() const {
    if (gate_ || !full_) return std::nullopt;
    if (full_->ad.reward_seconds > 0 && full_->elapsed < full_->ad.reward_seconds) return std::nullopt;
    eng::Rect card = card_rect();
    return around({card.max_x - 0.1f, card.max_y - 0.1f}, kCloseRadius, kCloseRadius);
}

eng::Rect AdScreen::hold_rect() const {
    return around({0, -0.5f}, 0.8f, 0.8f);
}

eng::Rect AdScreen::back_rect() const {
    return around({2.95f, 1.95f}, kCloseRadius, kCloseRadius);
}

AdScreen::Part AdScreen::part_at(eng::Vec2 p) const {
    if (gate_) {
        if (hold_rect().contains(p.x, p.y)) return Part::Hold;
        if (grown(back_rect(), kCloseSlack).contains(p.x, p.y)) return Part::Back;
        return Part::None;
    }
    if (full_) {
        if (auto close = close_rect(); close && grown(*close, kCloseSlack).contains(p.x, p.y))
            return Part::Close;
        if (card_rect().contains(p.x, p.y)) return Part::Card;
        return Part::None;
    }
    if (banner_ && banner_rect().contains(p.x, p.y)) return Part::Banner;
    if (on_click_view(p)) return Part::NativeView;
    return Part::None;
}

std::optional<eng::Vec2> AdScreen::close_point() const {
    eng::Rect r;
    if (gate_)
        r = back_rect();
    else if (auto close = close_rect())
        r = *close;
    else
        return std::nullopt;
    return eng::Vec2{(r.min_x + r.max_x) / 2, (r.min_y + r.max_y) / 2};
}

// --- fingers and time --------------------------------------------------------------

bool AdScreen::touch(const platform::PointerEvent& event, eng::Vec2 world) {
    using Kind = platform::PointerEvent::Kind;
    bool ours = covers() || (pressed_ != Part::None && event.finger == pressed_finger_);
    if (event.kind == Kind::Down) {
        if (pressed_ != Part::None && covers()) return true;  // one finger at a time
        Part part = part_at(world);
        if (part == Part::None) return covers();
        pressed_ = part;
        pressed_finger_ = event.finger;
        if (part == Part::Hold) gate_->holding = true;
        return true;
    }
    if (!ours) return false;
    if (event.finger != pressed_finger_) return covers();
    if (event.kind == Kind::Up) {
        Part was = pressed_;
        pressed_ = Part::None;
        if (gate_) {
            gate_->holding = false;
            if (gate_->held < kHoldSeconds) gate_->held = 0;  // a grown-up holds on
        }
        if (was != Part::None && part_at(world) == was) act(was);
    }
    return true;
}

void AdScreen::act(Part part) {
    switch (part) {
        case Part::Back:
            gate_.reset();
            break;
        case Part::Close:
            close_full_screen();
            break;
        case Part::Card:
            ask_grown_up(full_->ad.leaving);
            break;
        case Part::Banner:
            ask_grown_up(banner_->opened);
            break;
        case Part::NativeView:
            ask_grown_up(nullptr);
            break;
        case Part::Hold:
        case Part::None:
            break;
    }
}

void AdScreen::advance(double seconds) {
    if (before_frame_) before_frame_();
    if (gate_) {
        if (gate_->holding) {
            gate_->held += seconds;
            if (gate_->held >= kHoldSeconds) {
                pressed_ = Part::None;
                pass_gate();
            }
        }
        return;
    }
    if (full_) full_->elapsed += seconds;
}

// --- drawing -------------------------------------------------------------------------

void AdScreen::draw(eng::ScreenPainter& painter) {
    eng::Rect s = painter.screen();
    if (banner_) {
        eng::Rect b = banner_rect();
        painter.fill(b, 1.0f, 0.97f, 0.88f);
        painter.fill({b.min_x, b.min_y, b.max_x, b.min_y + 0.04f}, 0.24f, 0.17f, 0.12f);
        painter.image(banner_->ad.banner, around({0, (b.min_y + b.max_y) / 2 + 0.02f}, 2.8f, 0.32f));
        painter.fill(around({b.min_x + 0.45f, (b.min_y + b.max_y) / 2}, 0.3f, 0.17f), 1.0f, 0.78f, 0.24f);
        painter.text(badge_, {b.min_x + 0.45f, (b.min_y + b.max_y) / 2});
    }
    if (full_) {
        painter.fill(s, 0.13f, 0.2f, 0.33f, 0.97f);
        eng::Rect card = card_rect();
        painter.image(full_->ad.ad.card, card);
        painter.fill(around({card.min_x + 0.5f, card.max_y - 0.3f}, 0.3f, 0.17f), 1.0f, 0.78f, 0.24f);
        painter.text(badge_, {card.min_x + 0.5f, card.max_y - 0.3f});
        if (full_->ad.reward_seconds > 0) {
            double left = std::ceil(full_->ad.reward_seconds - full_->elapsed);
            // Written into the label's own room, only when the second changes: no heap at each frame.
            if (left > 0) {
                char digits[16];
                auto end = std::to_chars(digits, digits + sizeof digits, static_cast<int>(left)).ptr;
                std::string_view shown = std::string_view(countdown_.text);
                constexpr std::string_view kPrefix = "Your reward in ";
                if (shown.substr(0, kPrefix.size()) != kPrefix ||
                    shown.substr(kPrefix.size()) != std::string_view(digits, end - digits)) {
                    countdown_.text.assign(kPrefix);
                    countdown_.text.append(digits, end);
                }
            } else if (countdown_.text != "Reward earned!") {
                countdown_.text.assign("Reward earned!");
            }
            painter.text(countdown_, {0, card.max_y + 0.33f});
        }
        if (auto close = close_rect()) painter.image("ads/close", *close);
    }
    if (gate_) draw_gate(painter);
}

void AdScreen::draw_gate(eng::ScreenPainter& painter) {
    painter.fill(painter.screen(), 0.05f, 0.08f, 0.15f, 0.7f);
    painter.image("ads/gate_panel", around({0, 0}, 3.3f, 2.3f));
    painter.text(gate_title_, {0, 1.05f});
    painter.text(gate_hint_, {0, 0.5f});
    eng::Rect hold = hold_rect();
    painter.image("ads/hold", hold);
    float k = static_cast<float>(std::min(1.0, gate_->held / kHoldSeconds));
    eng::Rect bar = around({0, -1.62f}, 1.8f, 0.12f);
    painter.fill(bar, 0.85f, 0.8f, 0.7f);
    painter.fill({bar.min_x, bar.min_y, bar.min_x + (bar.max_x - bar.min_x) * k, bar.max_y}, 0.36f, 0.74f,
                 0.33f);
    painter.image("ads/close", back_rect());
}

}  // namespace game::ads
