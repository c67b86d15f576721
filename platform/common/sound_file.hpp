// Reading sound files for the audio backends: WAV (PCM 8/16/24/32-bit or
// 32-bit float) and Ogg Vorbis, as mono or stereo 16-bit samples. Ogg Vorbis
// goes through the reference decoder (libvorbisfile) on the desktop and
// through stb_vorbis on the web, whose sounds are the page's own package.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class VorbisDecoder;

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

// Sounds at least this long (the music) are streamed from their file while
// they play instead of being decoded whole.
inline constexpr double kStreamedSeconds = 8;

// An Ogg Vorbis file read a piece at a time.
class SoundStream {
public:
    // nullptr and error when the file is not a readable mono or stereo Ogg Vorbis file.
    static std::unique_ptr<SoundStream> open(const std::string& path, std::string& error);
    ~SoundStream();
    SoundStream(const SoundStream&) = delete;
    SoundStream& operator=(const SoundStream&) = delete;

    int channels() const { return channels_; }
    int sample_rate() const { return sample_rate_; }
    // Up to `frames` frames of interleaved samples into out; 0 at the end.
    int read(std::int16_t* out, int frames);
    // Back to the first sample (a loop starting over).
    void rewind();

private:
    SoundStream();
    std::vector<unsigned char> file_;  // the compressed file: small beside its samples
    std::unique_ptr<VorbisDecoder> decoder_;
    int channels_ = 0, sample_rate_ = 0;
};

}  // namespace platform
