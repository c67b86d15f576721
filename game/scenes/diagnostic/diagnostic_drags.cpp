// The diagnostic scene's drag: a large tyre (tagged "tyre") comes on top with
// the machine's hint while held, and lands on the balancing machine ("rect1"),
// where it loses its drag and calls its balancing.
#include "game/scenes/diagnostic/diagnostic.hpp"

namespace game {
namespace {

using S = ToolStep;
using H = HitArea;

// clang-format off
const ToolRow kPressRows[] = {
    {"tyre", true, {{S::PauseTweens}, {S::SortingOrder, {}, 10}}, {{"indication4", When::always()}}},
};
const ToolRow kReleaseRows[] = {
    {"tyre", true, {{S::ResumeTweens}, {S::SortingOrder, {}, 2}}, {{"indication4", When::always()}}},
};
const HitArea kHitAreas[] = {
    {"tyreLarge1", "rect1", nullptr, {H::StopTweens, H::RemoveDrag, H::CallTask, H::HideIndicator},
     "indication4", nullptr, {{kAnyCount, kAnyCount, "tyreLarge1"}}},
    {"tyreLarge2", "rect1", nullptr, {H::StopTweens, H::RemoveDrag, H::CallTask, H::HideIndicator},
     "indication4", nullptr, {{kAnyCount, kAnyCount, "tyreLarge2"}}},
};
// clang-format on

const ToolRules kTools = {kPressRows, kReleaseRows, {}, kHitAreas};

}  // namespace

SceneDrags DiagnosticTest::drags() {
    return {&kTools, {}};
}

}  // namespace game
