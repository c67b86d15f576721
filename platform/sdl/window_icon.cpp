/*
 * Decodes a PNG with stb_image and hands it to SDL as the window's icon; if either step fails,
 * error says why and the icon is left alone.
 */
#include "sdl/window_icon.hpp"

// Static, so this copy of stb never clashes with the engine's.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

#include <memory>

namespace platform {

bool set_window_icon(SDL_Window* window, const std::string& png_path, std::string& error) {
    int width = 0, height = 0, channels = 0;
    // Asking for 4 channels makes stb convert any PNG to RGBA, which the 32-bit format and the
    // width * 4 pitch below rely on.
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load(png_path.c_str(), &width, &height, &channels, 4), stbi_image_free);
    if (!pixels) {
        error = "cannot read the window icon " + png_path + ": " + stbi_failure_reason();
        return false;
    }
    // The surface borrows these pixels, so they must outlive it.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.get(), width, height, 32, width * 4,
                                                           SDL_PIXELFORMAT_RGBA32);
    if (!icon) {
        error = std::string("cannot make the window icon: ") + SDL_GetError();
        return false;
    }
    SDL_SetWindowIcon(window, icon);  // SDL keeps its own copy
    SDL_FreeSurface(icon);
    return true;
}

}  // namespace platform
