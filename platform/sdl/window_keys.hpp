// What a key does to the game's window. Esc only leaves full screen: a child's
// stray press never ends the game. Ctrl+Q (and the window's close button) quit.
#pragma once

#include <SDL_keyboard.h>

namespace platform {

enum class WindowKey { None, Quit, ToggleFullscreen, LeaveFullscreen };

inline WindowKey window_key(SDL_Keycode key, Uint16 modifiers, bool repeat, bool fullscreen) {
    if (repeat) return WindowKey::None;
    if (key == SDLK_q && (modifiers & KMOD_CTRL)) return WindowKey::Quit;
    if (key == SDLK_F11) return WindowKey::ToggleFullscreen;
    if (key == SDLK_ESCAPE && fullscreen) return WindowKey::LeaveFullscreen;
    return WindowKey::None;
}

}  // namespace platform
