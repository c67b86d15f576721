#include "music_voices.hpp"

#include <algorithm>
#include <cmath>

namespace music {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Partial {
    double ratio;  // to the note's frequency
    double amplitude;
    double decay;  // seconds for the partial to fall to 1/e; 0 holds it
};

enum class Kind { additive, kick, shaker };

}  // namespace

struct Voice {
    const char* name;
    Kind kind;
    double attack;       // seconds of smooth rise
    double release;      // seconds to 1/e after the written end
    double pitch_decay;  // high notes ring shorter: decays scale by (440 / f) ^ pitch_decay
    double detune;       // a second, slightly sharp copy for a gentle chorus; 0 for none
    std::vector<Partial> partials;
};

namespace {

// Every instrument the scores can name. Additive voices are a few sine
// partials each; marimba and bell use their bars' inharmonic overtones.
const std::vector<Voice>& voices() {
    // clang-format off
    // name, kind, attack, release, pitch decay, detune, then the partials {ratio, amplitude, decay}
    static const std::vector<Voice> table = {
        {"marimba", Kind::additive, 0.002, 0.12, 0.5, 0,
            {{1, 1.0, 0.55}, {3.93, 0.22, 0.07}, {9.4, 0.05, 0.025}}},
        {"bell", Kind::additive, 0.002, 0.5, 0.3, 0,
            {{1, 1.0, 1.2}, {2.76, 0.28, 0.35}, {5.40, 0.12, 0.15}, {8.93, 0.05, 0.07}}},
        {"pluck", Kind::additive, 0.003, 0.08, 0.3, 0,
            {{1, 1.0, 0.5}, {2, 0.45, 0.3}, {3, 0.2, 0.18}, {4, 0.1, 0.12}, {5, 0.05, 0.08}}},
        {"bass", Kind::additive, 0.012, 0.06, 0, 0,
            {{1, 1.0, 2.5}, {2, 0.3, 0.6}, {3, 0.08, 0.3}}},
        {"pad", Kind::additive, 0.25, 0.5, 0, 1.004,
            {{1, 1.0, 0}, {2, 0.25, 0}, {3, 0.08, 0}}},
        {"kick", Kind::kick, 0.001, 0.16, 0, 0, {}},
        {"shaker", Kind::shaker, 0.004, 0.035, 0, 0, {}},
    };
    // clang-format on
    return table;
}

double smooth_rise(double t, double attack) {
    if (t >= attack) return 1;
    const double s = std::sin(0.5 * kPi * t / attack);
    return s * s;
}

void render_additive(const Voice& voice, double frequency, double seconds, double velocity, float* out,
                     size_t size) {
    const double scale = voice.pitch_decay > 0 ? std::pow(440.0 / frequency, voice.pitch_decay) : 1.0;
    double end = seconds + 6 * voice.release;
    double longest = 0;
    bool all_decay = true;
    for (const Partial& p : voice.partials) {
        all_decay = all_decay && p.decay > 0;
        longest = std::max(longest, p.decay * scale);
    }
    if (all_decay) end = std::min(end, 7 * longest);
    const size_t count = std::min(size, size_t(end * kRate));

    // Each partial is a phasor turned by a fixed rotation every sample: much
    // cheaper than a sine per sample, and exact enough over a few seconds.
    struct Running {
        double rotate_cos, rotate_sin, amplitude, fall;  // amplitude falls by `fall` every sample
        double re = 1, im = 0;
    };
    std::vector<Running> running;
    const double copies = voice.detune > 0 ? 2 : 1;
    for (int copy = 0; copy < int(copies); ++copy) {
        const double f = frequency * (copy == 0 ? 1.0 : voice.detune);
        for (const Partial& p : voice.partials) {
            if (f * p.ratio > 0.45 * kRate) continue;
            const double fall = p.decay > 0 ? std::exp(-1.0 / (p.decay * scale * kRate)) : 1.0;
            const double step = 2 * kPi * f * p.ratio / kRate;
            running.push_back({std::cos(step), std::sin(step), p.amplitude * velocity / copies, fall});
        }
    }
    const double release_fall = std::exp(-1.0 / (voice.release * kRate));
    double released = 1;
    const size_t note_end = size_t(seconds * kRate);
    for (size_t i = 0; i < count; ++i) {
        double sample = 0;
        for (Running& r : running) {
            sample += r.amplitude * r.im;
            const double re = r.re * r.rotate_cos - r.im * r.rotate_sin;
            r.im = r.re * r.rotate_sin + r.im * r.rotate_cos;
            r.re = re;
            r.amplitude *= r.fall;
        }
        if (i >= note_end) released *= release_fall;
        out[i] += float(sample * smooth_rise(double(i) / kRate, voice.attack) * released);
    }
}

// A soft kick: a sine that drops from about 130 Hz to 48 Hz as it fades.
void render_kick(const Voice& voice, double velocity, float* out, size_t size) {
    const size_t count = std::min(size, size_t(1.0 * kRate));
    double phase = 0;
    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / kRate;
        const double f = 48 + 80 * std::exp(-t / 0.035);
        phase += 2 * kPi * f / kRate;
        const double amplitude = velocity * std::exp(-t / voice.release) * smooth_rise(t, voice.attack);
        out[i] += float(amplitude * std::sin(phase));
    }
}

// A shaker: white noise kept to its high middle (roughly 3 to 8 kHz, two poles
// above so that it never hisses) in a quick burst.
void render_shaker(const Voice& voice, double velocity, float* out, size_t size, unsigned seed) {
    const size_t count = std::min(size, size_t(0.2 * kRate));
    unsigned state = seed * 2654435761u + 12345u;
    if (state == 0) state = 1;
    const double low_a = std::exp(-2 * kPi * 8000.0 / kRate), high_a = std::exp(-2 * kPi * 3000.0 / kRate);
    double low1 = 0, low2 = 0, previous = 0, high = 0;
    for (size_t i = 0; i < count; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        const double noise = double(state) / 4294967295.0 * 2 - 1;
        low1 = (1 - low_a) * noise + low_a * low1;
        low2 = (1 - low_a) * low1 + low_a * low2;
        high = high_a * (high + low2 - previous);
        previous = low2;
        const double t = double(i) / kRate;
        const double amplitude = velocity * std::exp(-t / voice.release) * smooth_rise(t, voice.attack);
        out[i] += float(amplitude * high * 4);
    }
}

}  // namespace

const Voice* find_voice(std::string_view name) {
    for (const Voice& v : voices())
        if (name == v.name) return &v;
    return nullptr;
}

std::string voice_names() {
    std::string names;
    for (const Voice& v : voices()) names += (names.empty() ? "" : ", ") + std::string(v.name);
    return names;
}

double voice_tail(const Voice& voice) {
    switch (voice.kind) {
        case Kind::kick:
            return 1.0;
        case Kind::shaker:
            return 0.2;
        case Kind::additive:
            break;
    }
    return 6 * voice.release;
}

void render_note(const Voice& voice, double frequency, double seconds, double velocity, float* out,
                 size_t size, unsigned seed) {
    switch (voice.kind) {
        case Kind::additive:
            render_additive(voice, frequency, seconds, velocity, out, size);
            break;
        case Kind::kick:
            render_kick(voice, velocity, out, size);
            break;
        case Kind::shaker:
            render_shaker(voice, velocity, out, size, seed);
            break;
    }
}

Room::Room(double wet) : wet_(wet) {
    for (size_t length : {1116, 1188, 1277, 1356}) combs_.push_back({std::vector<float>(length)});
    for (size_t length : {556, 441}) allpasses_.push_back({std::vector<float>(length)});
}

float Room::process(float dry) {
    constexpr float feedback = 0.78f, damping = 0.3f, diffusion = 0.5f;
    float sum = 0;
    for (Line& c : combs_) {
        float delayed = c.buffer[c.position];
        c.filtered = delayed * (1 - damping) + c.filtered * damping;
        c.buffer[c.position] = dry + c.filtered * feedback;
        c.position = (c.position + 1) % c.buffer.size();
        sum += delayed;
    }
    float wet = sum / float(combs_.size());
    for (Line& a : allpasses_) {
        float delayed = a.buffer[a.position];
        a.buffer[a.position] = wet + delayed * diffusion;
        a.position = (a.position + 1) % a.buffer.size();
        wet = delayed - wet;
    }
    return dry + float(wet_) * wet;
}

}  // namespace music
