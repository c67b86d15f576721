// The instruments of the music renderer: small additive and noise voices with
// soft envelopes, looked up by the names a score uses.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace music {

constexpr int kRate = 44100;

struct Voice;

// The voice called name, or nullptr.
const Voice* find_voice(std::string_view name);
// The names of every voice, for error messages.
std::string voice_names();
// How long a note can still sound after its written end, in seconds.
double voice_tail(const Voice& voice);

// Adds one note to out starting at out[0]: frequency in Hz (0 for a drum's own
// pitch), its written length in seconds, and a loudness (1 = normal). Writes at
// most out.size() samples. seed makes noise voices differ from hit to hit
// while every build stays the same.
void render_note(const Voice& voice, double frequency, double seconds, double velocity, float* out,
                 size_t size, unsigned seed);

// A small mono room (parallel combs into allpasses) that warms the mix.
class Room {
public:
    explicit Room(double wet);
    float process(float dry);

private:
    struct Line {
        std::vector<float> buffer;
        size_t position = 0;
        float filtered = 0;
    };
    std::vector<Line> combs_, allpasses_;
    double wet_;
};

}  // namespace music
