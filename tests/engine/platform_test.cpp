// The platform layer: which addresses may be opened, sound files, the null
// audio that headless runs use, OpenAL on a silent device, and the SDL
// window's input on SDL's offscreen driver.
#include "platform/platform.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "common/sound_file.hpp"
#include "engine/renderer.hpp"
#include "openal/openal_audio.hpp"
#include "sdl/window_icon.hpp"
#include "sdl/window_keys.hpp"

namespace fs = std::filesystem;
using namespace platform;

namespace {

// openal-soft opens no device on a machine without a sound card; its null
// driver is a silent device that still plays in real time. Set before any AL call.
const bool kSilentAudioDevice = [] {
    // The last argument 0 keeps a value already in the environment, so a run can still pick
    // another driver. The lambda runs during static initialization, before main starts any test.
    setenv("ALSOFT_DRIVERS", "null", 0);
    return true;
}();

// A folder of test files, removed afterwards.
struct TempDir {
    // The process id keeps test processes that run at the same time apart; std::rand, which is not
    // seeded here and so repeats its sequence in each process, only separates the folders within
    // one process.
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() /
               ("platform_test_" + std::to_string(::getpid()) + "_" + std::to_string(std::rand()));
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    std::string file(const std::string& name) const { return (path / name).string(); }
};

// Low byte first, the order WAV files use: 0x1234 is written as 34 12. Bits above the sixteenth
// are dropped.
void put_u16(std::string& s, unsigned v) {
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}
// The low half goes first, so 0x12345678 becomes 78 56 34 12.
void put_u32(std::string& s, std::uint32_t v) {
    put_u16(s, v & 0xFFFF);
    put_u16(s, v >> 16);
}

// The tables below fill this by position, so the order of the fields matters: a field put in the
// middle would shift the values of those cases.
struct WavFormat {
    int tag = 1;  // 1 PCM, 3 float, 0xFFFE extensible
    int channels = 1, rate = 8000, bits = 16;
    std::string samples;           // raw sample bytes
    long data_size = -1;           // what the header claims; -1: the real size
    bool odd_chunk_first = false;  // an odd-sized chunk (with its pad byte) before the format
};

// Puts together a whole WAV file in memory. The format chunk and the body are built as strings of
// their own first, because each is preceded by its size.
std::string wav_bytes(const WavFormat& w) {
    std::string fmt;
    put_u16(fmt, w.tag);
    put_u16(fmt, w.channels);
    put_u32(fmt, w.rate);
    // Bytes per second, then bytes per frame: 16000 and 2 for the default mono, 8000 Hz, 16-bit
    // format.
    put_u32(fmt, w.rate * w.channels * w.bits / 8);
    put_u16(fmt, w.channels * w.bits / 8);
    put_u16(fmt, w.bits);
    // The extensible form adds 24 bytes to the usual 16: a size field that says 22, then 2 bytes
    // of valid bits, 4 of channel mask and a 16-byte GUID.
    if (w.tag == 0xFFFE) {
        put_u16(fmt, 22);
        put_u16(fmt, w.bits);
        put_u32(fmt, 0);
        put_u16(fmt, 1);  // the subformat GUID starts with the PCM tag
        // With the two tag bytes before them, these 14 make up the 16 bytes of the GUID.
        fmt += std::string(14, '\0');
    }
    std::string body = "WAVE";
    // The chunk's size field says 3, but "abc" is followed by a pad byte the size does not count.
    // A reader that skips only 3 bytes looks for "fmt " one byte too early and loses its place.
    if (w.odd_chunk_first) body += std::string("junk") + char(3) + std::string(3, '\0') + "abc" + '\0';
    body += "fmt ";
    put_u32(body, fmt.size());
    body += fmt;
    body += "data";
    // Only this field can be made to lie; the RIFF size below is taken from the bytes really
    // there.
    put_u32(body, w.data_size < 0 ? w.samples.size() : static_cast<std::uint32_t>(w.data_size));
    body += w.samples;
    std::string file = "RIFF";
    // The RIFF size counts what follows it, "WAVE" included, but not the eight bytes of "RIFF" and
    // the size itself.
    put_u32(file, body.size());
    return file + body;
}

void write_file(const std::string& path, const std::string& bytes) {
    // An existing file is cut to nothing first, so a path can be reused from case to case. The
    // stream closes with the statement, and the file can be decoded straight after.
    std::ofstream(path, std::ios::binary) << bytes;
}

// A mono 16-bit tone of the given length, as the game's sounds are.
std::string tone_wav(double seconds, int rate = 24000) {
    WavFormat w;
    w.rate = rate;
    // Rounded rather than cut, so a product that lands just under a whole number does not lose a
    // frame: 0.25 s at 24000 Hz is 6000 frames.
    int frames = static_cast<int>(std::lround(seconds * rate));
    // Each sample goes through a signed 16-bit value first: converting a negative double directly
    // to an unsigned type is undefined, while signed to unsigned keeps the two's complement bits
    // the file needs. The peak of 8000 stays well inside the range.
    for (int i = 0; i < frames; ++i)
        put_u16(w.samples, static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(i * 0.1))));
    return wav_bytes(w);
}

// Collects log lines for the tests to search. The sink holds a pointer to this object, so it must
// stay in place and outlive whatever logs through it; the fixtures declare it before the platform
// or audio, which are therefore destroyed first.
struct LogLines {
    std::vector<std::string> lines;
    LogSink sink() {
        return [this](const std::string& l) { lines.push_back(l); };
    }
    int count(const std::string& fragment) const {
        int n = 0;
        // Counts lines, not occurrences: a line that holds the fragment twice adds one.
        for (auto& l : lines) n += l.find(fragment) != std::string::npos;
        return n;
    }
};

}  // namespace

// --- addresses ---------------------------------------------------------------

TEST(WebAddress, AcceptsOnlyHttpAndHttpsPagesWithAHost) {
    // The refused addresses near the end of the first group are close misses: a port without a
    // host, a port with a letter in it, an IPv6 bracket that is never closed, and a scheme without
    // its slashes. The one with a line break would put "--flag" on a line of its own.
    struct Case {
        const char* url;
        bool accepted;
    } cases[] = {
        {"https://example.com/little-garage", true},
        {"http://x", true},
        {"https://x.org:8443/a?b=c#d", true},
        {"https://user@x.org/", true},
        {"https://[::1]:80/", true},
        {"https://x.org?q", true},
        // Schemes are case-insensitive: the browser opens these like any other page.
        {"HTTPS://x.org", true},
        {"Http://x.org", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"ftp://x", false},
        {"", false},
        {"http://", false},
        {"https:///path", false},
        {"https://:80", false},
        {"https://x.org:8o", false},
        {"https://[::1", false},
        {"https:x.org", false},
        {"httpx://x.org", false},
        // Blanks and control characters never belong in an address.
        {" https://x", false},
        {"https://x ", false},
        {"https://x.org/a b", false},
        {"https://x.org/\n--flag", false},
        {"https://x.org/\x7f", false},
    };
    // The quotes in the message make leading and trailing blanks visible when a case fails.
    for (const Case& c : cases) EXPECT_EQ(is_web_address(c.url), c.accepted) << '"' << c.url << '"';
}

// --- sound files -------------------------------------------------------------

TEST(SoundFile, DecodesWavEncodingsToSixteenBit) {
    TempDir dir;
    struct Case {
        const char* name;
        WavFormat format;
        std::size_t samples;
        std::int16_t first, second;  // the first two samples as 16-bit
    };
    // Takes ints so that bytes above 127 can be written as plain hex; the cast keeps their low
    // eight bits.
    auto bytes = [](std::initializer_list<int> b) {
        std::string s;
        for (int v : b) s += char(v);
        return s;
    };
    // The floats are copied as they lie in memory, which gives the file's low-byte-first order on
    // a little-endian machine.
    float half = 0.5f, minus_one = -1.0f;
    std::string floats(8, '\0');
    std::memcpy(floats.data(), &half, 4);
    std::memcpy(floats.data() + 4, &minus_one, 4);
    // 8-bit WAV is unsigned around 128, so 0xFF gives (255 - 128) * 256 = 32512 and 0x00 gives
    // -32768. The 24-bit and 32-bit samples keep their top 16 bits: AA 34 12 becomes 0x1234.
    // Floats scale by 32767, not 32768: 0.5 gives 16383.5 with the fraction dropped, and -1 gives
    // -32767. The count takes in both channels, so 8 bytes of 16-bit stereo are 4 samples.
    Case cases[] = {
        {"pcm8", {1, 1, 8000, 8, bytes({0xFF, 0x00, 0x80})}, 3, 127 * 256, -32768},
        {"pcm16 stereo", {1, 2, 44100, 16, bytes({0x34, 0x12, 0x00, 0x80, 1, 0, 2, 0})}, 4, 0x1234, -32768},
        {"pcm24", {1, 1, 8000, 24, bytes({0xAA, 0x34, 0x12, 0x00, 0x00, 0x80})}, 2, 0x1234, -32768},
        {"pcm32", {1, 1, 8000, 32, bytes({0, 0, 0x34, 0x12, 0, 0, 0, 0x80})}, 2, 0x1234, -32768},
        {"float", {3, 1, 8000, 32, floats}, 2, 16383, -32767},
        {"extensible", {0xFFFE, 1, 8000, 16, bytes({0x34, 0x12, 0xFF, 0xFF})}, 2, 0x1234, -1},
        // A writer that streamed left the size open: the samples that are there count.
        {"open size", {1, 1, 8000, 16, bytes({0x34, 0x12, 0xFF, 0xFF}), 0x7FFFFFF0}, 2, 0x1234, -1},
        {"odd chunk", {1, 1, 8000, 16, bytes({0x34, 0x12, 0xFF, 0xFF}), -1, true}, 2, 0x1234, -1},
    };
    for (const Case& c : cases) {
        std::string path = dir.file("sound.wav");
        write_file(path, wav_bytes(c.format));
        DecodedSound sound;
        std::string error;
        // Fatal, as the checks below mean nothing without a decoded sound.
        ASSERT_TRUE(decode_sound_file(path, sound, error)) << c.name << ": " << error;
        EXPECT_EQ(sound.channels, c.format.channels) << c.name;
        EXPECT_EQ(sound.sample_rate, c.format.rate) << c.name;
        // Also fatal, because the next two lines index the samples.
        ASSERT_EQ(sound.samples.size(), c.samples) << c.name;
        EXPECT_EQ(sound.samples[0], c.first) << c.name;
        EXPECT_EQ(sound.samples[1], c.second) << c.name;
        double seconds = 0;
        ASSERT_TRUE(sound_file_length(path, seconds, error)) << c.name;
        // The length function has to agree with a real decode, also for the file whose header
        // claims far more data than it holds.
        EXPECT_DOUBLE_EQ(seconds, sound.seconds()) << c.name;
    }
}

TEST(SoundFile, RefusesBrokenFilesNamingThem) {
    TempDir dir;
    // Six bytes are one whole frame of three 16-bit samples, so the channel count is the only
    // thing wrong with this file.
    WavFormat three_channels;
    three_channels.channels = 3;
    three_channels.samples = std::string(6, '\0');
    WavFormat twelve_bit;
    twelve_bit.bits = 12;
    twelve_bit.samples = std::string(4, '\0');
    WavFormat compressed;
    compressed.tag = 2;
    compressed.samples = std::string(4, '\0');
    // Without samples the data chunk is just its 8-byte header at the very end, so dropping 8
    // bytes leaves a file that stops right after the format chunk.
    std::string no_data = wav_bytes(WavFormat{});
    no_data.resize(no_data.size() - 8);  // cut off the data chunk header
    // 12 bytes of RIFF header and 8 of chunk header leave 10 of the 16 format bytes, so the cut
    // falls inside the format chunk.
    std::string short_format = wav_bytes(WavFormat{}).substr(0, 30);
    struct Case {
        const char* name;
        std::string bytes;
        const char* why;
    } cases[] = {
        {"three channels", wav_bytes(three_channels), "3 channels"},
        {"twelve bit", wav_bytes(twelve_bit), "12-bit"},
        {"compressed", wav_bytes(compressed), "encoding 2"},
        {"no data chunk", no_data, "no data chunk"},
        {"cut format", short_format, "format chunk"},
        {"text", "just some words, not a sound at all", "not a WAV or Ogg"},
        {"fake ogg", "OggS and then nothing sensible", "Ogg Vorbis"},
    };
    for (const Case& c : cases) {
        // Each case gets the .wav ending, even the one that starts with "OggS", so the name gives
        // no hint of what is inside.
        std::string path = dir.file(std::string(c.name) + ".wav");
        write_file(path, c.bytes);
        DecodedSound sound;
        std::string error;
        EXPECT_FALSE(decode_sound_file(path, sound, error)) << c.name;
        EXPECT_NE(error.find(path), std::string::npos) << c.name << ": " << error;
        EXPECT_NE(error.find(c.why), std::string::npos) << c.name << ": " << error;
        double seconds = 0;
        // Emptied so the check below cannot pass on the message the decoder left.
        error.clear();
        EXPECT_FALSE(sound_file_length(path, seconds, error)) << c.name;
        EXPECT_NE(error.find(c.why), std::string::npos) << c.name << ": " << error;
    }
    DecodedSound sound;
    std::string error;
    EXPECT_FALSE(decode_sound_file(dir.file("missing.ogg"), sound, error));
    EXPECT_NE(error.find("missing.ogg: no such file"), std::string::npos) << error;
}

// A stereo 22.05 kHz Ogg Vorbis file of a sox synth: sox is how the game's own
// sounds are made, and it writes the tests' Ogg files too. False when sox cannot.
bool make_ogg(const std::string& path, const std::string& synth) {
    // -n means no input file: the sound comes from the synth effect alone. The path is quoted for
    // the shell, while synth goes in bare because it holds several arguments, such as "0.5 sine
    // 440" for length, wave and frequency. What sox prints is thrown away, since the exit status
    // is the answer.
    std::string command = "sox -n -r 22050 -c 2 '" + path + "' synth " + synth + " 2>/dev/null";
    return std::system(command.c_str()) == 0;
}

TEST(SoundFile, DecodesOggVorbis) {
    TempDir dir;
    std::string path = dir.file("beep.ogg");
    // A skip, not a failure: the lack of sox says nothing about the decoder.
    if (!make_ogg(path, "0.5 sine 440")) GTEST_SKIP() << "sox cannot write Ogg Vorbis here";
    DecodedSound sound;
    std::string error;
    ASSERT_TRUE(decode_sound_file(path, sound, error)) << error;
    EXPECT_EQ(sound.channels, 2);
    EXPECT_EQ(sound.sample_rate, 22050);
    EXPECT_NEAR(sound.seconds(), 0.5, 0.01);
    std::int16_t peak = 0;
    // std::abs returns an int here, so std::max has to be told the type to compare in.
    for (std::int16_t s : sound.samples) peak = std::max<std::int16_t>(peak, std::abs(s));
    EXPECT_GT(peak, 10000);  // a full-scale sine, not silence
    double seconds = 0;
    ASSERT_TRUE(sound_file_length(path, seconds, error)) << error;
    // One frame at 22050 Hz lasts about 0.000045 s, so this tolerance allows no difference of even
    // a single frame.
    EXPECT_NEAR(seconds, sound.seconds(), 1e-6);
}

// The length is read from the file's pages, not its decoder: what they say
// about channels and length is checked against a whole decode.
TEST(SoundFile, TheLengthOfAnOggFileIsWhatItDecodesTo) {
    TempDir dir;
    std::string mono = dir.file("mono.ogg"), surround = dir.file("three.ogg"), cut = dir.file("cut.ogg");
    // Vorbis itself allows three channels, so sox can write the second file; the refusal has to
    // come from the code under test.
    if (std::system(("sox -n -r 44100 -c 1 '" + mono + "' synth 2.7 sine 500 2>/dev/null").c_str()) != 0 ||
        std::system(("sox -n -r 22050 -c 3 '" + surround + "' synth 0.3 sine 500 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "sox cannot write Ogg Vorbis here";
    DecodedSound sound;
    std::string error;
    double seconds = 0;
    ASSERT_TRUE(decode_sound_file(mono, sound, error)) << error;
    ASSERT_TRUE(sound_file_length(mono, seconds, error)) << error;
    EXPECT_EQ(sound.channels, 1);
    EXPECT_NEAR(seconds, sound.seconds(), 1e-6);
    // Compared with the length asked of sox as well, so that decoder and length reader cannot
    // agree on the same wrong number unnoticed.
    EXPECT_NEAR(seconds, 2.7, 0.01);

    // The length is found without a decode, so this function has to refuse the channel count on
    // its own.
    EXPECT_FALSE(sound_file_length(surround, seconds, error));
    EXPECT_NE(error.find("3 channels"), std::string::npos) << error;

    // Only the first page left: the identification header, and no page with a length.
    std::ifstream in(mono, std::ios::binary);
    // The extra parentheses around the first iterator keep this line from being parsed as the
    // declaration of a function.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An Ogg page header of 27 bytes, one segment table byte and the 30-byte identification packet
    // add up to 58.
    write_file(cut, bytes.substr(0, 58));
    error.clear();
    EXPECT_FALSE(sound_file_length(cut, seconds, error));
    EXPECT_NE(error.find("broken Ogg Vorbis stream"), std::string::npos) << error;
}

// A long sound streamed piece by piece gives the same samples as decoding it
// whole, and starts over from its first sample when it loops.
TEST(SoundFile, AStreamReadsTheSameSamplesAsTheWholeDecode) {
    TempDir dir;
    std::string path = dir.file("long.ogg");
    if (!make_ogg(path, "1.3 sine 300-900")) GTEST_SKIP() << "sox cannot write Ogg Vorbis here";
    DecodedSound whole;
    std::string error;
    ASSERT_TRUE(decode_sound_file(path, whole, error)) << error;
    auto stream = SoundStream::open(path, error);
    ASSERT_NE(stream, nullptr) << error;
    EXPECT_EQ(stream->channels(), 2);
    EXPECT_EQ(stream->sample_rate(), 22050);
    // Sizes passed to read and returned by it are in frames, while the buffers hold samples: 1000
    // frames of stereo need 2000 values. Only the first n * 2 of them belong to the current piece;
    // the rest is left over from the one before. A result of 0 ends the loop.
    auto read_all = [&] {
        std::vector<std::int16_t> all, piece(1000 * 2);
        for (int n; (n = stream->read(piece.data(), 1000)) > 0;)
            all.insert(all.end(), piece.begin(), piece.begin() + n * 2);
        return all;
    };
    std::vector<std::int16_t> first = read_all();
    EXPECT_EQ(first, whole.samples);
    // The second pass has to match from the very first sample, so nothing the decoder still held
    // from the first pass may leak into it.
    stream->rewind();
    EXPECT_EQ(read_all(), whole.samples);

    std::string wav = dir.file("short.wav");
    write_file(wav, tone_wav(0.1));
    // Streaming takes Ogg files only. A WAV file that decodes well is still refused here, with an
    // error that names it.
    EXPECT_EQ(SoundStream::open(wav, error), nullptr);
    EXPECT_NE(error.find("short.wav"), std::string::npos) << error;
}

// --- headless ----------------------------------------------------------------

struct HeadlessTest : ::testing::Test {
    // Members are destroyed in reverse order, so the log outlives the platform that writes to it.
    LogLines log;
    std::string error;
    std::unique_ptr<Platform> platform;
    TempDir dir;
    void SetUp() override {
        Config config;
        config.width = 800;
        config.height = 600;
        platform = make_headless(config, log.sink(), error);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // platform without checking it.
        ASSERT_NE(platform, nullptr) << error;
    }
    // Advances the null audio by whole fixed-step frames, as the game loop does.
    void frames(int n) {
        for (int i = 0; i < n; ++i) platform->audio().advance(platform->frame_seconds());
    }
};

TEST_F(HeadlessTest, RunsOnTheFixedStepWithoutWindowOrInput) {
    // Compared exactly, because a fixed step is a constant and not a measured time.
    EXPECT_EQ(platform->frame_seconds(), 1.0 / 60.0);
    EXPECT_TRUE(platform->fixed_step());
    EXPECT_EQ(platform->window_size().width, 800);
    EXPECT_EQ(platform->drawable_size().height, 600);
    EXPECT_FALSE(platform->can_render());
    // One event is put in beforehand to show that poll leaves the caller's list as it was.
    std::vector<PointerEvent> events{{PointerEvent::Kind::Down, 3, 1, 2}};
    EXPECT_TRUE(platform->poll(events));
    EXPECT_EQ(events.size(), 1u);  // adds nothing, takes nothing away
    std::vector<std::uint8_t> rgba;
    Size size;
    EXPECT_FALSE(platform->read_pixels(rgba, size));
}

TEST_F(HeadlessTest, VoiceEndsOnTheFrameItsSoundRunsOut) {
    std::string path = dir.file("quarter.wav");
    write_file(path, tone_wav(0.25));
    Audio& audio = platform->audio();
    SoundId sound = audio.load(path);
    ASSERT_NE(sound, kNoSound);
    EXPECT_EQ(audio.load(path), sound);  // loaded once
    EXPECT_DOUBLE_EQ(audio.length_seconds(sound), 0.25);
    VoiceId voice = audio.play(sound, false, 1.0f);
    ASSERT_NE(voice, kNoVoice);
    EXPECT_TRUE(audio.playing(voice));
    // 14 frames are 0.233 s, short of the 0.25 s. Fifteen steps of 1/60 need not add up to exactly
    // 0.25 in floating point, and the voice must not last a frame longer because of that.
    frames(14);
    EXPECT_TRUE(audio.playing(voice));
    frames(1);  // 15 frames of 1/60 s: the quarter second has passed
    EXPECT_FALSE(audio.playing(voice));

    // The same sound played again gets a new id, so the id of a voice that has ended cannot be
    // mistaken for the new one.
    VoiceId again = audio.play(sound, false, 1.0f);
    EXPECT_NE(again, voice);
    frames(5);
    audio.stop(again);
    EXPECT_FALSE(audio.playing(again));
}

TEST_F(HeadlessTest, LoopPlaysUntilStoppedAndPauseHoldsTime) {
    std::string path = dir.file("loop.wav");
    write_file(path, tone_wav(0.1));
    Audio& audio = platform->audio();
    SoundId sound = audio.load(path);
    VoiceId loop = audio.play(sound, true, 0.5f);
    VoiceId once = audio.play(sound, false, 1.0f);
    // The pause begins before any frame has passed. The 60 frames are a full second, ten times the
    // length of the sound.
    audio.set_paused(true);
    frames(60);
    EXPECT_TRUE(audio.playing(once));  // paused voices do not run out
    audio.set_paused(false);
    // 6 frames of 1/60 s are exactly the 0.1 s the sound lasts, all of it counted after the pause.
    frames(6);
    EXPECT_FALSE(audio.playing(once));
    // Ten seconds, or a hundred rounds of the loop.
    frames(600);
    EXPECT_TRUE(audio.playing(loop));
    audio.stop(loop);
    EXPECT_FALSE(audio.playing(loop));
    // The "none" ids are valid arguments: no voice is never playing, and playing no sound gives no
    // voice, so a caller need not check a failed load first.
    EXPECT_FALSE(audio.playing(kNoVoice));
    EXPECT_EQ(audio.play(kNoSound, false, 1.0f), kNoVoice);
}

TEST_F(HeadlessTest, MissingSoundGivesNoSoundAndOneLogLine) {
    Audio& audio = platform->audio();
    std::string path = dir.file("no_such_sound.ogg");
    EXPECT_EQ(audio.load(path), kNoSound);
    // The second failure must stay quiet, or a sound asked for again and again would fill the log.
    EXPECT_EQ(audio.load(path), kNoSound);
    EXPECT_EQ(log.count(path), 1);
    EXPECT_EQ(audio.length_seconds(kNoSound), 0.0);
}

TEST_F(HeadlessTest, OpensOnlyWebPagesAndSaysSo) {
    EXPECT_TRUE(platform->open_url("https://example.com/garage"));
    EXPECT_EQ(log.count("open page: https://example.com/garage"), 1);
    for (const char* url : {"javascript:alert(1)", "file:///etc/passwd", ""}) {
        // Emptied for each address, so the count below covers the lines of this one refusal only.
        log.lines.clear();
        EXPECT_FALSE(platform->open_url(url)) << url;
        ASSERT_EQ(log.lines.size(), 1u) << url;
        // The whole line is compared; for the empty address nothing stands between the quotes.
        EXPECT_EQ(log.lines[0], std::string("refused to open \"") + url + "\": not an http or https address");
    }
}

TEST(Headless, RefusesAnEmptyFrame) {
    Config config;
    // Only the width is set, so the 720 looked for in the message is the default height. No log
    // sink is given either, and the call has to manage without one.
    config.width = 0;
    std::string error;
    EXPECT_EQ(make_headless(config, {}, error), nullptr);
    EXPECT_NE(error.find("0x720"), std::string::npos) << error;
}

// --- OpenAL ------------------------------------------------------------------

struct OpenAlTest : ::testing::Test {
    LogLines log;
    std::unique_ptr<Audio> audio;
    TempDir dir;
    void SetUp() override {
        // The environment variable must be in place before the next line opens a device.
        ASSERT_TRUE(kSilentAudioDevice);
        audio = make_openal_audio(log.sink(), false);
        ASSERT_NE(audio, nullptr) << "openal-soft's null driver did not open (ALSOFT_DRIVERS=null)";
    }
    // Waits for a condition in real time, looking every 10 ms. The limit is an upper bound: a test
    // that passes goes on as soon as the condition holds, so generous limits cost nothing.
    template <class Pred>
    static bool within(double seconds, Pred pred) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (pred()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // One last look, for a condition that came true during the final sleep.
        return pred();
    }
};

TEST_F(OpenAlTest, PlaysStopsLoopsAndPauses) {
    std::string path = dir.file("short.wav");
    write_file(path, tone_wav(0.1));
    SoundId sound = audio->load(path);
    ASSERT_NE(sound, kNoSound);
    EXPECT_EQ(audio->load(path), sound);
    EXPECT_NEAR(audio->length_seconds(sound), 0.1, 1e-9);

    VoiceId once = audio->play(sound, false, 1.0f);
    VoiceId loop = audio->play(sound, true, 0.3f);
    EXPECT_TRUE(audio->playing(once));
    // Twenty times the length of the sound, to leave room for a slow machine.
    EXPECT_TRUE(within(2.0, [&] { return !audio->playing(once); })) << "a 0.1 s sound never ended";
    EXPECT_TRUE(audio->playing(loop));

    audio->set_paused(true);
    // Started during the pause, this voice has to wait as well. The 300 ms are three times its
    // length, so it would be over by then if it ran.
    VoiceId while_paused = audio->play(sound, false, 1.0f);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(audio->playing(while_paused));  // waits with the others
    EXPECT_TRUE(audio->playing(loop));
    audio->set_paused(false);
    EXPECT_TRUE(within(2.0, [&] { return !audio->playing(while_paused); }));

    audio->stop(loop);
    EXPECT_FALSE(audio->playing(loop));
}

TEST_F(OpenAlTest, ManyVoicesReuseThePoolAndKeepTheLoop) {
    std::string path = dir.file("tick.wav");
    // At five seconds none of these voices can run out by itself during the test, so one that is
    // no longer playing was displaced by a later one.
    write_file(path, tone_wav(5.0, 8000));
    SoundId sound = audio->load(path);
    VoiceId music = audio->play(sound, true, 1.0f);
    std::vector<VoiceId> voices;
    for (int i = 0; i < 100; ++i) voices.push_back(audio->play(sound, false, 1.0f));
    // A full pool still gives each request a voice: it makes room instead of refusing.
    for (VoiceId v : voices) ASSERT_NE(v, kNoVoice);
    EXPECT_TRUE(audio->playing(music));  // short sounds give way first
    // The first short sound is the one to go, while the newest keeps playing.
    EXPECT_FALSE(audio->playing(voices.front()));
    EXPECT_TRUE(audio->playing(voices.back()));
}

// A long sound (the music) is streamed: it loads without being decoded (its
// length comes from the file), plays through frames that refill it, stops, and
// its source serves short sounds afterwards.
TEST_F(OpenAlTest, ALongSoundStreamsLoopsAndStops) {
    std::string path = dir.file("music.ogg");
    // One second above the limit, so the sound counts as long and takes the streaming path.
    if (!make_ogg(path, std::to_string(kStreamedSeconds + 1) + " sine 300-600")) GTEST_SKIP() << "no sox";
    SoundId music = audio->load(path);
    ASSERT_NE(music, kNoSound);
    EXPECT_NEAR(audio->length_seconds(music), kStreamedSeconds + 1, 0.05);
    VoiceId voice = audio->play(music, true, 0.5f);
    ASSERT_NE(voice, kNoVoice);
    // Longer than the queued buffers hold, so the refills run.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    while (std::chrono::steady_clock::now() < until) {
        // The queue is refilled from advance, but the device uses it up in real time, so the loop
        // has to do both: advance by one frame and sleep for about as long.
        audio->advance(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    EXPECT_TRUE(audio->playing(voice));
    audio->stop(voice);
    EXPECT_FALSE(audio->playing(voice));
    // Neither loading nor streaming had anything to report about the file.
    EXPECT_EQ(log.count("music.ogg"), 0);

    std::string short_path = dir.file("short.wav");
    write_file(short_path, tone_wav(0.1));
    std::vector<VoiceId> voices;
    // Loading again gives the same sound. The many plays make it likely that the source the stream
    // gave back is among those that serve them.
    for (int i = 0; i < 40; ++i) voices.push_back(audio->play(audio->load(short_path), false, 1.0f));
    EXPECT_TRUE(audio->playing(voices.back()));
    EXPECT_TRUE(within(2.0, [&] { return !audio->playing(voices.back()); })) << "a 0.1 s sound never ended";
}

TEST_F(OpenAlTest, MissingSoundGivesNoSoundAndOneLogLine) {
    std::string path = dir.file("gone.wav");
    EXPECT_EQ(audio->load(path), kNoSound);
    EXPECT_EQ(audio->load(path), kNoSound);
    EXPECT_EQ(log.count(path), 1);
    EXPECT_EQ(audio->play(kNoSound, false, 1.0f), kNoVoice);
}

TEST(OpenAl, NoDeviceGivesNoAudio) {
    LogLines log;
    // A device that was asked for by name must not be replaced by the default one; the caller gets
    // null.
    EXPECT_EQ(make_openal_audio(log.sink(), false, "no such audio device"), nullptr);
}

// --- SDL window, on SDL's offscreen driver -------------------------------------

struct SdlTest : ::testing::Test {
    // Declared ahead of the platform so that it is still there when the platform is destroyed.
    LogLines log;
    std::string error;
    std::unique_ptr<Platform> platform;
    void SetUp() override {
        // The 1 replaces a driver set from outside, so no real window opens on a desktop.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        open();
    }
    void open() {
        // The old platform has to go first: a plain assignment would build the new one while the
        // old is still alive.
        platform.reset();
        Config config;
        config.width = 640;
        config.height = 480;
        platform = make_sdl(config, log.sink(), error);
        ASSERT_NE(platform, nullptr) << error;
        // Opening a window queues events of its own. They are taken out here so that a test sees
        // only what it pushes.
        std::vector<PointerEvent> startup;
        platform->poll(startup);  // window events from opening
    }
    void TearDown() override {
        platform.reset();
        // Removed again, so that tests after this one start without the offscreen driver forced on
        // them.
        unsetenv("SDL_VIDEODRIVER");
    }
    // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
    // number on an error. The assertion leaves only this helper; the test itself goes on.
    static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    // The which field tells a real mouse from one SDL makes up from a touch, which carries
    // SDL_TOUCH_MOUSEID.
    static SDL_Event mouse_button(Uint32 type, Uint32 which, Uint8 button, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.which = which;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    static SDL_Event mouse_motion(Uint32 which, int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.which = which;
        e.motion.x = x;
        e.motion.y = y;
        return e;
    }
    // Positions are fractions of the window from 0 to 1, not pixels as they are for the mouse.
    static SDL_Event finger(Uint32 type, SDL_TouchID touch, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = touch;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
};

TEST_F(SdlTest, MouseIsFingerZeroAndEachTouchIsOneFinger) {
    using Kind = PointerEvent::Kind;
    push(mouse_motion(0, 5, 5));  // no button held: not a finger
    // Only the left button acts as a finger, so this press leaves no trace in the result.
    push(mouse_button(SDL_MOUSEBUTTONDOWN, 0, SDL_BUTTON_RIGHT, 1, 1));
    push(mouse_button(SDL_MOUSEBUTTONDOWN, 0, SDL_BUTTON_LEFT, 10, 20));
    push(mouse_motion(0, 30, 40));
    push(mouse_button(SDL_MOUSEBUTTONUP, 0, SDL_BUTTON_LEFT, 31, 41));
    // 0.5 of 640 and 0.25 of 480 give the expected pixel position 320, 120. Finger 0 stands for
    // the mouse, so this touch, though its own id is 0, is reported as finger 1.
    push(finger(SDL_FINGERDOWN, 7, 0, 0.5f, 0.25f));
    // What SDL makes up from that touch must not become a second finger.
    push(mouse_button(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, SDL_BUTTON_LEFT, 320, 120));
    push(mouse_motion(SDL_TOUCH_MOUSEID, 330, 130));
    push(finger(SDL_FINGERMOTION, 7, 0, 0.75f, 0.5f));
    // A second touch while the first is still down becomes finger 2, and the first keeps its
    // number until it lifts.
    push(finger(SDL_FINGERDOWN, 7, 1, 0.1f, 0.1f));
    push(finger(SDL_FINGERUP, 7, 0, 0.75f, 0.5f));
    push(mouse_button(SDL_MOUSEBUTTONUP, SDL_TOUCH_MOUSEID, SDL_BUTTON_LEFT, 330, 130));
    push(finger(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 0, 0.2f, 0.2f));  // and touches made up from the mouse

    std::vector<PointerEvent> events;
    ASSERT_TRUE(platform->poll(events));
    // Of the 13 events pushed, 7 come out. Dropped are the motion without a button, the right
    // button, the three mouse events made up from a touch and the touch made up from the mouse.
    struct Expected {
        Kind kind;
        std::int64_t finger;
        float x, y;
    } expected[] = {
        {Kind::Down, 0, 10, 20},   {Kind::Move, 0, 30, 40},   {Kind::Up, 0, 31, 41},
        {Kind::Down, 1, 320, 120}, {Kind::Move, 1, 480, 240}, {Kind::Down, 2, 64, 48},
        {Kind::Up, 1, 480, 240},
    };
    // Fatal on a mismatch, because the loop indexes both lists with the same counter.
    ASSERT_EQ(events.size(), std::size(expected));
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].kind, expected[i].kind) << i;
        EXPECT_EQ(events[i].finger, expected[i].finger) << i;
        EXPECT_FLOAT_EQ(events[i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(events[i].y, expected[i].y) << i;
    }
}

TEST_F(SdlTest, CtrlQOrClosingTheWindowQuitsButEscDoesNot) {
    SDL_Event ctrl_q{}, quit{}, close{}, escape{};
    ctrl_q.type = SDL_KEYDOWN;
    ctrl_q.key.keysym.sym = SDLK_q;
    ctrl_q.key.keysym.mod = KMOD_LCTRL;
    quit.type = SDL_QUIT;
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    escape.type = SDL_KEYDOWN;
    escape.key.keysym.sym = SDLK_ESCAPE;
    for (const SDL_Event& e : {ctrl_q, quit, close}) {
        // Quitting is permanent for a platform, so each way to quit needs a new one.
        open();
        std::vector<PointerEvent> events;
        EXPECT_TRUE(platform->poll(events));
        push(escape);
        EXPECT_TRUE(platform->poll(events)) << "Esc in a window";
        push(e);
        EXPECT_FALSE(platform->poll(events)) << e.type;
        // Nothing was pushed in between: the answer comes from the remembered quit, not from an
        // event.
        EXPECT_FALSE(platform->poll(events)) << "quitting is for good";
    }
}

TEST_F(SdlTest, EscLeavesFullScreen) {
    // The platform does not hand out its window, but its OpenGL context is current on this thread,
    // so SDL can say which window that belongs to.
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(window, nullptr);
    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    // SDL_WINDOW_FULLSCREEN is one of the bits of SDL_WINDOW_FULLSCREEN_DESKTOP, so this test
    // covers the desktop mode set above.
    ASSERT_TRUE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN);
    SDL_Event escape{};
    escape.type = SDL_KEYDOWN;
    escape.key.keysym.sym = SDLK_ESCAPE;
    push(escape);
    std::vector<PointerEvent> events;
    EXPECT_TRUE(platform->poll(events)) << "the game goes on";
    EXPECT_FALSE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN);
}

TEST_F(SdlTest, F11TogglesFullscreen) {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(window, nullptr);
    SDL_Event f11{};
    f11.type = SDL_KEYDOWN;
    f11.key.keysym.sym = SDLK_F11;
    std::vector<PointerEvent> events;
    for (bool full : {true, false}) {
        push(f11);
        EXPECT_TRUE(platform->poll(events));
        // The desktop mode is made of two bits, so the whole mask is compared; a nonzero result
        // alone would also accept the exclusive mode.
        EXPECT_EQ(
            (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP,
            full);
    }
    // The loop ended in a window, so a toggle caused by this repeat would show up as full screen.
    f11.key.repeat = 1;  // held down: one toggle, not one per key repeat
    push(f11);
    platform->poll(events);
    EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN, 0u);
}

TEST_F(SdlTest, RealFrameTimeIsClampedAndWebPagesOnly) {
    EXPECT_FALSE(platform->fixed_step());
    EXPECT_TRUE(platform->can_render());
    // This call only starts the measurement, so that the next one covers the sleep and not the
    // time since opening.
    platform->frame_seconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    double dt = platform->frame_seconds();
    // One millisecond of slack below the 20 ms slept. The upper bound holds on a slow machine too,
    // because longer frames are clamped to 0.1.
    EXPECT_GE(dt, 0.019);
    EXPECT_LE(dt, 0.1);
    // 150 ms is beyond the clamp, so the result is exactly 0.1 and the game never has to make up
    // for a long stall in one step.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_DOUBLE_EQ(platform->frame_seconds(), 0.1);
    EXPECT_EQ(platform->drawable_size().width, 640);
    EXPECT_EQ(platform->window_size().height, 480);

    EXPECT_FALSE(platform->open_url("file:///etc/passwd"));
    EXPECT_EQ(log.count("refused to open \"file:///etc/passwd\": not an http or https address"), 1);
}

// Restores an environment variable when it goes.
struct EnvOverride {
    // A null value means the variable is unset for the lifetime of the object. Whether it existed
    // is recorded apart from its text, so one that was set but empty comes back empty rather than
    // missing.
    std::string name, old;
    bool had;
    EnvOverride(const char* n, const char* value) : name(n), had(std::getenv(n) != nullptr) {
        // Copied into a string before the change below, since the pointer from getenv may no
        // longer be valid after setenv.
        if (had) old = std::getenv(n);
        if (value)
            setenv(n, value, 1);
        else
            unsetenv(n);
    }
    ~EnvOverride() {
        if (had)
            setenv(name.c_str(), old.c_str(), 1);
        else
            unsetenv(name.c_str());
    }
};

TEST(Sdl, WithoutADisplaySaysHowToPlayAnyway) {
    struct Case {
        const char* name;
        const char* video_driver;
    } cases[] = {
        {"no such driver", "no-such-display"},
        // With no window system SDL falls back to a driver without a screen:
        // an invisible window nobody could play or close.
        {"nothing to show on", nullptr},
    };
    for (const Case& c : cases) {
        // Both display variables are removed too, or SDL would find the real window system on a
        // desktop and open a window. The overrides last until the end of the loop body, so they
        // cover the call to make_sdl.
        EnvOverride driver("SDL_VIDEODRIVER", c.video_driver), x11("DISPLAY", nullptr),
            wayland("WAYLAND_DISPLAY", nullptr);
        std::string error;
        auto platform = make_sdl(Config{}, {}, error);
        EXPECT_EQ(platform, nullptr) << c.name;
        // rfind with position 0 looks only at the start, so this tests for a prefix. The text
        // between prefix and suffix is SDL's own and is not compared.
        EXPECT_EQ(error.rfind("no display available (SDL: ", 0), 0u) << c.name << ": " << error;
        EXPECT_NE(error.find("); run with --headless to play without a window"), std::string::npos) << error;
    }
}

// --- the desktop window ---------------------------------------------------------

TEST(WindowKeys, EscOnlyLeavesFullScreenAndCtrlQQuits) {
    using platform::WindowKey;
    // The decision depends on these plain values alone, so the whole table runs without a window
    // or SDL's video system.
    struct Case {
        SDL_Keycode key;
        Uint16 modifiers;
        bool repeat, fullscreen;
        WindowKey does;
    };
    // Either Ctrl key works for quitting. The repeat rows matter because a key held down keeps
    // sending events: without them one long F11 press would flip the window back and forth.
    const Case cases[] = {
        {SDLK_ESCAPE, KMOD_NONE, false, true, WindowKey::LeaveFullscreen},
        {SDLK_ESCAPE, KMOD_NONE, false, false, WindowKey::None},  // a window stays open
        {SDLK_ESCAPE, KMOD_LCTRL, false, false, WindowKey::None},
        {SDLK_q, KMOD_LCTRL, false, false, WindowKey::Quit},
        {SDLK_q, KMOD_RCTRL, false, true, WindowKey::Quit},
        {SDLK_q, KMOD_NONE, false, false, WindowKey::None},
        {SDLK_q, KMOD_LCTRL, true, false, WindowKey::None},  // held down from before
        {SDLK_F11, KMOD_NONE, false, false, WindowKey::ToggleFullscreen},
        {SDLK_F11, KMOD_NONE, false, true, WindowKey::ToggleFullscreen},
        {SDLK_F11, KMOD_NONE, true, false, WindowKey::None},
        {SDLK_m, KMOD_NONE, false, false, WindowKey::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(SDL_GetKeyName(c.key)) + (c.fullscreen ? " full screen" : " window"));
        EXPECT_EQ(platform::window_key(c.key, c.modifiers, c.repeat, c.fullscreen), c.does);
    }
}

TEST(WindowIcon, APngGoesOnTheWindowAndAFileThatIsNoneIsSaid) {
    // Has to come before the video system starts, because that is when SDL chooses its driver.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("icon", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    auto dir = std::filesystem::temp_directory_path();
    std::string icon = (dir / "garage-window-icon.png").string(),
                broken = (dir / "garage-window-icon.txt").string();
    // Four bytes per pixel for 16 x 16 pixels. Fatal if it fails, since the good case depends on
    // this file.
    ASSERT_TRUE(eng::write_png(icon, std::vector<std::uint8_t>(16 * 16 * 4, 200), 16, 16));
    std::ofstream(broken) << "not a picture";
    std::string error;
    EXPECT_TRUE(platform::set_window_icon(window, icon, error)) << error;
    // Two ways to fail: a file that does not exist, and one that exists but holds no picture. Both
    // errors must name the path.
    for (const std::string& bad : {std::string("/nonexistent/icon.png"), broken}) {
        // Emptied so that the path is looked for only in the message of this attempt.
        error.clear();
        EXPECT_FALSE(platform::set_window_icon(window, bad, error));
        EXPECT_NE(error.find(bad), std::string::npos) << error;
    }
    std::filesystem::remove(icon);
    std::filesystem::remove(broken);
    // The window goes before the video system it belongs to; the last call pairs with the
    // SDL_InitSubSystem above.
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
