// The orthographic camera. The design area (9.6 x 5.4 world units centred on
// the origin) is always wholly visible, inside the screen's safe area and
// below the band a screen layer may keep at the top (a banner); wider or
// taller screens see more world around it, which only the backdrop fills.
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

    // The lower edge of the band in pixels from the top; 0 without a band.
    float band_bottom() const { return band > 0 ? safe.top + band : 0; }
    // The part of the screen the game's view fits into: the safe area less the band.
    Rect view_pixels() const {
        float top = band > 0 ? band_bottom() : safe.top;
        return {safe.left, top, screen_width - safe.right, screen_height - safe.bottom};
    }

    float pixels_per_unit() const {
        Rect v = view_pixels();
        float sx = (v.max_x - v.min_x) / kDesignWidth, sy = (v.max_y - v.min_y) / kDesignHeight;
        float k = sx < sy ? sx : sy;
        return k > 0 ? k : 1e-6f;
    }
    // Where the world's origin is on the screen: the middle of the view.
    Vec2 centre() const {
        Rect v = view_pixels();
        return {(v.min_x + v.max_x) * 0.5f, (v.min_y + v.max_y) * 0.5f};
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
    // The design area on screen, in pixels with a top-left origin.
    Rect design_area_pixels() const {
        return pixel_rect({-kDesignWidth / 2, -kDesignHeight / 2, kDesignWidth / 2, kDesignHeight / 2});
    }
};

}  // namespace eng
