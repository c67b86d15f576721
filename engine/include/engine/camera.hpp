// The orthographic camera. The design area (9.6 x 5.4 world units centred on
// the origin) is always wholly visible; wider or taller screens see more world
// around it, which only the backdrop fills.
#pragma once

#include "engine/math.hpp"

namespace eng {

struct Camera {
    static constexpr float kDesignWidth = 9.6f;
    static constexpr float kDesignHeight = 5.4f;

    int screen_width = 1280, screen_height = 720;  // pixels

    float pixels_per_unit() const {
        float sx = screen_width / kDesignWidth, sy = screen_height / kDesignHeight;
        return sx < sy ? sx : sy;
    }
    // World units visible across the whole screen.
    float visible_width() const { return screen_width / pixels_per_unit(); }
    float visible_height() const { return screen_height / pixels_per_unit(); }

    Vec2 world_to_screen(Vec2 w) const {
        float k = pixels_per_unit();
        return {screen_width * 0.5f + w.x * k, screen_height * 0.5f - w.y * k};
    }
    Vec2 screen_to_world(Vec2 s) const {
        float k = pixels_per_unit();
        return {(s.x - screen_width * 0.5f) / k, (screen_height * 0.5f - s.y) / k};
    }
    // The design area on screen, in pixels with a top-left origin.
    Rect design_area_pixels() const {
        Vec2 a = world_to_screen({-kDesignWidth / 2, kDesignHeight / 2});
        Vec2 b = world_to_screen({kDesignWidth / 2, -kDesignHeight / 2});
        return {a.x, a.y, b.x, b.y};
    }
};

}  // namespace eng
