// render_music: plays a note list (content/music/README.md) through the small
// synth in music_voices.cpp and writes a 44.1 kHz mono 16-bit WAV that loops
// without a seam.
//
//   render_music [--peak DB] [--room WET] SCORE OUT.wav
//
// --peak overrides the score's own peak level; --room sets how much of the
// room's echo is mixed in (0 for none).
//
// The loop: notes still ringing when the song ends (and the room's echo of
// them) are wrapped onto its start, exactly as they would sound when the song
// comes round again, so the file played over and over is one continuous piece.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "music_score.hpp"
#include "music_voices.hpp"
#include "process.hpp"

namespace {

bool fail(const std::string& message) {
    std::fprintf(stderr, "render_music: %s\n", message.c_str());
    return false;
}

void put_u32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xff));
}
void put_u16(std::string& out, uint16_t v) {
    out.push_back(char(v & 0xff));
    out.push_back(char(v >> 8));
}

std::string wav_bytes(const std::vector<float>& samples) {
    std::string out;
    const uint32_t data_size = uint32_t(samples.size() * 2);
    out += "RIFF";
    put_u32(out, 36 + data_size);
    out += "WAVEfmt ";
    put_u32(out, 16);
    put_u16(out, 1);  // PCM
    put_u16(out, 1);  // mono
    put_u32(out, music::kRate);
    put_u32(out, music::kRate * 2);
    put_u16(out, 2);
    put_u16(out, 16);
    out += "data";
    put_u32(out, data_size);
    for (float s : samples) {
        const long v = std::lround(std::fmax(-1.0f, std::fmin(1.0f, s)) * 32767.0f);
        put_u16(out, uint16_t(int16_t(v)));
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<double> peak_override;
    double room_wet = 0.18;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if ((arg == "--peak" || arg == "--room") && i + 1 < argc) {
            const double value = std::atof(argv[++i]);
            if (arg == "--peak")
                peak_override = value;
            else
                room_wet = value;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return fail("unknown option " + arg), 2;
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 2) return fail("usage: render_music [--peak DB] [--room WET] SCORE OUT.wav"), 2;

    music::Score score;
    std::string error;
    if (!music::read_score(positional[0], score, error)) return fail(error), 1;
    const double peak_db = peak_override.value_or(score.peak_db);

    std::vector<const music::Voice*> voices;
    double tail = 0;
    for (const music::Track& track : score.tracks) {
        const music::Voice* voice = music::find_voice(track.voice);
        if (!voice)
            return fail(positional[0] + ":" + std::to_string(track.line) + ": no voice \"" + track.voice +
                        "\" (there are " + music::voice_names() + ")"),
                   1;
        voices.push_back(voice);
        tail = std::max(tail, music::voice_tail(*voice));
    }

    const double seconds_per_beat = 60.0 / score.tempo;
    const size_t length = size_t(std::lround(score.length * seconds_per_beat * music::kRate));
    std::vector<float> played(length + size_t((tail + 0.1) * music::kRate), 0.0f);
    size_t note_count = 0;
    for (size_t t = 0; t < score.tracks.size(); ++t) {
        const music::Track& track = score.tracks[t];
        for (const music::Note& note : track.notes) {
            const size_t start = size_t(std::lround(note.beat * seconds_per_beat * music::kRate));
            music::render_note(*voices[t], note.frequency, note.beats * seconds_per_beat,
                               note.velocity * track.gain, played.data() + start, played.size() - start,
                               unsigned(++note_count));
        }
    }

    // Wrap what rings past the end onto the start.
    std::vector<float> loop(played.begin(), played.begin() + long(length));
    for (size_t i = length; i < played.size(); ++i) loop[i % length] += played[i];

    // The room runs over the loop twice and the second time round is kept, so
    // its echo at the start is the echo of the song's end.
    if (room_wet > 0) {
        music::Room room(room_wet);
        for (float& s : loop) room.process(s);
        for (float& s : loop) s = room.process(s);
    }

    float peak = 0;
    double energy = 0;
    for (float s : loop) {
        peak = std::max(peak, std::fabs(s));
        energy += double(s) * s;
    }
    if (peak <= 0) return fail(positional[0] + ": the music is silent"), 1;
    const float scale = float(std::pow(10.0, peak_db / 20.0) / peak);
    for (float& s : loop) s *= scale;

    if (!tools::write_file_atomically(positional[1], wav_bytes(loop), error)) return fail(error), 1;
    const double rms_db = 20 * std::log10(std::sqrt(energy / double(length)) * scale);
    std::printf("render_music: %s: %zu notes, %g beats at %g bpm = %.2f s, peak %.1f dBFS, RMS %.1f dBFS\n",
                positional[1].c_str(), note_count, score.length, score.tempo, double(length) / music::kRate,
                peak_db, rms_db);
    return 0;
}
