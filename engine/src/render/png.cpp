// Image files: atlas pages in, screenshots out.
#include "engine/renderer.hpp"
#include "render_internal.hpp"

// Static, so these copies of stb never clash with a tool that brings its own.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace eng {

bool write_png(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height) {
    if (width <= 0 || height <= 0) return false;
    if (rgba.size() < static_cast<std::size_t>(width) * height * 4) return false;
    return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

namespace render {

void FreePixels::operator()(std::uint8_t* pixels) const {
    stbi_image_free(pixels);
}

Pixels load_image_premultiplied(const std::string& path, int& width, int& height, std::string& error) {
    int channels = 0;
    Pixels pixels(stbi_load(path.c_str(), &width, &height, &channels, 4));
    if (!pixels) {
        error = "cannot load image " + path + ": " + stbi_failure_reason();
        return nullptr;
    }
    const std::size_t bytes = static_cast<std::size_t>(width) * height * 4;
    std::uint8_t* p = pixels.get();
    for (std::size_t i = 0; i < bytes; i += 4) {
        unsigned a = p[i + 3];
        if (a == 255) continue;
        // Rounded, so a pixel of alpha 255 keeps its colour exactly.
        for (int c = 0; c < 3; ++c) p[i + c] = static_cast<std::uint8_t>((p[i + c] * a + 127) / 255);
    }
    return pixels;
}

}  // namespace render
}  // namespace eng
