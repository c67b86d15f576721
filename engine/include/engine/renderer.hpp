// The one GLES2 sprite batcher (GLSL ES 1.00, so the same code runs on WebGL 1).
// Quads arrive already sorted; the batcher merges runs that share a texture
// into one draw call. Premultiplied alpha throughout.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/camera.hpp"
#include "engine/components.hpp"
#include "engine/images.hpp"
#include "engine/math.hpp"

namespace eng {

struct DrawQuad {
    unsigned texture = 0;
    Vec2 corners[4];                       // world units: bottom-left, bottom-right, top-right, top-left
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;  // v0 is the top of the image
    float r = 1, g = 1, b = 1, a = 1;      // straight (not premultiplied) colour
};

class Renderer {
public:
    Renderer();
    ~Renderer();
    // Needs a current GLES2 context. False (and error) when shaders fail.
    bool init(std::string& error);
    // The context was lost: forgets every GL object without touching GL, so
    // that init() can start again on the context given back.
    void forget_context();
    // Whether a GL context is there to draw on (false before init and after a loss).
    bool has_context() const;

    // Uploads the PNG pages of a collection (once), filling page_textures.
    bool load_pages(ImageCollection& collection, std::string& error);
    // Uploads one page (once); the decoded pixels are freed when it is on the GPU.
    bool load_page(ImageCollection& collection, int page, std::string& error);
    // Frees a collection's textures; a later draw uploads them again.
    void release_pages(ImageCollection& collection);
    // Rasterises a label's text into its texture when the text changed.
    // font_dir holds the .ttf files.
    void prepare_text(TextLabel& label, const std::string& font_dir);

    void begin(const Camera& camera, float clear_r, float clear_g, float clear_b);
    void submit(const DrawQuad& quad);
    void end();

    // Frames are still sent to GL whole (every draw call, every upload), but no
    // pixel is drawn, not even the clear: for benchmarks that walk many frames
    // for their draw calls and overdraw on a software rasteriser.
    void set_counting_only(bool on);

    int draw_calls() const;  // in the last frame
    // Pixels the last frame's quads covered (each clipped to the screen),
    // overlaps counted as often as they are drawn: over the screen's pixels, the overdraw.
    // Counted only while statistics are on (tests and benchmarks; the game switches them off).
    double pixels_drawn() const;
    void set_statistics(bool on);

    // A 1x1 white texture: with a quad's colour it draws a flat rectangle.
    unsigned white_texture() const;
    // GL textures held: atlas pages, cached texts and the white one.
    std::size_t texture_count() const;
    // Where the renderer reports files it cannot read (fonts); stderr until set.
    void set_log(std::function<void(const std::string&)> log);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Writes RGBA rows (top to bottom) to a PNG file.
bool write_png(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height);

}  // namespace eng
