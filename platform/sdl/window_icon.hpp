// The game's icon on the desktop window (title bar, task switcher), from a PNG.
#pragma once

#include <SDL_video.h>

#include <string>

namespace platform {

// False with the reason when the file cannot be read; the window keeps its default icon.
bool set_window_icon(SDL_Window* window, const std::string& png_path, std::string& error);

}  // namespace platform
