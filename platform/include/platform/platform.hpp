// The one interface between the game engine and the machine it runs on.
// Backends: sdl (desktop window), web (browser canvas), headless (tests, CI).
// Nothing above this header knows which backend runs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// A finger (or the mouse, which is finger 0) in window pixels, top-left origin.
struct PointerEvent {
    enum class Kind { Down, Move, Up };
    Kind kind = Kind::Down;
    std::int64_t finger = 0;
    float x = 0, y = 0;
};

struct Size {
    int width = 0, height = 0;
};

// How far in from each side of the window the game's buttons must stay to keep
// clear of a notch or rounded corners, in window units; none on most screens.
struct SafeArea {
    float left = 0, top = 0, right = 0, bottom = 0;
};

// One decoded sound, mono or stereo 16-bit.
using SoundId = int;
using VoiceId = int;
constexpr SoundId kNoSound = -1;
constexpr VoiceId kNoVoice = -1;

class Audio {
public:
    virtual ~Audio() = default;
    // Loads an .ogg or .wav file; kNoSound (and one log line) when it cannot.
    virtual SoundId load(const std::string& path) = 0;
    virtual double length_seconds(SoundId sound) const = 0;
    // Starts the sound from its beginning on a fresh voice.
    virtual VoiceId play(SoundId sound, bool loop, float volume) = 0;
    virtual void stop(VoiceId voice) = 0;
    virtual bool playing(VoiceId voice) const = 0;
    virtual void set_volume(VoiceId voice, float volume) = 0;
    // Called once a frame with the game time that passed; the null backend
    // uses it to end voices whose sound has run out.
    virtual void advance(double seconds) = 0;
    // Pauses or resumes every voice (the web page hides, the app goes to background).
    virtual void set_paused(bool paused) = 0;
    virtual void set_muted(bool muted) = 0;
    // Sound buffers held (one per file loaded): a soak checks they stay bounded.
    virtual std::size_t sound_count() const = 0;
};

struct Config {
    std::string title = "Little Garage";
    int width = 1280, height = 720;
    bool fullscreen = false;
    bool mute = false;
    // headless only: create an offscreen GLES2 context so frames can be rendered
    // and read back (screenshots). Without it there is no GL at all.
    bool offscreen_render = false;
    // The web page's tests: the fixed 1/60 s step instead of the real frame time.
    bool fixed_step = false;
    // Folder holding the built assets (atlases, sounds, scenes, font).
    std::string asset_root;
};

// Receives log lines from the platform (device errors, refused addresses).
using LogSink = std::function<void(const std::string&)>;

class Platform {
public:
    virtual ~Platform() = default;

    // Collects input since the last call, appended to events (the caller clears
    // it each frame; tests may put their own events in). Returns false once the
    // user asked to quit (window closed, Esc).
    virtual bool poll(std::vector<PointerEvent>& events) = 0;

    // Seconds of game time this frame represents: the real frame time in a
    // window (clamped), exactly 1/60 headless.
    virtual double frame_seconds() = 0;
    // True when the game runs on the fixed 1/60 s step.
    virtual bool fixed_step() const = 0;

    // Drawable size in pixels, and window size in the units pointer events use.
    virtual Size drawable_size() const = 0;
    virtual Size window_size() const = 0;

    virtual SafeArea safe_area() const { return {}; }
    // The user's languages, most wanted first ("fr-CA", "en"): none known headless.
    virtual std::vector<std::string> preferred_languages() const { return {}; }

    // True when a GLES2 context is current and frames should be drawn.
    virtual bool can_render() const = 0;
    // Counts the GL contexts lost and given back (a phone drops WebGL in the
    // background): when it changes, whatever was uploaded to the old one is gone.
    virtual unsigned graphics_generation() const { return 0; }
    // Shows the frame just drawn.
    virtual void present() = 0;
    // Reads the current back buffer as RGBA, rows top to bottom. Call before present().
    virtual bool read_pixels(std::vector<std::uint8_t>& rgba, Size& size) = 0;

    // Opens a page in the system browser. Backends refuse anything but http(s).
    virtual bool open_url(const std::string& url) = 0;
    virtual void set_pointer_visible(bool visible) = 0;

    virtual Audio& audio() = 0;

    // False while the asset file at path is still on its way: the web page
    // fetches the later scenes' data after the first frame. A file that will
    // never come counts as ready, so that reading it fails as a missing one does.
    virtual bool asset_ready(const std::string& path) const {
        (void)path;
        return true;
    }
};

// True for an address the page opener may open: http:// or https:// followed by a host.
bool is_web_address(const std::string& url);

// Each returns nullptr and fills error when the backend cannot start.
std::unique_ptr<Platform> make_headless(const Config& config, const LogSink& log, std::string& error);
std::unique_ptr<Platform> make_sdl(const Config& config, const LogSink& log, std::string& error);
std::unique_ptr<Platform> make_web(const Config& config, const LogSink& log, std::string& error);

}  // namespace platform
