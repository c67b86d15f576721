#include "common/sound_file.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#ifdef GARAGE_HAVE_VORBISFILE
#include <vorbis/vorbisfile.h>
#else
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>
#endif

namespace platform {
namespace {

constexpr int kMaxSampleRate = 384000;
// A sound decoded whole is one of the game's short effects (a longer one is
// streamed): a stream that would decode to more frames than this (a minute
// and a half at 44.1 kHz, 16 MB of stereo) is damaged, or meant to exhaust the memory.
constexpr std::size_t kMaxDecodedFrames = 4'000'000;

}  // namespace

// An Ogg Vorbis stream decoded from the file's bytes (which outlive it), as
// interleaved 16-bit frames.
class VorbisDecoder {
public:
    // nullptr and why when the bytes are not a mono or stereo Vorbis stream.
    static std::unique_ptr<VorbisDecoder> open(const std::vector<unsigned char>& file, std::string& why);
    ~VorbisDecoder();
    int channels() const { return channels_; }
    int sample_rate() const { return sample_rate_; }
    int read(std::int16_t* out, int frames);
    void rewind();

private:
    int channels_ = 0, sample_rate_ = 0;
#ifdef GARAGE_HAVE_VORBISFILE
    // libvorbisfile reads through callbacks: here, from the bytes in memory.
    struct Cursor {
        const std::vector<unsigned char>* file;
        std::size_t at;
    } cursor_{nullptr, 0};
    OggVorbis_File vf_{};
    bool opened_ = false;
#else
    stb_vorbis* vorbis_ = nullptr;
#endif
};

#ifdef GARAGE_HAVE_VORBISFILE

std::unique_ptr<VorbisDecoder> VorbisDecoder::open(const std::vector<unsigned char>& file, std::string& why) {
    std::unique_ptr<VorbisDecoder> d(new VorbisDecoder);
    d->cursor_ = {&file, 0};
    ov_callbacks io{};
    io.read_func = [](void* into, std::size_t size, std::size_t count, void* source) -> std::size_t {
        auto& c = *static_cast<Cursor*>(source);
        std::size_t left = c.file->size() - c.at, wanted = size * count;
        std::size_t n = wanted < left ? wanted : left;
        std::memcpy(into, c.file->data() + c.at, n);
        c.at += n;
        return size ? n / size : 0;
    };
    io.seek_func = [](void* source, ogg_int64_t offset, int whence) -> int {
        auto& c = *static_cast<Cursor*>(source);
        ogg_int64_t base = whence == SEEK_SET   ? 0
                           : whence == SEEK_CUR ? static_cast<ogg_int64_t>(c.at)
                                                : static_cast<ogg_int64_t>(c.file->size());
        ogg_int64_t to = base + offset;
        if (to < 0 || to > static_cast<ogg_int64_t>(c.file->size())) return -1;
        c.at = static_cast<std::size_t>(to);
        return 0;
    };
    io.tell_func = [](void* source) -> long { return static_cast<long>(static_cast<Cursor*>(source)->at); };
    if (ov_open_callbacks(&d->cursor_, &d->vf_, nullptr, 0, io) != 0)
        return why = "broken Ogg Vorbis stream", nullptr;
    d->opened_ = true;
    const vorbis_info* info = ov_info(&d->vf_, -1);
    if (!info || info->channels < 1 || info->channels > 2)
        return why = std::to_string(info ? info->channels : 0) + " channels (mono or stereo only)", nullptr;
    if (info->rate < 1 || info->rate > kMaxSampleRate)
        return why = "sample rate " + std::to_string(info->rate), nullptr;
    d->channels_ = info->channels;
    d->sample_rate_ = static_cast<int>(info->rate);
    return d;
}

VorbisDecoder::~VorbisDecoder() {
    if (opened_) ov_clear(&vf_);
}

int VorbisDecoder::read(std::int16_t* out, int frames) {
    int done = 0;
    while (done < frames) {
        int section = 0;
        long bytes = ov_read(&vf_, reinterpret_cast<char*>(out + done * channels_),
                             (frames - done) * channels_ * 2, 0, 2, 1, &section);
        if (bytes == OV_HOLE) continue;  // a gap in the data: the samples after it still play
        if (bytes <= 0) break;           // the end, or damage: what came so far is the sound
        // A chained stream may change its channels: what follows is no longer this sound.
        const vorbis_info* info = ov_info(&vf_, section);
        if (!info || info->channels != channels_) break;
        done += static_cast<int>(bytes / (2 * channels_));
    }
    return done;
}

void VorbisDecoder::rewind() {
    ov_raw_seek(&vf_, 0);
}

#else  // stb_vorbis

std::unique_ptr<VorbisDecoder> VorbisDecoder::open(const std::vector<unsigned char>& file, std::string& why) {
    std::unique_ptr<VorbisDecoder> d(new VorbisDecoder);
    int code = 0;
    d->vorbis_ = stb_vorbis_open_memory(file.data(), static_cast<int>(file.size()), &code, nullptr);
    if (!d->vorbis_) return why = "broken Ogg Vorbis stream", nullptr;
    stb_vorbis_info info = stb_vorbis_get_info(d->vorbis_);
    if (info.channels < 1 || info.channels > 2 || info.sample_rate == 0)
        return why = std::to_string(info.channels) + " channels (mono or stereo only)", nullptr;
    d->channels_ = info.channels;
    d->sample_rate_ = static_cast<int>(info.sample_rate);
    return d;
}

VorbisDecoder::~VorbisDecoder() {
    if (vorbis_) stb_vorbis_close(vorbis_);
}

int VorbisDecoder::read(std::int16_t* out, int frames) {
    return stb_vorbis_get_samples_short_interleaved(vorbis_, channels_, out, frames * channels_);
}

void VorbisDecoder::rewind() {
    stb_vorbis_seek_start(vorbis_);
}

#endif

namespace {

// Missing is kept apart from Unknown only so that the error text can differ.
enum class FileKind { Missing, Wav, Ogg, Unknown };

FileKind file_kind(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return FileKind::Missing;
    char head[12] = {};
    // On a file shorter than 12 bytes this read fails, but gcount still tells how many bytes came,
    // so the tests below check it first. An empty file ends as Unknown.
    in.read(head, sizeof head);
    if (in.gcount() >= 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0)
        return FileKind::Wav;
    if (in.gcount() >= 4 && std::memcmp(head, "OggS", 4) == 0) return FileKind::Ogg;
    return FileKind::Unknown;
}

// Little-endian: the bytes 44 AC 00 00 (hex) give 44100. The top byte is widened before its shift,
// because as a plain int it could be shifted into the sign bit.
std::uint32_t read_u32(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t read_u16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

enum class SampleFormat { Pcm, Float };

// Where the samples of a WAV file are and how they are stored.
struct WavLayout {
    SampleFormat format = SampleFormat::Pcm;
    int channels = 0, sample_rate = 0, bits = 0;
    std::size_t data_offset = 0, frames = 0;
    // Bytes of one sample for every channel: 16-bit stereo gives 2 * 16 / 8 = 4. It is used as a
    // divisor, so channels and bits must be checked first.
    int frame_bytes() const { return channels * bits / 8; }
};

// Walks the RIFF chunks. Every size read from the file is checked against the
// bytes that are really there, so a damaged file is refused, never overrun.
bool parse_wav(const std::vector<std::uint8_t>& file, WavLayout& wav, std::string& why) {
    bool have_format = false, have_data = false;
    std::size_t data_size = 0;
    // The chunks start after "RIFF", the size and "WAVE".
    std::size_t at = 12;
    // The walk ends at the first data chunk, so the format chunk has to come before it. The bound
    // also keeps the subtraction for left from wrapping below zero.
    while (at + 8 <= file.size() && !have_data) {
        const std::uint8_t* chunk = file.data() + at;
        std::size_t size = read_u32(chunk + 4);
        std::size_t body = at + 8, left = file.size() - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // The fields read below end 16 bytes into the body, hence the minimum. The comma
            // stores the reason and then yields false.
            if (size < 16 || size > left) return why = "broken format chunk", false;
            std::uint16_t tag = read_u16(chunk + 8);
            if (tag == 0xFFFE && size >= 40) tag = read_u16(chunk + 8 + 24);  // extensible: the subformat
            wav.channels = read_u16(chunk + 10);
            wav.sample_rate = static_cast<int>(read_u32(chunk + 12));
            wav.bits = read_u16(chunk + 22);
            if (tag == 1)
                wav.format = SampleFormat::Pcm;
            else if (tag == 3)
                wav.format = SampleFormat::Float;
            else
                return why = "unsupported sample encoding " + std::to_string(tag), false;
            have_format = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // Recorders that stream leave the size open (0xFFFFFFFF): take what is there.
            data_size = size > left ? left : size;
            wav.data_offset = body;
            have_data = true;
        }
        // Stopping here keeps the next position at most one byte past the end of the file, so the
        // sums cannot wrap.
        if (size > left) break;
        // Chunks are padded to an even length: a body at 20 with size 5 puts the next chunk at 26.
        at = body + size + (size & 1);
    }
    if (!have_format) return why = "no format chunk", false;
    if (!have_data) return why = "no data chunk", false;
    if (wav.channels < 1 || wav.channels > 2)
        return why = std::to_string(wav.channels) + " channels (mono or stereo only)", false;
    // A rate of 0x80000000 or more became negative in the cast to int and is refused here too.
    // Zero would be a divisor in sound_file_length.
    if (wav.sample_rate < 1 || wav.sample_rate > kMaxSampleRate)
        return why = "sample rate " + std::to_string(wav.sample_rate), false;
    bool bits_ok = wav.format == SampleFormat::Float
                       ? wav.bits == 32
                       : (wav.bits == 8 || wav.bits == 16 || wav.bits == 24 || wav.bits == 32);
    if (!bits_ok) return why = std::to_string(wav.bits) + "-bit samples", false;
    // Rounds down, so a cut-off last frame is dropped: 10 bytes of 16-bit stereo are 2 frames.
    wav.frames = data_size / wav.frame_bytes();
    return true;
}

// Needs bits / 8 readable bytes at p and a layout that parse_wav accepted.
std::int16_t to_int16(const std::uint8_t* p, const WavLayout& wav) {
    if (wav.format == SampleFormat::Float) {
        std::uint32_t bits = read_u32(p);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        // Both comparisons of the clamp are false for NaN, so it would reach the integer cast,
        // where its result is undefined.
        if (!(f == f)) f = 0;  // NaN
        f = f < -1 ? -1 : (f > 1 ? 1 : f);
        return static_cast<std::int16_t>(f * 32767.0f);
    }
    switch (wav.bits) {
        case 8:
            // 8-bit WAV samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255
            // becomes 32512.
            return static_cast<std::int16_t>((p[0] - 128) * 256);
        case 16:
            return static_cast<std::int16_t>(read_u16(p));
        case 24:
            // Keeps the upper two bytes: 0x123456, stored as 56 34 12, becomes 0x1234.
            return static_cast<std::int16_t>(p[1] | (p[2] << 8));
        default:
            return static_cast<std::int16_t>(p[2] | (p[3] << 8));
    }
}

// In one read: byte by byte, the music alone takes a browser tens of milliseconds.
bool read_file(const std::string& path, std::vector<std::uint8_t>& bytes) {
    // Opened at its end, so that tellg gives the size.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    std::streamoff size = in.tellg();
    if (size < 0) return false;
    bytes.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), size);
    return in.gcount() == size;
}

bool open_wav(const std::string& path, std::vector<std::uint8_t>& file, WavLayout& wav, std::string& why) {
    if (!read_file(path, file)) return why = "cannot read the file", false;
    return parse_wav(file, wav, why);
}

// What an Ogg Vorbis file's pages say without decoding it: the channels and
// rate from the identification header that opens the first page, the length
// from the last page's granule position (the frames decoded by its end).
// Opening a decoder just for that reads every codebook, over a millisecond a
// sound in a browser. False when the pages are not those of a Vorbis stream.
bool ogg_vorbis_length(const std::vector<std::uint8_t>& file, int& channels, double& seconds) {
    constexpr std::size_t kPageHeader =
        27;  // "OggS", version, flags, granule, serial, sequence, CRC, segments
    // The size test comes first, so that bytes 4 and 26 can be read. Byte 26 counts the entries of
    // the segment table, which must fit in the file as well.
    auto page_at = [&](std::size_t at) {
        return at + kPageHeader <= file.size() && std::memcmp(&file[at], "OggS", 4) == 0 &&
               file[at + 4] == 0 && at + kPageHeader + file[at + 26] <= file.size();
    };
    if (!page_at(0)) return false;
    const std::uint8_t* first = file.data();
    // The segment table lies between the fixed header and the packet.
    std::size_t packet = kPageHeader + first[26];
    // The 16 bytes reach to the end of the rate: type, "vorbis", a 4-byte version, the channels at
    // 11 and the rate at 12 to 15.
    if (packet + 16 > file.size() || file[packet] != 1 || std::memcmp(&file[packet + 1], "vorbis", 6) != 0)
        return false;
    channels = file[packet + 11];
    std::uint32_t rate = read_u32(&file[packet + 12]);
    if (rate == 0) return false;
    std::uint32_t serial = read_u32(first + 14);
    // The first page holds the identification header alone: a length is on a later one.
    for (std::size_t at = file.size() - kPageHeader + 1; at-- > 1;) {
        // The scan runs backwards, so the first match is the stream's last page. "OggS" can also
        // turn up inside compressed data, and pages of another stream may be mixed in; the serial
        // number helps to sort out both.
        if (!page_at(at) || read_u32(&file[at + 14]) != serial) continue;
        std::uint64_t granule = read_u32(&file[at + 6]) | static_cast<std::uint64_t>(read_u32(&file[at + 10]))
                                                              << 32;
        if (granule == ~std::uint64_t{0}) continue;  // no packet ends on this page
        // A granule of 88200 at 44100 Hz is 2 seconds.
        seconds = static_cast<double>(granule) / rate;
        return true;
    }
    return false;
}

std::string failure(const std::string& path, const std::string& why) {
    return "cannot load sound " + path + ": " + why;
}

std::string why_not_readable(FileKind kind) {
    return kind == FileKind::Missing ? "no such file" : "not a WAV or Ogg Vorbis file";
}

}  // namespace

bool decode_sound_file(const std::string& path, DecodedSound& sound, std::string& error) {
    sound = {};
    FileKind kind = file_kind(path);
    std::string why;
    if (kind == FileKind::Wav) {
        std::vector<std::uint8_t> file;
        WavLayout wav;
        if (!open_wav(path, file, wav, why)) return error = failure(path, why), false;
        sound.channels = wav.channels;
        sound.sample_rate = wav.sample_rate;
        sound.samples.resize(wav.frames * wav.channels);
        const int sample_bytes = wav.bits / 8;
        const std::uint8_t* p = file.data() + wav.data_offset;
        for (std::int16_t& s : sound.samples) {
            s = to_int16(p, wav);
            p += sample_bytes;
        }
        return true;
    }
    if (kind == FileKind::Ogg) {
        std::vector<unsigned char> file;
        if (!read_file(path, file)) return error = failure(path, "cannot be read"), false;
        auto decoder = VorbisDecoder::open(file, why);
        if (!decoder) return error = failure(path, why), false;
        sound.channels = decoder->channels();
        sound.sample_rate = decoder->sample_rate();
        constexpr int kChunk = 4096;  // frames per read
        for (std::size_t frames = 0;;) {
            sound.samples.resize((frames + kChunk) * sound.channels);
            int n = decoder->read(sound.samples.data() + frames * sound.channels, kChunk);
            frames += static_cast<std::size_t>(n);
            sound.samples.resize(frames * sound.channels);
            if (n <= 0) break;
            if (frames > kMaxDecodedFrames) {
                sound = {};
                return error = failure(path, "more than " + std::to_string(kMaxDecodedFrames) +
                                                 " frames, too long to decode whole"),
                       false;
            }
        }
        if (sound.samples.empty())
            return sound = {}, error = failure(path, "broken Ogg Vorbis stream"), false;
        sound.samples.shrink_to_fit();
        return true;
    }
    return error = failure(path, why_not_readable(kind)), false;
}

SoundStream::SoundStream() = default;

std::unique_ptr<SoundStream> SoundStream::open(const std::string& path, std::string& error) {
    if (file_kind(path) != FileKind::Ogg)
        return error = failure(path, "only Ogg Vorbis is streamed"), nullptr;
    std::unique_ptr<SoundStream> s(new SoundStream);
    if (!read_file(path, s->file_)) return error = failure(path, "cannot be read"), nullptr;
    std::string why;
    s->decoder_ = VorbisDecoder::open(s->file_, why);
    if (!s->decoder_) return error = failure(path, why), nullptr;
    s->channels_ = s->decoder_->channels();
    s->sample_rate_ = s->decoder_->sample_rate();
    return s;
}

SoundStream::~SoundStream() = default;

int SoundStream::read(std::int16_t* out, int frames) {
    return decoder_->read(out, frames);
}

void SoundStream::rewind() {
    decoder_->rewind();
}

bool sound_file_length(const std::string& path, double& seconds, std::string& error) {
    seconds = 0;
    FileKind kind = file_kind(path);
    std::string why;
    if (kind == FileKind::Wav) {
        std::vector<std::uint8_t> file;
        WavLayout wav;
        if (!open_wav(path, file, wav, why)) return error = failure(path, why), false;
        // The header is enough here and no sample is converted: 22050 frames at 44100 Hz give 0.5.
        seconds = static_cast<double>(wav.frames) / wav.sample_rate;
        return true;
    }
    if (kind == FileKind::Ogg) {
        std::vector<unsigned char> file;
        if (!read_file(path, file)) return error = failure(path, "cannot be read"), false;
        int channels = 0;
        if (!ogg_vorbis_length(file, channels, seconds))
            return seconds = 0, error = failure(path, "broken Ogg Vorbis stream"), false;
        // The length is already set at this point, so it goes back to 0 before the refusal.
        if (channels < 1 || channels > 2)
            return seconds = 0,
                   error = failure(path, std::to_string(channels) + " channels (mono or stereo only)"), false;
        return true;
    }
    return error = failure(path, why_not_readable(kind)), false;
}

}  // namespace platform
