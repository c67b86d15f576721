// Reading sound files for the audio backends: WAV (PCM 8/16/24/32-bit or
// 32-bit float) and Ogg Vorbis, as mono or stereo 16-bit samples.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct DecodedSound {
    int channels = 0;                   // 1 or 2
    int sample_rate = 0;                // frames per second
    std::vector<std::int16_t> samples;  // interleaved
    double seconds() const {
        return channels > 0 && sample_rate > 0 ? static_cast<double>(samples.size() / channels) / sample_rate
                                               : 0.0;
    }
};

// Decodes a whole file; the kind is told by its first bytes, not its name.
// False and error (naming the file) when it cannot be read.
bool decode_sound_file(const std::string& path, DecodedSound& sound, std::string& error);

// The length of a sound without decoding its samples (the null audio needs
// only that). Same errors as decode_sound_file.
bool sound_file_length(const std::string& path, double& seconds, std::string& error);

}  // namespace platform
