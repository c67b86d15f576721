// Sound files through every reader the audio backends use: the length, the
// whole decode and the stream (read on, rewound, read again).
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "common/sound_file.hpp"
#include "fuzz_file.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string path = fuzz::input_file(data, size, ".sound"), error;
    double seconds = 0;
    if (platform::sound_file_length(path, seconds, error) && !(seconds >= 0)) std::abort();
    platform::DecodedSound sound;
    if (platform::decode_sound_file(path, sound, error) &&
        (sound.channels < 1 || sound.channels > 2 || sound.samples.size() % sound.channels != 0))
        std::abort();
    if (auto stream = platform::SoundStream::open(path, error)) {
        std::vector<std::int16_t> out(4096 * 2);
        for (int pass = 0; pass < 2; ++pass) {
            for (int reads = 0; reads < 64; ++reads) {
                int n = stream->read(out.data(), 4096);
                if (n < 0 || n > 4096) std::abort();
                if (n == 0) break;
            }
            stream->rewind();
        }
    }
    return 0;
}
