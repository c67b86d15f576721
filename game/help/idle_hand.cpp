/*
 * Shows the next useful touch with one hand sprite once the screen has been left alone long
 * enough. start() loads the walkthrough into steps_; after that each update() either hides the
 * hand or asks next_touch() for a target and poses the hand by the time since that target was
 * first shown. Hiding clears shown_, so the animation starts again from zero when a target
 * returns.
 */
#include "game/help/idle_hand.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "game/input/tool_drag.hpp"

namespace game {
namespace {

constexpr float kScale = 0.85f;          // as the scene's hints
constexpr float kTipBelowCentre = 0.6f;  // the fingertip is the bottom centre of the 1.2 high image
constexpr float kHandHeight = 1.2f;
constexpr float kAlpha = 0.9f;
constexpr double kFadeSeconds = 0.4;
// A tap: the fingertip dips to the target and lifts again.
constexpr double kTapSeconds = 1.1;
constexpr float kTapLift = 0.22f, kTapRest = 0.06f;
// A drag: on the tool, glide to the area, rest there, fade, and again.
constexpr double kDragSeconds = 2.8, kGlideFrom = 0.5, kGlideTo = 1.9, kFadeOutFrom = 2.4;

// Eases from 0 to 1, slow at both ends. Input outside that range is clamped, so point() can pass
// times before or after a phase and get its end value.
float smooth(double k) {
    k = std::clamp(k, 0.0, 1.0);
    return static_cast<float>(k * k * (3 - 2 * k));
}

bool scaled_away(const eng::SceneObject& o) {
    eng::Affine inverse;
    return !o.world_matrix().invert(inverse);
}

eng::Vec2 place_of(const eng::SceneObject& o) {
    eng::Vec3 p = o.world_position();
    return {p.x, p.y};
}

}  // namespace

void IdleHand::start() {
    started_ = world().now();
    hide();
    std::string path = walkthrough_path(world(), world().scene_index());
    std::ifstream in(path);
    if (!in) {
        world().log().write("IdleHand: no walkthrough for scene " + std::to_string(world().scene_index()));
        return;
    }
    std::stringstream text;
    text << in.rdbuf();
    steps_ = read_walk_steps(text.str());
}

void IdleHand::update() {
    if (!left_alone() || scene_hint_showing()) return hide();
    Pointing next = next_touch();
    if (!next.object) return hide();
    if (!(next == shown_)) {
        shown_ = next;
        shown_since_ = world().now();
        // Chosen once per target, so the hand does not flip in the middle of its animation. It
        // needs 1.2 * 0.85 + 0.22 = 1.24 above the target: with the top edge at 5, a target at y 4
        // reaches 5.24 and is pointed at from below.
        float top = world().camera().visible_rect().max_y;
        float reach = kHandHeight * kScale + kTapLift;
        from_below_ = place_of(*next.object).y + reach > top ||
                      (next.destination && place_of(*next.destination).y + reach > top);
    }
    point(eng::to_seconds(world().now() - shown_since_));
}

bool IdleHand::left_alone() const {
    if (world().finger_down()) return false;
    // A touch from before start() does not count: with a start at 10 s and the last touch at 3 s,
    // the hand waits until 16 s.
    eng::Ticks since = std::max(world().last_touch(), started_);
    return world().now() - since >= eng::to_ticks(kIdleSeconds);
}

// The scene's hints are the other objects that draw the hand.
bool IdleHand::scene_hint_showing() const {
    const eng::ImageInfo* hand = self().sprite ? self().sprite->image : nullptr;
    // Answering true keeps a hand without an image hidden; point() relies on this, as it uses the
    // sprite unchecked.
    if (!hand) return true;
    for (const auto& o : world().objects()) {
        if (o.get() == &self() || !o->sprite || !o->sprite->image || o->sprite->image->name != hand->name)
            continue;
        if (o->sprite->alpha > 0 && o->active_in_hierarchy() && !o->destroy_pending() && !scaled_away(*o))
            return true;
    }
    return false;
}

// Drawn, on the screen, and what a finger put on its place would press.
bool IdleHand::touchable_now(const eng::SceneObject& o) const {
    if (o.destroy_pending() || !o.active_in_hierarchy() || o.drawn_alpha() <= 0 || scaled_away(o))
        return false;
    const eng::Camera& camera = world().camera();
    eng::Vec2 s = camera.world_to_screen(place_of(o));
    if (s.x < 0 || s.y < 0 || s.x > camera.screen_width || s.y > camera.screen_height) return false;
    return world().hit_test(s) == &o;
}

IdleHand::Pointing IdleHand::next_touch() const {
    // Walked from the end, so the first match is the latest step that answers now.
    for (auto step = steps_.rbegin(); step != steps_.rend(); ++step) {
        eng::SceneObject* o = world().find(step->object);
        if (!o || !touchable_now(*o)) continue;
        Pointing p{o, nullptr};
        if (step->held) {
            // The drag rules' current area comes before the walk's first moveto. If neither gives
            // an object, destination stays null and the touch is shown as a tap.
            std::string_view area = Drag::next_area(*o, world().scene_index());
            if (!area.empty())
                p.destination = world().find(area);
            else if (o->get<Drag>() && !step->to.empty())
                p.destination = world().find(step->to.front());
        }
        return p;
    }
    return {};
}

void IdleHand::hide() {
    shown_ = {};
    if (self().sprite) self().sprite->alpha = 0;
}

void IdleHand::point(double seconds) {
    eng::Vec2 tip = place_of(*shown_.object);
    float alpha = kAlpha * smooth(seconds / kFadeSeconds);
    float lift = 0;
    if (shown_.destination) {
        // Each loop fades in on the tool, glides from 0.5 s to 1.9 s (halfway at 1.2 s) and has
        // faded out by 2.8 s, so the jump back to the tool is not seen.
        double t = std::fmod(seconds, kDragSeconds);
        eng::Vec2 to = place_of(*shown_.destination);
        float k = smooth((t - kGlideFrom) / (kGlideTo - kGlideFrom));
        tip = {tip.x + (to.x - tip.x) * k, tip.y + (to.y - tip.y) * k};
        alpha = kAlpha * smooth(t / kFadeSeconds) * (1 - smooth((t - kFadeOutFrom) / kFadeSeconds));
        lift = kTapRest;
    } else {
        double phase = std::fmod(seconds, kTapSeconds) / kTapSeconds;
        // The lift is 0.28 at phase 0, 0.06 at 0.5 and 0.28 again at 1, so the loop closes without
        // a jump.
        lift = kTapRest + kTapLift * static_cast<float>(0.5 + 0.5 * std::cos(2 * M_PI * phase));
    }
    // Pointing down from above the target, or up from below it near the top edge.
    float side = from_below_ ? -1.0f : 1.0f;
    eng::SceneObject& hand = self();
    hand.rotation = {0, 0, from_below_ ? 180.0f : 0.0f};
    hand.scale = {kScale, kScale, 1};
    eng::Vec3 at = hand.world_position();
    // The centre sits 0.6 * 0.85 = 0.51 beyond the fingertip, plus the lift; a negative side
    // mirrors this to match the 180 degree turn.
    hand.set_world_position({tip.x, tip.y + side * (lift + kTipBelowCentre * kScale), at.z});
    hand.sprite->alpha = alpha;
}

}  // namespace game
