// Where the test network shows its ads, drawn by our renderer above the scene:
// the banner across the top of the screen and a full-screen ad with its close
// button (a rewarded one counts down before it can close). A tap on any ad
// asks the grown-ups' question (grown_up_gate.hpp) before its address opens.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/screen_layer.hpp"
#include "game/ads/house_ads.hpp"

namespace eng {
class SceneObject;
class World;
}  // namespace eng

namespace game::ads {

// The height of the banner's band on a screen this many pixels high.
float banner_band_pixels(int screen_height);

class AdScreen final : public eng::ScreenLayer {
public:
    // How a full-screen ad ended: closed after watching it all, or early.
    enum class Ending { Watched, ClosedEarly };

    struct FullScreen {
        HouseAd ad;
        double reward_seconds = 0;  // > 0: rewarded, closes only after this long
        // A full-screen ad that is not rewarded counts as watched after this long.
        double watched_seconds = 3;
        std::function<void(Ending)> closed;
        std::function<void()> leaving;  // the grown-up opened the ad's address
    };

    // before_frame runs on the frame thread at the start of every frame: the
    // network applies there what its thread decided (a banner that loaded).
    AdScreen(eng::World& world, std::string address, std::function<void()> before_frame);
    ~AdScreen() override;

    // The banner; replaces the one shown. opened runs once a grown-up has let
    // a tap on it open the ad's address.
    void show_banner(const HouseAd& ad, std::function<void()> opened);
    void hide_banner();
    bool banner_shown() const { return banner_.has_value(); }
    // A full-screen ad; false (nothing changes) while one is already up.
    bool show_full_screen(FullScreen ad);
    bool full_screen_shown() const { return full_.has_value(); }
    // The grown-ups' question a tap on an ad asks; leaving runs when it is answered.
    void ask_grown_up(std::function<void()> leaving);
    // A scene object that shows part of a native ad: a tap on it is a tap on
    // the ad. Kept by id, so an object that goes is simply forgotten.
    bool add_click_view(const eng::SceneObject& view);

    // The parts of the screen, in world units (the tests tap them).
    eng::Rect banner_rect() const;
    // The part of the banner's band clear of a notch, where its picture and label go.
    eng::Rect banner_safe_rect() const;
    eng::Rect card_rect() const;
    // Top right of the screen, clear of notches and of the banner's band.
    std::optional<eng::Rect> close_rect() const;

    bool covers() const override { return full_.has_value(); }
    // A full-screen ad's backdrop is opaque.
    bool hides_screen() const override { return full_.has_value(); }
    float band(const eng::Camera& camera) const override;
    bool touch(const platform::PointerEvent& event, eng::Vec2 world) override;
    void advance(double seconds) override;
    void draw(eng::ScreenPainter& painter) override;
    std::optional<eng::Vec2> close_point() const override;

private:
    struct Banner {
        HouseAd ad;
        std::function<void()> opened;
    };
    struct Shown {
        FullScreen ad;
        double elapsed = 0;
    };
    void close_full_screen();
    eng::Rect screen() const;
    bool banner_in_band() const;
    bool asking() const;

    eng::World& world_;
    std::string address_;
    std::function<void()> before_frame_;
    std::optional<Banner> banner_;
    std::optional<Shown> full_;
    std::vector<std::uint64_t> click_views_;
    // The part a finger went down on; a part acts when the same finger lifts over it.
    enum class Part { None, Close, Card, Banner, NativeView };
    bool on_click_view(eng::Vec2 world) const;
    Part part_at(eng::Vec2 world) const;
    void act(Part part);
    Part pressed_ = Part::None;
    std::int64_t pressed_finger_ = -1;
    void draw_mark(eng::ScreenPainter& painter, eng::Vec2 left, float half_height);
    eng::TextLabel countdown_, mark_;
};

}  // namespace game::ads
