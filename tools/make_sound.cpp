// make_sound: renders one sound recipe (content/sounds/README.md) with sox into a
// 44.1 kHz mono Ogg Vorbis file.
//
//   make_sound [--sox PROGRAM] RECIPE OUT.ogg
//
// Each layer is made by `sox -n LAYER.wav EFFECTS...` with the layer's words as
// its arguments (split on spaces here and handed over as an argument vector, so
// nothing in a recipe reaches a shell). The layers are mixed or joined, the
// master effects run over the result, and then this tool applies the ends:
// either short fades so that a one-shot never clicks, or, for a loop, the
// crossfade of its tail onto its head so that it repeats without a seam. Last
// the peak is normalised, so every sound reaches the same level.

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "process.hpp"

namespace fs = std::filesystem;

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

struct Recipe {
    std::vector<std::vector<std::string>> layers;
    std::vector<std::string> master;
    bool sequence = false;  // join layers one after another instead of mixing them
    double peak_db = -3;
    double fade_in = 0.003, fade_out = 0.01;
    double loop_crossfade = -1;  // seconds; negative for a one-shot
};

bool fail(const std::string& message) {
    std::fprintf(stderr, "make_sound: %s\n", message.c_str());
    return false;
}

bool parse_number(const std::string& word, double& out) {
    char* end = nullptr;
    out = std::strtod(word.c_str(), &end);
    return !word.empty() && end == word.c_str() + word.size() && std::isfinite(out);
}

bool read_recipe(const fs::path& path, Recipe& recipe) {
    std::ifstream in(path);
    if (!in) return fail(path.string() + ": cannot open the recipe");
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string keyword;
        if (!(words >> keyword)) continue;
        std::vector<std::string> args;
        for (std::string w; words >> w;) args.push_back(w);
        const std::string where = path.string() + ":" + std::to_string(number) + ": ";
        std::vector<double> numbers;
        auto want_numbers = [&](size_t count) {
            if (args.size() != count)
                return fail(where + keyword + " takes " + std::to_string(count) + " number(s)");
            for (const auto& a : args) {
                double v;
                if (!parse_number(a, v)) return fail(where + "\"" + a + "\" is not a number");
                numbers.push_back(v);
            }
            return true;
        };
        if (keyword == "layer") {
            if (args.empty()) return fail(where + "a layer needs sox effects (usually starting with synth)");
            recipe.layers.push_back(std::move(args));
        } else if (keyword == "master") {
            recipe.master.insert(recipe.master.end(), args.begin(), args.end());
        } else if (keyword == "combine") {
            if (args.size() != 1 || (args[0] != "mix" && args[0] != "sequence"))
                return fail(where + "combine is mix or sequence");
            recipe.sequence = args[0] == "sequence";
        } else if (keyword == "peak") {
            if (!want_numbers(1)) return false;
            if (numbers[0] > 0) return fail(where + "peak is in dBFS and cannot be above 0");
            recipe.peak_db = numbers[0];
        } else if (keyword == "fade") {
            if (!want_numbers(2)) return false;
            if (numbers[0] < 0 || numbers[1] < 0) return fail(where + "fade lengths cannot be negative");
            recipe.fade_in = numbers[0];
            recipe.fade_out = numbers[1];
        } else if (keyword == "loop") {
            if (!want_numbers(1)) return false;
            if (numbers[0] <= 0) return fail(where + "the loop crossfade must be longer than 0 s");
            recipe.loop_crossfade = numbers[0];
        } else {
            return fail(where + "unknown keyword \"" + keyword + "\"");
        }
    }
    if (recipe.layers.empty()) return fail(path.string() + ": the recipe has no layer");
    return true;
}

bool run_sox(std::vector<std::string> argv, const std::string& what) {
    std::string error;
    int status = tools::run(argv, error);
    if (status != 0) return fail(what + ": sox failed" + (error.empty() ? "" : " (" + error + ")"));
    return true;
}

bool read_floats(const fs::path& path, std::vector<float>& samples) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("cannot read " + path.string());
    in.seekg(0, std::ios::end);
    samples.resize(size_t(in.tellg()) / sizeof(float));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(samples.data()), std::streamsize(samples.size() * sizeof(float)));
    return bool(in);
}

bool write_floats(const fs::path& path, const std::vector<float>& samples) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(samples.data()), std::streamsize(samples.size() * sizeof(float)));
    return bool(out) || fail("cannot write " + path.string());
}

// Blends the last `crossfade` samples into the first ones (equal power) and cuts
// them off: played in a loop, the sample after the last one is the one that
// followed it when the sound was made.
bool make_loop(std::vector<float>& s, size_t crossfade, const std::string& what) {
    if (s.size() < 3 * crossfade)
        return fail(what + ": the loop crossfade must be under a third of the sound's length");
    const size_t length = s.size() - crossfade;
    for (size_t i = 0; i < crossfade; ++i) {
        const double angle = 0.5 * kPi * double(i) / double(crossfade);
        s[i] = float(s[i] * std::sin(angle) + s[length + i] * std::cos(angle));
    }
    s.resize(length);
    return true;
}

// Raised-cosine fades at both ends.
void fade_ends(std::vector<float>& s, size_t in, size_t out) {
    in = std::min(in, s.size() / 2);
    out = std::min(out, s.size() / 2);
    for (size_t i = 0; i < in; ++i) s[i] *= float(0.5 - 0.5 * std::cos(kPi * double(i) / double(in)));
    for (size_t i = 0; i < out; ++i)
        s[s.size() - 1 - i] *= float(0.5 - 0.5 * std::cos(kPi * double(i) / double(out)));
}

bool normalise(std::vector<float>& s, double peak_db, const std::string& what) {
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    if (peak <= 1e-6f) return fail(what + ": the recipe makes silence");
    const float scale = float(std::pow(10.0, peak_db / 20.0) / peak);
    for (float& v : s) v *= scale;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string sox = "sox";
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--sox" && i + 1 < argc) {
            sox = argv[++i];
        } else if (arg.size() > 1 && arg[0] == '-') {
            return fail("unknown option " + arg), 2;
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 2) return fail("usage: make_sound [--sox PROGRAM] RECIPE OUT.ogg"), 2;
    const fs::path recipe_path = positional[0], out_path = positional[1];
    const std::string what = recipe_path.string();

    Recipe recipe;
    if (!read_recipe(recipe_path, recipe)) return 1;
    tools::TempDir temp("make_sound");
    if (!temp.ok()) return fail("cannot make a temporary folder"), 1;

    // -R: noise and the like come out the same on every build.
    const std::vector<std::string> format = {"-r", std::to_string(kRate), "-c", "1"};
    std::vector<std::string> combine = {sox, "-R", "-G"};
    if (!recipe.sequence && recipe.layers.size() > 1) combine.push_back("-m");
    for (size_t i = 0; i < recipe.layers.size(); ++i) {
        const std::string layer = (temp.path() / ("layer" + std::to_string(i) + ".wav")).string();
        std::vector<std::string> args = {sox, "-R", "-n"};
        args.insert(args.end(), format.begin(), format.end());
        args.insert(args.end(), {"-e", "floating-point", "-b", "32", layer});
        args.insert(args.end(), recipe.layers[i].begin(), recipe.layers[i].end());
        if (!run_sox(args, what + ": layer " + std::to_string(i + 1))) return 1;
        combine.push_back(layer);
    }
    const fs::path mixed = temp.path() / "mixed.f32";
    combine.insert(combine.end(), {"-t", "f32"});
    combine.insert(combine.end(), format.begin(), format.end());
    combine.push_back(mixed.string());
    combine.insert(combine.end(), recipe.master.begin(), recipe.master.end());
    if (!run_sox(combine, what + ": mixing the layers")) return 1;

    std::vector<float> samples;
    if (!read_floats(mixed, samples)) return 1;
    if (recipe.loop_crossfade > 0) {
        if (!make_loop(samples, size_t(std::lround(recipe.loop_crossfade * kRate)), what)) return 1;
    } else {
        fade_ends(samples, size_t(std::lround(recipe.fade_in * kRate)),
                  size_t(std::lround(recipe.fade_out * kRate)));
    }
    if (!normalise(samples, recipe.peak_db, what)) return 1;
    const fs::path finished = temp.path() / "finished.f32";
    if (!write_floats(finished, samples)) return 1;

    std::error_code ec;
    if (out_path.has_parent_path()) fs::create_directories(out_path.parent_path(), ec);
    fs::path part = out_path;
    part += ".part" + std::to_string(getpid());
    std::vector<std::string> encode = {sox, "-t", "f32"};
    encode.insert(encode.end(), format.begin(), format.end());
    encode.insert(encode.end(), {finished.string(), "-t", "ogg", "-C", "5", part.string()});
    if (!run_sox(encode, what + ": encoding")) {
        fs::remove(part, ec);
        return 1;
    }
    fs::rename(part, out_path, ec);
    if (ec) return fail(out_path.string() + ": " + ec.message()), 1;
    return 0;
}
