// Screen layers: what is drawn above the whole scene, in screen terms rather
// than as scene objects (an advertisement, a grown-ups' question). A layer sees
// the fingers before the scene does; while a layer covers the screen the game
// stands still: no game time passes and the sound is paused.
#pragma once

#include <optional>
#include <string_view>

#include "engine/camera.hpp"
#include "engine/components.hpp"
#include "engine/math.hpp"
#include "platform/platform.hpp"

namespace eng {

class Renderer;
class World;

// Draws flat rectangles, images and text in world units over the whole visible
// screen (not clipped to the design area).
class ScreenPainter {
public:
    ScreenPainter(World& world, Renderer& renderer, const Camera& camera);
    // The whole visible screen in world units.
    Rect screen() const { return screen_; }
    void fill(const Rect& r, float red, float green, float blue, float alpha = 1);
    // An image by its reference "collection/image", stretched over r.
    void image(std::string_view reference, const Rect& r, float alpha = 1);
    // Draws a label centred (or aligned, as the label says) on a point.
    void text(TextLabel& label, Vec2 at);

private:
    World& world_;
    Renderer& renderer_;
    Rect screen_;
};

class ScreenLayer {
public:
    virtual ~ScreenLayer() = default;
    // True while the layer covers the game: game time and sound stand still.
    virtual bool covers() const = 0;
    // A finger event, with its place in world units. True when the layer takes
    // it; the scene never sees an event a layer took.
    virtual bool touch(const platform::PointerEvent& event, Vec2 world) = 0;
    // Once a frame, covered or not, with the frame's real length.
    virtual void advance(double seconds) { (void)seconds; }
    virtual void draw(ScreenPainter& painter) = 0;
    // True while what the layer draws covers the whole screen with nothing
    // showing through: the scene and the layers under it are then not drawn.
    virtual bool hides_screen() const { return false; }
    // Where a grown-up taps to close the layer (world units), if it can be closed.
    virtual std::optional<Vec2> close_point() const { return std::nullopt; }
    // Pixels the layer keeps for itself at the top of this screen, below the
    // safe area's top inset (a banner's band); the game's view fits below it.
    virtual float band(const Camera& camera) const {
        (void)camera;
        return 0;
    }
};

}  // namespace eng
