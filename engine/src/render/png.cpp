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

bool load_image_premultiplied(const std::string& path, std::vector<std::uint8_t>& rgba, int& width,
                              int& height, std::string& error) {
    int channels = 0;
    stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!pixels) {
        error = "cannot load image " + path + ": " + stbi_failure_reason();
        return false;
    }
    const std::size_t bytes = static_cast<std::size_t>(width) * height * 4;
    rgba.resize(bytes);
    for (std::size_t i = 0; i < bytes; i += 4) {
        unsigned a = pixels[i + 3];
        // Rounded, so a pixel of alpha 255 keeps its colour exactly.
        for (int c = 0; c < 3; ++c) rgba[i + c] = static_cast<std::uint8_t>((pixels[i + c] * a + 127) / 255);
        rgba[i + 3] = static_cast<std::uint8_t>(a);
    }
    stbi_image_free(pixels);
    return true;
}

}  // namespace render
}  // namespace eng
