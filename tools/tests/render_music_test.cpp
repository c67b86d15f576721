/*
 * Checks how written music becomes sound, in three stages: pitch names to frequencies, a .notes
 * text to a Score, and a score to a WAV file. The first two call the music functions directly,
 * while the last runs the RENDER_MUSIC program and reads back the samples. The score tests write
 * their text to a scratch file first, because errors are expected to begin with that file's path
 * and usually a line number. The rendered song is measured by loudness and by the step at its
 * seam, since it has to loop.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "music_score.hpp"
#include "tool_test_support.hpp"

namespace fs = std::filesystem;

namespace {

TEST(PitchFrequency, NamesBecomeFrequencies) {
    struct Case {
        const char* pitch;
        double hz;
    };
    // Octave numbers change at C and an accidental can cross that line: Cb4 is the B below C4, at
    // 246.94 Hz, and E#4 sounds as F4.
    const Case good[] = {{"A4", 440},  {"C4", 261.6256}, {"F#5", 739.9888}, {"Bb3", 233.0819},
                         {"A0", 27.5}, {"C8", 4186.009}, {"Cb4", 246.9417}, {"E#4", 349.2282}};
    for (const Case& c : good) {
        double hz = 0;
        EXPECT_TRUE(music::pitch_frequency(c.pitch, hz)) << c.pitch;
        EXPECT_NEAR(hz, c.hz, 0.01) << c.pitch;
    }
    // The accidental comes between letter and octave, so "C4b" is refused, as are a small letter,
    // a missing octave and one of two digits.
    for (const char* bad : {"H4", "C", "C#", "c4", "C10", "4", "", "Cx4", "C4b"}) {
        double hz = 0;
        EXPECT_FALSE(music::pitch_frequency(bad, hz)) << bad;
    }
}

class ScoreTest : public tool_test::ToolTest {
protected:
    bool read(const std::string& text, music::Score& score, std::string& error) {
        path_ = (dir() / "song.notes").string();
        tool_test::write_text(path_, text);
        return music::read_score(path_, score, error);
    }
    // Kept from the last read() so that a test can build the start of the expected message.
    std::string path_;
};

TEST_F(ScoreTest, PatternsChordsRepeatsAndTripletsLandOnTheirBeats) {
    const char* text = R"(# a tiny song
tempo 120
beats 4
peak -6
track tune marimba 0.5
track drum kick 1
pattern tune_a
  C4:1 E4+G4:1 r:1 A4:0.5@0.5 B4:0.5 |
  C5:1/3 D5:1/3 E5:1/3 r:3 |
pattern beat
  x:2 x:2 |
play tune tune_a
play drum beat*2
)";
    music::Score score;
    std::string error;
    ASSERT_TRUE(read(text, score, error)) << error;
    EXPECT_EQ(score.tempo, 120);
    EXPECT_EQ(score.peak_db, -6);
    // The three thirds and the rest of 3 fill the second bar of 4, so the tune is 8 beats long.
    // The drum pattern is 4 beats and played twice, which comes to the same.
    EXPECT_EQ(score.length, 8);
    ASSERT_EQ(score.tracks.size(), 2u);

    const music::Track& tune = score.tracks[0];
    EXPECT_EQ(tune.voice, "marimba");
    EXPECT_EQ(tune.gain, 0.5);
    struct Expected {
        double beat, beats, hz, velocity;
    };
    // Both notes of the chord start at beat 1 and the next item at beat 2. The rest there makes no
    // note but moves the time on, so A4 lands on 3. The second bar counts on from 4.
    const Expected notes[] = {
        {0, 1, 261.63, 1},
        {1, 1, 329.63, 1},
        {1, 1, 392.00, 1},
        {3, 0.5, 440.00, 0.5},
        {3.5, 0.5, 493.88, 1},
        {4, 1.0 / 3, 523.25, 1},
        {4 + 1.0 / 3, 1.0 / 3, 587.33, 1},
        {4 + 2.0 / 3, 1.0 / 3, 659.26, 1},
    };
    ASSERT_EQ(tune.notes.size(), std::size(notes));
    for (size_t i = 0; i < std::size(notes); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(tune.notes[i].beat, notes[i].beat, 1e-9);
        EXPECT_NEAR(tune.notes[i].beats, notes[i].beats, 1e-9);
        EXPECT_NEAR(tune.notes[i].frequency, notes[i].hz, 0.01);
        EXPECT_EQ(tune.notes[i].velocity, notes[i].velocity);
    }
    const music::Track& drum = score.tracks[1];
    ASSERT_EQ(drum.notes.size(), 4u);
    // Hits fall on beats 0 and 2, then 4 and 6 in the repeat. An "x" has no pitch, which is stored
    // as frequency 0.
    EXPECT_EQ(drum.notes[3].beat, 6);
    EXPECT_EQ(drum.notes[3].frequency, 0);
}

TEST_F(ScoreTest, MistakesNameTheirLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    const std::string head = "tempo 100\ntrack a marimba 1\n";  // lines 1 and 2
    // No case but one sets beats, so bars have the default 4. The second case leaves out the
    // closing bar line, and its short last bar must still be found. Faults seen late point back to
    // their cause: a track that ends early or plays nothing is reported at its track line.
    const Case cases[] = {
        {"pattern p\n  C5:1 D5:1 E5:1 |\nplay a p\n", ":4: pattern \"p\", bar 1 has 3 beats"},
        {"pattern p\n  C5:1 D5:1 E5:1\nplay a p\n", ":4: pattern \"p\", bar 1 has 3 beats"},
        {"pattern p\n  C5:3 D5:2 |\nplay a p\n", ":4: \"D5:2\" runs past the end of bar 1"},
        {"pattern p\n  H5:4 |\nplay a p\n", ":4: \"H5\" is not a pitch"},
        {"pattern p\n  C5 |\nplay a p\n", ":4: \"C5\" is not PITCH:BEATS"},
        {"pattern p\n  C5:4|\nplay a p\n", ":4: put spaces around |"},
        {"pattern p\n  C5:4@0 |\nplay a p\n", ":4: \"C5:4@0\": the loudness"},
        {"pattern p\n  C5:4 |\nplay a q\n", ":5: no pattern \"q\""},
        {"pattern p\n  C5:4 |\nplay b p\n", ":5: no track \"b\""},
        {"pattern p\n  C5:4 |\nplay a p*1.5\n", ":5: \"p*1.5\": repeat with a whole number"},
        {"track b bass 1\npattern p\n  C5:4 |\nplay a p*2\nplay b p\n", ":3: track \"b\" is 4 beats long"},
        {"track c bass 1\npattern p\n  C5:4 |\nplay a p\n", ":3: track \"c\" plays nothing"},
        {"pattern p\n  C5:4 |\nbeats 3\nplay a p\n", ":5: beats must come before the first pattern"},
        {"pattern p\n  C5:4 |\npattern p\n  C5:4 |\n", ":5: pattern \"p\" is defined twice"},
        {"pattern p\npattern q\n  C5:4 |\nplay a q\n", ":4: pattern \"p\" has no notes"},
        {"C5:4 |\n", ":3: unknown statement \"C5:4\""},
        {"track a bass 1\n", ":3: track \"a\" is declared twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        music::Score score;
        std::string error;
        EXPECT_FALSE(read(head + c.text, score, error));
        EXPECT_NE(error.find(path_ + c.message), std::string::npos) << error;
    }
    music::Score score;
    std::string error;
    // This text goes without the head, as the fault is a missing line and there is no line number
    // to expect.
    EXPECT_FALSE(read("track a marimba 1\npattern p\n  C5:4 |\nplay a p\n", score, error));
    EXPECT_NE(error.find("sets no tempo"), std::string::npos) << error;
}

// Reads the 16-bit mono WAV render_music writes.
std::vector<float> read_wav(const fs::path& path, int& rate) {
    const std::string bytes = tool_test::read_text(path);
    std::vector<float> samples;
    // A plain 44-byte header is assumed, with the rate at byte 24 and the samples right after it;
    // other chunks are not looked for. On a bad file rate is left untouched, so the caller sets it
    // first.
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0) return samples;
    uint32_t r;
    std::memcpy(&r, bytes.data() + 24, 4);
    rate = int(r);
    for (size_t i = 44; i + 1 < bytes.size(); i += 2) {
        int16_t v;
        std::memcpy(&v, bytes.data() + i, 2);
        samples.push_back(v / 32768.0f);
    }
    return samples;
}

// The range must lie within s and count must be above zero, as neither is checked.
double rms(const std::vector<float>& s, size_t from, size_t count) {
    double sum = 0;
    for (size_t i = from; i < from + count; ++i) sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(count));
}

TEST_F(ScoreTest, RenderedSongLoopsWithTheEndRingingIntoTheStart) {
    // Two silent bars, then a bell struck on the very last beat: all of the
    // bell's ring falls past the end and must come back at the start.
    const fs::path score = dir() / "ring.notes";
    tool_test::write_text(score,
                          "tempo 120\ntrack bell bell 1\npattern p\n  r:4 |\n  r:3 C6:1 |\nplay bell p\n");
    const fs::path wav = dir() / "ring.wav";
    std::string output;
    // Without the room, whose echo of the end would also reach the start.
    ASSERT_EQ(run({RENDER_MUSIC, "--room", "0", score.string(), wav.string()}, output), 0) << output;
    int rate = 0;
    const std::vector<float> s = read_wav(wav, rate);
    ASSERT_EQ(rate, 44100);
    // Exactly 176400 samples: the ring may not lengthen the file, or the loop would fall out of
    // time.
    ASSERT_EQ(s.size(), size_t(8 * 0.5 * 44100));  // 8 beats at 120 a minute, to the sample

    const size_t tenth = 4410;
    EXPECT_GT(rms(s, 0, tenth), 0.01) << "the ring past the end is missing from the start";
    // This window runs from 1.9 s to 2.0 s, inside the silent bars, so what it holds is the ring
    // carried over from the end. It must be under a quarter as loud as the first tenth of a
    // second.
    EXPECT_LT(rms(s, s.size() / 2 - tenth, tenth), rms(s, 0, tenth) / 4)
        << "the ring should fade over the bars";
    float largest = 0;
    for (size_t i = 1; i < s.size(); ++i) largest = std::max(largest, std::fabs(s[i] - s[i - 1]));
    // Going round the loop may not jump much more than the sound does anywhere else, or a click
    // would be heard.
    EXPECT_LE(std::fabs(s.front() - s.back()), 1.5f * largest);
}

TEST_F(ScoreTest, RenderStopsOnAMistakeAndAnUnknownVoice) {
    const fs::path score = dir() / "bad.notes";
    tool_test::write_text(score, "tempo 100\ntrack a tuba 1\npattern p\n  C4:4 |\nplay a p\n");
    std::string output;
    EXPECT_NE(run({RENDER_MUSIC, score.string(), (dir() / "bad.wav").string()}, output), 0);
    EXPECT_NE(output.find(score.string() + ":2: no voice \"tuba\""), std::string::npos) << output;
    EXPECT_FALSE(fs::exists(dir() / "bad.wav"));
}

}  // namespace
