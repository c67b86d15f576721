// The parts a scene object may carry. Plain data; the systems that drive them
// live in the world (audio, particles, animators) and the renderer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/images.hpp"
#include "engine/math.hpp"
#include "platform/platform.hpp"

namespace eng {

class Behaviour;

struct Sprite {
    const ImageCollection* collection = nullptr;
    const ImageInfo* image = nullptr;
    float alpha = 1.0f;  // the tint is always white with an alpha in this game
    int order = 0;       // sorting order: higher draws on top
    bool flip_x = false;
    // The scene's backdrop, the picture that fills wide and tall screens around
    // the design area (drawn like any sprite; pictures of the parked places compare against it).
    bool backdrop = false;
};

struct Button {
    std::string handler;          // operation name, bound when the scene loads
    Behaviour* target = nullptr;  // the behaviour that declares the handler
    bool enabled = true;
};

// Where a finger counts as touching the object. It never answers less than
// the object's drawn face: a smaller size (a script's, or the content's) only
// adds to the face, it cannot cut into it.
struct TouchBox {
    enum class Shape { Box, Circle };  // a circle is the ellipse inside the size
    Vec2 size{1, 1};                   // local units, centred on the object (plus offset)
    Vec2 offset{0, 0};
    Shape shape = Shape::Box;  // also the shape of the drawn face: round buttons answer as a circle
};

// Bounds without a picture: an invisible target area a dragged tool is tested against.
struct Bounds {
    Vec2 size{1, 1};  // local units, centred on the object
};

struct AudioSource {
    std::string sound;  // sound file name in the built sounds folder
    platform::SoundId id = platform::kNoSound;
    platform::VoiceId voice = platform::kNoVoice;
    bool loop = false;
    bool play_on_load = false;
    float volume = 1.0f;
};

struct Particle {
    Vec2 position, velocity;
    float age = 0, life = 1, rotation = 0, spin = 0;
};

struct ParticleSettings {
    float rate = 20;     // particles per second while playing
    int burst = 0;       // particles at each play
    float duration = 1;  // seconds of emission per play; 0 = until stopped
    bool looping = false;
    float lifetime = 1;                        // seconds
    float speed = 2;                           // world units per second
    float spread = 360;                        // degrees around direction
    float direction = 90;                      // degrees, 90 = up
    float gravity = 0;                         // world units per second squared, downwards
    float size_start = 0.3f, size_end = 0.1f;  // world units
    float alpha_start = 1, alpha_end = 0;
    float color_start[3] = {1, 1, 1}, color_end[3] = {1, 1, 1};  // colour over life
    float spin = 0;                                              // degrees per second, random sign
    float area_x = 0, area_y = 0;                                // emission box half extents
    int max_particles = 256;
    int order = 50;
    std::string image;  // image in the emitter's collection
};

struct ParticleEmitter {
    ParticleSettings settings;
    const ImageCollection* collection = nullptr;
    const ImageInfo* image = nullptr;
    std::vector<Particle> particles;  // reserved to max_particles at load
    bool emitting = false;
    double emit_time = 0;   // seconds emitting in this play
    double emit_carry = 0;  // fractional particles owed
    // Playing while it emits; its last particles may still be fading after that.
    bool playing() const { return emitting; }
    bool busy() const { return emitting || !particles.empty(); }
};

struct SpriteAnimator {
    std::vector<std::string> frames;             // images in the sprite's collection
    std::vector<const ImageInfo*> frame_images;  // resolved when the scene loads
    float fps = 12;
    bool loop = true;
    bool playing = false;
    bool play_on_load = false;
    double time = 0;
    int frame = 0;
};

// An image drawn as an interface element (no sprite rules, same batcher).
struct ImageView {
    const ImageCollection* collection = nullptr;
    const ImageInfo* image = nullptr;
    float alpha = 1.0f;
    int order = 100;
    Vec2 size{0, 0};  // world units; 0 = the image's own size
};

struct TextLabel {
    std::string text;
    std::string font = "Quicksand-Bold.ttf";
    float height = 0.4f;  // world units of one line
    float width = 0;  // the widest a line may be drawn, world units (0: any): a longer text is drawn smaller
    float r = 1, g = 1, b = 1, alpha = 1;
    int order = 100;
    int align = 0;  // -1 left, 0 centre, 1 right
    // filled by the renderer: the rasterised text, its size in pixels and its place on the texture
    unsigned texture = 0;
    int tex_w = 0, tex_h = 0;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    std::uint32_t text_entry = 0;  // the renderer's name for the text
    std::string rendered_text;
};

// The components an object may carry, each one optional. Scene objects and
// the content they are built from share this set.
struct Components {
    std::unique_ptr<Sprite> sprite;
    std::unique_ptr<Button> button;
    std::unique_ptr<TouchBox> touch_box;
    std::unique_ptr<Bounds> bounds;
    std::unique_ptr<AudioSource> audio;
    std::unique_ptr<ParticleEmitter> particles;
    std::unique_ptr<SpriteAnimator> animator;
    std::unique_ptr<ImageView> image_view;
    std::unique_ptr<TextLabel> text;

    // What the object draws is its sprite, else its image view, else its text
    // label: touch, scripts and queries read and set its alpha and sorting
    // order here. One that draws none of them reads 0 and takes no setting.
    bool draws() const { return sprite || image_view || text; }
    float drawn_alpha() const {
        return sprite ? sprite->alpha : image_view ? image_view->alpha : text ? text->alpha : 0.0f;
    }
    void set_drawn_alpha(float a) {
        if (float* alpha = sprite       ? &sprite->alpha
                           : image_view ? &image_view->alpha
                           : text       ? &text->alpha
                                        : nullptr)
            *alpha = a;
    }
    int sorting_order() const {
        return sprite ? sprite->order : image_view ? image_view->order : text ? text->order : 0;
    }
    void set_sorting_order(int order) {
        if (int* o = sprite       ? &sprite->order
                     : image_view ? &image_view->order
                     : text       ? &text->order
                                  : nullptr)
            *o = order;
    }
};

}  // namespace eng
