#include "game/ads/ad_screen.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "engine/world.hpp"
#include "game/ads/grown_up_gate.hpp"

namespace game::ads {
namespace {

// Big enough for a grown-up's thumb at once, a little way in from the corner.
constexpr float kCloseRadius = 0.5f;
constexpr float kCloseMargin = 0.15f;
// A grown-up's finger may land a little outside the drawn close button.
constexpr float kCloseSlack = 0.15f;

// The English of the texts drawn here, made once: the table of texts answers
// with a reference to its translation or to these (never to a temporary).
const std::string kAdMark = "Ad", kRewardIn = "Your reward in {0}", kRewardEarned = "Reward earned!";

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

// The full-width banner is as tall as the screen's size class asks (window
// units, which are the page's CSS pixels): short screens get the short strip.
float banner_band_pixels(int screen_height) {
    if (screen_height <= 400) return 32;
    if (screen_height <= 720) return 50;
    return 90;
}

AdScreen::AdScreen(eng::World& world, std::string address, std::function<void()> before_frame)
    : world_(world),
      address_(std::move(address)),
      before_frame_(std::move(before_frame)),
      countdown_(label(0.36f, 1, 1, 1)),
      mark_(label(0.3f, 0.24f, 0.17f, 0.12f)) {
    // Room for every countdown and mark text, made before any frame: no heap while one shows.
    countdown_.text.reserve(64);
    mark_.text.reserve(32);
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
    // Ids are kept instead of pointers, so an object that has since gone is simply passed over in
    // on_click_view. Adding a view twice stores it once.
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
    // Forgets a press begun on this banner, so that its release cannot count as a tap on another
    // banner shown in between.
    if (pressed_ == Part::Banner) pressed_ = Part::None;
}

bool AdScreen::show_full_screen(FullScreen ad) {
    // An ad already up is not replaced: the new one is refused and its callbacks are not called.
    if (full_) return false;
    full_ = Shown{std::move(ad), 0};
    return true;
}

void AdScreen::ask_grown_up(std::function<void()> leaving) {
    pressed_ = Part::None;
    leave_game(world_, address_, std::move(leaving));
}

bool AdScreen::asking() const {
    return grown_up_gate_shown(world_);
}

void AdScreen::close_full_screen() {
    // The ad is moved out and full_ emptied before the callback runs, so the callback may show the
    // next ad without being refused. Callers must make sure an ad is up.
    Shown shown = std::move(*full_);
    full_.reset();
    // A reward time, if there is one, takes the place of the watched time. With no reward and 5
    // watched seconds, closing after 3 reports ClosedEarly and after 5 reports Watched.
    double needed = shown.ad.reward_seconds > 0 ? shown.ad.reward_seconds : shown.ad.watched_seconds;
    if (shown.ad.closed) shown.ad.closed(shown.elapsed >= needed ? Ending::Watched : Ending::ClosedEarly);
}

// --- layout ----------------------------------------------------------------------

eng::Rect AdScreen::screen() const {
    return world_.camera().visible_rect();
}

float AdScreen::band(const eng::Camera& camera) const {
    return banner_ ? banner_band_pixels(camera.screen_height) : 0;
}

// The banner shows once the camera has made room for it: until the view may
// change (no finger down), nothing of it covers the game.
bool AdScreen::banner_in_band() const {
    return banner_ && world_.camera().band > 0;
}

eng::Rect AdScreen::banner_rect() const {
    const eng::Camera& c = world_.camera();
    return c.world_rect({0, 0, static_cast<float>(c.screen_width), c.band_bottom()});
}

// The part of the band clear of a notch or rounded corners, where the banner's picture and label go.
eng::Rect AdScreen::banner_safe_rect() const {
    const eng::Camera& c = world_.camera();
    return c.world_rect({c.safe.left, c.safe.top, c.screen_width - c.safe.right, c.band_bottom()});
}

eng::Rect AdScreen::card_rect() const {
    // Spans x from -3.6 to 3.6 and y from -2.175 to 1.875, which is 7.2 by 4.05, a 16:9 card.
    return around({0, -0.15f}, 3.6f, 2.025f);
}

std::optional<eng::Rect> AdScreen::close_rect() const {
    if (!full_) return std::nullopt;
    if (full_->ad.reward_seconds > 0 && full_->elapsed < full_->ad.reward_seconds) return std::nullopt;
    const eng::Camera& camera = world_.camera();
    eng::Rect safe = safe_screen_rect(camera);
    // Below the banner's band and below the page's sound button, which sits
    // in the top right corner under the band (48 pixels and its margins).
    constexpr float kSoundButtonRoom = 60;
    float top =
        camera.screen_to_world({0, std::max(camera.band_bottom(), camera.safe.top) + kSoundButtonRoom}).y;
    top = std::min(safe.max_y, top);
    float r = kCloseRadius + kCloseMargin;
    return around({safe.max_x - r, top - r}, kCloseRadius, kCloseRadius);
}

AdScreen::Part AdScreen::part_at(eng::Vec2 p) const {
    if (full_) {
        if (auto close = close_rect(); close && grown(*close, kCloseSlack).contains(p.x, p.y))
            return Part::Close;
        if (card_rect().contains(p.x, p.y)) return Part::Card;
        return Part::None;
    }
    if (banner_in_band() && banner_rect().contains(p.x, p.y)) return Part::Banner;
    if (on_click_view(p)) return Part::NativeView;
    return Part::None;
}

std::optional<eng::Vec2> AdScreen::close_point() const {
    auto r = close_rect();
    if (!r) return std::nullopt;
    return eng::Vec2{(r->min_x + r->max_x) / 2, (r->min_y + r->max_y) / 2};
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
        return true;
    }
    if (!ours) return false;
    if (event.finger != pressed_finger_) return covers();
    if (event.kind == Kind::Up) {
        Part was = pressed_;
        pressed_ = Part::None;
        if (was != Part::None && part_at(world) == was) act(was);
    }
    return true;
}

void AdScreen::act(Part part) {
    switch (part) {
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
        case Part::None:
            break;
    }
}

void AdScreen::advance(double seconds) {
    if (before_frame_) before_frame_();
    // An ad waits while a grown-up answers the question it asked.
    if (full_ && !asking()) full_->elapsed += seconds;
}

// --- drawing -------------------------------------------------------------------------

// The "Ad" tag, its left edge at left.x: as long as the word of the family's
// language needs ("Ad", "Werbung", "Quảng cáo").
void AdScreen::draw_mark(eng::ScreenPainter& painter, eng::Vec2 left, float half_height) {
    if (const std::string& mark = world_.texts().shown(kAdMark); mark_.text != mark) mark_.text.assign(mark);
    mark_.height = half_height * 1.15f;
    // Its width as drawn last time; before the first drawing, about half a line a letter.
    float aspect = 0;
    if (mark_.tex_h > 0 && mark_.rendered_text == mark_.text)
        aspect = static_cast<float>(mark_.tex_w) / static_cast<float>(mark_.tex_h);
    else
        for (unsigned char c : mark_.text)
            aspect += (c & 0xC0) != 0x80 ? 0.55f : 0;  // code points, not bytes
    float half_width = std::max(half_height * 1.8f, (aspect * mark_.height) / 2 + half_height * 0.6f);
    eng::Vec2 centre{left.x + half_width, left.y};
    painter.image("ads/ad_badge", around(centre, half_width, half_height));
    painter.text(mark_, centre);
}

void AdScreen::draw(eng::ScreenPainter& painter) {
    eng::Rect s = painter.screen();
    if (banner_in_band()) {
        eng::Rect b = banner_rect(), inside = banner_safe_rect();
        // The picture and the label scale with the band: drawn for a band 0.7 units tall.
        const float k = (inside.max_y - inside.min_y) / 0.7f, middle = (inside.min_y + inside.max_y) / 2;
        const float centre = (inside.min_x + inside.max_x) / 2;
        painter.fill(b, 1.0f, 0.97f, 0.88f);
        painter.fill({b.min_x, b.min_y, b.max_x, b.min_y + 0.04f * k}, 0.24f, 0.17f, 0.12f);
        painter.image(banner_->ad.banner, around({centre, middle + 0.02f * k}, 2.8f * k, 0.32f * k));
        // The tag keeps clear of a notch at the side, inside the band.
        draw_mark(painter, {inside.min_x + 0.15f * k, middle}, 0.23f * k);
    }
    if (full_) {
        painter.fill(s, 0.13f, 0.2f, 0.33f);  // opaque: the game under it is not drawn
        eng::Rect card = card_rect();
        painter.image(full_->ad.ad.card, card);
        draw_mark(painter, {card.min_x + 0.05f, card.max_y - 0.1f}, 0.27f);
        if (full_->ad.reward_seconds > 0) {
            double left = std::ceil(full_->ad.reward_seconds - full_->elapsed);
            // Written into the label's own room, only when the second changes: no heap at each frame.
            const eng::TextTable& texts = world_.texts();
            if (left > 0) {
                char digits[16];
                auto end = std::to_chars(digits, digits + sizeof digits, static_cast<int>(left)).ptr;
                const std::string& pattern = texts.shown(kRewardIn);
                std::string_view before = pattern, after;
                if (auto at = pattern.find("{0}"); at != std::string::npos) {
                    before = std::string_view(pattern).substr(0, at);
                    after = std::string_view(pattern).substr(at + 3);
                }
                std::string_view shown = countdown_.text,
                                 number(digits, static_cast<std::size_t>(end - digits));
                if (shown.size() != before.size() + number.size() + after.size() ||
                    shown.substr(0, before.size()) != before ||
                    shown.substr(before.size(), number.size()) != number) {
                    countdown_.text.assign(before);
                    countdown_.text.append(number);
                    countdown_.text.append(after);
                }
            } else if (countdown_.text != texts.shown(kRewardEarned)) {
                countdown_.text.assign(texts.shown(kRewardEarned));
            }
            painter.text(countdown_, {0, card.max_y + 0.33f});
        }
        if (auto close = close_rect()) painter.image("ads/close", *close);
    }
}

}  // namespace game::ads
