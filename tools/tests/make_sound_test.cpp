/*
 * Runs the MAKE_SOUND program on small sox recipes and checks the Ogg Vorbis file it leaves, or
 * the message it prints when a recipe is wrong. A test hands its recipe to the fixture, which
 * writes it to the scratch folder and runs the tool, then decodes the result to floats to measure
 * length, peak and steps between samples. Vorbis is lossy, so levels and lengths are compared
 * within a tolerance. Decoding has to follow a run that returned 0.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "stb_vorbis.h"
#include "tool_test_support.hpp"

namespace fs = std::filesystem;

namespace {

// With more than one channel the samples are interleaved, so the step measures compare neighbours
// in time for mono sound alone.
struct Decoded {
    int channels = 0, rate = 0;
    std::vector<float> samples;
    float peak() const {
        float p = 0;
        for (float s : samples) p = std::max(p, std::fabs(s));
        return p;
    }
    // The largest step between neighbouring samples, and the step from the
    // last sample round to the first (what a loop plays).
    float largest_step() const {
        float step = 0;
        for (size_t i = 1; i < samples.size(); ++i)
            step = std::max(step, std::fabs(samples[i] - samples[i - 1]));
        return step;
    }
    float seam_step() const { return std::fabs(samples.front() - samples.back()); }
};

class MakeSoundTest : public tool_test::ToolTest {
protected:
    // The name picks both the recipe and the sound file, so a second call with the same name
    // overwrites the recipe. Nothing here makes the sounds folder; that is left to the tool.
    int make(const std::string& name, const std::string& recipe, std::string& output) {
        const fs::path path = dir() / (name + ".sox");
        tool_test::write_text(path, recipe);
        return run({MAKE_SOUND, "--sox", SOX_PROGRAM, path.string(), ogg(name).string()}, output);
    }
    fs::path ogg(const std::string& name) const { return dir() / "sounds" / (name + ".ogg"); }
    Decoded decode(const std::string& name) const {
        Decoded d;
        short* data = nullptr;
        const int frames =
            stb_vorbis_decode_filename(ogg(name).string().c_str(), &d.channels, &d.rate, &data);
        // The decoder returns frames per channel, hence the product. It returns a negative number
        // on failure, and then the loop does not run and samples stays empty.
        for (int i = 0; i < frames * d.channels; ++i) d.samples.push_back(data[i] / 32768.0f);
        std::free(data);
        return d;
    }
};

TEST_F(MakeSoundTest, OneShotKeepsItsLengthReachesItsPeakAndStartsAndEndsSoftly) {
    // A square wave starts and stops at full level: only the tool's fades make it click-free.
    std::string output;
    ASSERT_EQ(make("buzz", "# a harsh test tone\nlayer synth 0.3 square 440\nfade 0.005 0.02\n", output), 0)
        << output;
    const Decoded d = decode("buzz");
    EXPECT_EQ(d.channels, 1);
    EXPECT_EQ(d.rate, 44100);
    EXPECT_NEAR(double(d.samples.size()), 0.3 * 44100, 2);
    // The recipe has no peak line, so this pins the default level: -3 dBFS is a peak of about
    // 0.71.
    EXPECT_NEAR(20 * std::log10(d.peak()), -3.0, 0.7);
    EXPECT_LT(std::fabs(d.samples.front()), 0.02f);
    EXPECT_LT(std::fabs(d.samples.back()), 0.02f);
}

TEST_F(MakeSoundTest, PeakLineSetsTheLevel) {
    std::string output;
    ASSERT_EQ(make("soft", "layer synth 0.2 sine 440\npeak -12\n", output), 0) << output;
    EXPECT_NEAR(20 * std::log10(decode("soft").peak()), -12.0, 0.7);
}

TEST_F(MakeSoundTest, LoopJoinsItsEndOntoItsStart) {
    // 330.25 Hz does not fit a whole number of times into 1 s: a plain cut jumps.
    std::string output;
    ASSERT_EQ(make("cut", "layer synth 1.0 sine 330.25\nfade 0 0\n", output), 0) << output;
    const Decoded cut = decode("cut");
    // After 1 s the sine is a quarter turn on, at its crest, while the start is at zero. The seam
    // is then about the full amplitude, against roughly 0.05 of it between neighbours.
    EXPECT_GT(cut.seam_step(), 3 * cut.largest_step()) << "the fixture should have a seam to hide";

    ASSERT_EQ(make("loop", "layer synth 1.25 sine 330.25\nloop 0.25\n", output), 0) << output;
    const Decoded loop = decode("loop");
    // The crossfade uses up its own length: 1.25 s less 0.25 s leaves 1 s, or 44100 samples.
    EXPECT_NEAR(double(loop.samples.size()), 44100, 2);
    EXPECT_LE(loop.seam_step(), 1.5f * loop.largest_step());
}

TEST_F(MakeSoundTest, LayersMixTogetherOrFollowOneAnother) {
    const std::string layers = "layer synth 0.2 sine 440\nlayer synth 0.3 sine 660\n";
    std::string output;
    ASSERT_EQ(make("mixed", layers, output), 0) << output;
    EXPECT_NEAR(double(decode("mixed").samples.size()), 0.3 * 44100, 2);
    ASSERT_EQ(make("joined", layers + "combine sequence\n", output), 0) << output;
    EXPECT_NEAR(double(decode("joined").samples.size()), 0.5 * 44100, 2);
}

TEST_F(MakeSoundTest, RecipeMistakesStopWithTheFileAndLine) {
    struct Case {
        const char* recipe;
        const char* message;
    };
    const Case cases[] = {
        {"layer synth 0.1 sine 440\nwobble 3\n", ":2: unknown keyword \"wobble\""},
        {"layer synth 0.1 sine 440\npeak 3\n", ":2: peak is in dBFS"},
        {"layer synth 0.1 sine 440\npeak loud\n", ":2: \"loud\" is not a number"},
        {"layer synth 0.1 sine 440\nloop 0\n", ":2: the loop crossfade"},
        {"layer synth 0.5 sine 440\nloop 0.3\n", "under a third"},
        {"layer\n", ":1: a layer needs sox effects"},
        {"# only a comment\n", "the recipe has no layer"},
        {"layer synth 0.1 nosuchwave 440\n", "layer 1: sox failed"},
        {"layer synth 0.1 sine 440 vol 0\n", "makes silence"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recipe);
        std::string output;
        // All cases share the name "bad", so a sound file left by one case would also fail the
        // ones after it.
        EXPECT_NE(make("bad", c.recipe, output), 0);
        EXPECT_NE(output.find((dir() / "bad.sox").string()), std::string::npos) << output;
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
        EXPECT_FALSE(fs::exists(ogg("bad")));
    }
}

}  // namespace
