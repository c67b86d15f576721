// Start-up bench: launch to first frame and peak memory (RSS high-water) of
// garage in a window, against a bare SDL2 + GLES2 program that opens a window
// and clears it, on the same machine in the same run. The programs take turns,
// so a slow moment of the machine falls on all of them alike. See README.md.
//
//   bench_startup GARAGE BARE_WINDOW SCENARIO [RUNS]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Sample {
    double first_frame_ms = 0;
    double peak_mb = 0;
};

struct Program {
    std::string label;
    std::vector<std::string> args;
    const char* marker;         // the line printed once the first frame is up
    const char* audio_drivers;  // ALSOFT_DRIVERS, or nullptr to leave it unset
    std::vector<Sample> samples;
};

// Runs the program, times the launch to its marker line, and reads its peak RSS.
bool measure(Program& p) {
    int out[2];
    if (pipe(out) != 0) return false;
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        dup2(out[1], STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        if (p.audio_drivers)
            setenv("ALSOFT_DRIVERS", p.audio_drivers, 1);
        else
            unsetenv("ALSOFT_DRIVERS");
        std::vector<char*> argv;
        for (auto& a : p.args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    std::string text;
    double first_frame = -1;
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<std::size_t>(n));
        if (first_frame < 0 && text.find(p.marker) != std::string::npos)
            first_frame =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || first_frame < 0) {
        std::fprintf(stderr, "%s failed (status %d); it printed:\n%s\n", p.label.c_str(), status,
                     text.c_str());
        return false;
    }
    p.samples.push_back({first_frame, usage.ru_maxrss / 1024.0});  // ru_maxrss is in KiB
    return true;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: bench_startup GARAGE BARE_WINDOW SCENARIO [RUNS]\n");
        return 2;
    }
    int runs = argc > 4 ? std::max(1, std::atoi(argv[4])) : 9;
    std::string garage = argv[1], bare = argv[2], scenario = argv[3];
    std::vector<std::string> game_args = {garage, "--window", "--scenario", scenario, "--size", "1280x720"};
    std::vector<Program> programs = {
        {"bare SDL2 + GLES2 window", {bare}, "first frame", nullptr, {}},
        {"garage, null audio device", game_args, "passed,", "null", {}},
        {"garage, no audio device", game_args, "passed,", "none", {}},
    };
    // One launch of each first, unmeasured: file caches warm for everyone.
    for (Program& p : programs) {
        if (!measure(p)) return 1;
        p.samples.clear();
    }
    for (int r = 0; r < runs; ++r)
        for (Program& p : programs)
            if (!measure(p)) return 1;

    const Program& base = programs[0];
    std::vector<double> base_ms, base_mb;
    for (auto& s : base.samples) base_ms.push_back(s.first_frame_ms), base_mb.push_back(s.peak_mb);
    double ms0 = median(base_ms), mb0 = median(base_mb);
    std::printf("medians of %d launches each\n\n", runs);
    std::printf("| program | launch to first frame | x bare | peak RSS | + bare |\n");
    std::printf("| --- | ---: | ---: | ---: | ---: |\n");
    for (const Program& p : programs) {
        std::vector<double> ms, mb;
        for (auto& s : p.samples) ms.push_back(s.first_frame_ms), mb.push_back(s.peak_mb);
        double t = median(ms), m = median(mb);
        std::printf("| %s | %.0f ms | %.2f | %.1f MB | %+.1f MB |\n", p.label.c_str(), t, t / ms0, m,
                    m - mb0);
    }
    return 0;
}
