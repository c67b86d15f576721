// garage: the desktop and headless entry point.
#include <iostream>

#include "app.hpp"
#include "automation/autoplay.hpp"
#include "automation/runner.hpp"
#include "automation/scenario.hpp"
#include "cli.hpp"

namespace {

// The usage code also covers a scenario file that cannot be read; the other is left for a failed
// init.
constexpr int kBadUsage = 2, kCannotStart = 1;

}  // namespace

int main(int argc, char** argv) {
    app::CommandLine cl = app::parse_command_line(argc, argv);
    switch (cl.action) {
        case app::CommandLine::Action::Help:
            std::cout << app::usage_text();
            return 0;
        case app::CommandLine::Action::Version:
            std::cout << app::version_text() << "\n";
            return 0;
        case app::CommandLine::Action::Error:
            std::cerr << "garage: " << cl.error << " (garage --help lists the options)\n";
            return kBadUsage;
        case app::CommandLine::Action::Run:
            break;
    }
    app::Options& options = cl.options;

    app::Scenario scenario;
    // The scenario is read before the app is initialised, so a bad file ends the run before
    // anything starts, and the offscreen decision below can look at its contents.
    if (!options.scenario.empty()) {
        std::string error;
        if (!app::read_scenario_file(options.scenario, scenario, error)) {
            std::cerr << "garage: " << error << "\n";
            return kBadUsage;
        }
    }
    // Headless pictures need the offscreen GL context; without them no GL is touched.
    options.offscreen_render =
        options.headless && (!options.screenshot_dir.empty() || scenario.takes_screenshots());

    app::App application;
    std::string error;
    if (!application.init(options, error)) {
        std::cerr << "garage: " << error << "\n";
        return kCannotStart;
    }
    // A scenario goes before autoplay when both are given, and the runner's result becomes the
    // exit status.
    if (!options.scenario.empty()) return app::run_scenario(application, scenario, std::cout);
    if (options.autoplay) return app::run_autoplay(application);
    // frame() does all the work, so the body is empty; its first false ends the game with status
    // 0.
    while (application.frame()) {
    }
    return 0;
}
