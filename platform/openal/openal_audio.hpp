// Audio through OpenAL 1.1 (openal-soft on the desktop, Emscripten's WebAudio
// version in the browser): decoded sounds in buffers, a fixed pool of sources.
#pragma once

#include <memory>

#include "platform/platform.hpp"

namespace platform {

// nullptr when no audio device opens; the caller then plays silently.
// device_name nullptr opens the system's default device.
std::unique_ptr<Audio> make_openal_audio(const LogSink& log, bool muted, const char* device_name = nullptr);

// Without a sound card, the ALSA library and the OpenAL driver each print their
// own complaints while a device is looked for; the game says once, in its own
// line, that it plays silently. Call on the main thread before any other
// thread runs (it sets a process-wide handler and, unless the user set one,
// the driver's log level).
void quiet_sound_drivers();

}  // namespace platform
