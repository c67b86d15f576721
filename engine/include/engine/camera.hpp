// The orthographic camera. The design area (9.6 x 5.4 world units centred on
// the origin) is always wholly visible, inside the screen's safe area; wider or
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

    float pixels_per_unit() const {
        float sx = (screen_width - safe.left - safe.right) / kDesignWidth,
              sy = (screen_height - safe.top - safe.bottom) / kDesignHeight;
        float k = sx < sy ? sx : sy;
        return k > 0 ? k : 1e-6f;
    }
    // Where the world's origin is on the screen: the middle of the safe area.
    Vec2 centre() const {
        return {safe.left + (screen_width - safe.left - safe.right) * 0.5f,
                safe.top + (screen_height - safe.top - safe.bottom) * 0.5f};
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
    // The part of the world the whole screen shows.
    Rect visible_rect() const {
        Vec2 a = screen_to_world({0, static_cast<float>(screen_height)});
        Vec2 b = screen_to_world({static_cast<float>(screen_width), 0});
        return {a.x, a.y, b.x, b.y};
    }
    // The design area on screen, in pixels with a top-left origin.
    Rect design_area_pixels() const {
        Vec2 a = world_to_screen({-kDesignWidth / 2, kDesignHeight / 2});
        Vec2 b = world_to_screen({kDesignWidth / 2, -kDesignHeight / 2});
        return {a.x, a.y, b.x, b.y};
    }
};

}  // namespace eng
