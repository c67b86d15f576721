// The orthographic camera. The design area (9.6 x 5.4 world units centred on
// the origin, or the area of that size a scene keeps instead) is always
// wholly visible, inside the screen's safe area and below the band a screen
// layer may keep at the top (a banner); wider or taller screens see more world
// around it, which only the backdrop fills.
#pragma once

#include "engine/math.hpp"

namespace eng {

struct Camera {
    static constexpr float kDesignWidth = 9.6f;
    static constexpr float kDesignHeight = 5.4f;

    // Pixels along each side of the screen the design area keeps clear of
    // (a phone's notch, its rounded corners); the backdrop still fills them.
    struct Insets {
        float left = 0, top = 0, right = 0, bottom = 0;
    };

    int screen_width = 1280, screen_height = 720;  // pixels
    Insets safe;
    // Pixels kept for a screen layer at the top, just below the safe area's top
    // inset (the banner's band); 0 when no layer wants one.
    float band = 0;
    // The world area always wholly visible: the design area, unless a scene's
    // content reaches a little past one of its edges and gives up as much on
    // the other side (the repair scene's nails and plate lie low).
    static constexpr float kMostKeptShift = 1.0f;
    Rect kept{-kDesignWidth / 2, -kDesignHeight / 2, kDesignWidth / 2, kDesignHeight / 2};

    // The lower edge of the band in pixels from the top; 0 without a band.
    float band_bottom() const { return band > 0 ? safe.top + band : 0; }
    // The part of the screen the game's view fits into: the safe area less the band.
    Rect view_pixels() const {
        float top = band > 0 ? band_bottom() : safe.top;
        return {safe.left, top, screen_width - safe.right, screen_height - safe.bottom};
    }

    float pixels_per_unit() const {
        Rect v = view_pixels();
        float sx = (v.max_x - v.min_x) / (kept.max_x - kept.min_x),
              sy = (v.max_y - v.min_y) / (kept.max_y - kept.min_y);
        float k = sx < sy ? sx : sy;
        return k > 0 ? k : 1e-6f;
    }
    // The world point at the middle of the view: the origin wherever the screen
    // leaves room for the kept area around it, else as near to it as the kept area allows.
    Vec2 middle() const {
        Rect v = view_pixels();
        float k = pixels_per_unit();
        auto axis = [](float seen, float lo, float hi) {
            float from = hi - seen / 2, to = lo + seen / 2;  // the middles that keep [lo, hi] in sight
            return 0 < from ? from : 0 > to ? to : 0.0f;
        };
        return {axis((v.max_x - v.min_x) / k, kept.min_x, kept.max_x),
                axis((v.max_y - v.min_y) / k, kept.min_y, kept.max_y)};
    }
    // Where the world's origin is on the screen.
    Vec2 centre() const {
        Rect v = view_pixels();
        float k = pixels_per_unit();
        Vec2 m = middle();
        return {(v.min_x + v.max_x) * 0.5f - m.x * k, (v.min_y + v.max_y) * 0.5f + m.y * k};
    }
    // World units visible across the whole screen.
    float visible_width() const { return screen_width / pixels_per_unit(); }
    float visible_height() const { return screen_height / pixels_per_unit(); }

    Vec2 world_to_screen(Vec2 w) const {
        float k = pixels_per_unit();
        Vec2 c = centre();
        return {c.x + w.x * k, c.y - w.y * k};
    }
    Vec2 screen_to_world(Vec2 s) const {
        float k = pixels_per_unit();
        Vec2 c = centre();
        return {(s.x - c.x) / k, (c.y - s.y) / k};
    }
    // The part of the world a screen rectangle (pixels, top-left origin) shows.
    Rect world_rect(const Rect& pixels) const {
        Vec2 a = screen_to_world({pixels.min_x, pixels.max_y});
        Vec2 b = screen_to_world({pixels.max_x, pixels.min_y});
        return {a.x, a.y, b.x, b.y};
    }
    // A world rectangle on the screen, in pixels with a top-left origin.
    Rect pixel_rect(const Rect& world) const {
        Vec2 a = world_to_screen({world.min_x, world.max_y});
        Vec2 b = world_to_screen({world.max_x, world.min_y});
        return {a.x, a.y, b.x, b.y};
    }
    // The part of the world the whole screen shows (the band's strip included).
    Rect visible_rect() const {
        return world_rect({0, 0, static_cast<float>(screen_width), static_cast<float>(screen_height)});
    }
    // The part of the world the game's own view shows: the whole screen below the band.
    Rect game_rect() const {
        return world_rect(
            {0, band_bottom(), static_cast<float>(screen_width), static_cast<float>(screen_height)});
    }
    // The area kept whole on screen, in pixels with a top-left origin.
    Rect design_area_pixels() const { return pixel_rect(kept); }
};

}  // namespace eng
