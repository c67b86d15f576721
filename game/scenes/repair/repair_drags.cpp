// The repair scene's drags: the water pipe, and the tools' rules. Picking a
// tool up stops its idle motion, brings it on top and shows the hints of the
// areas it may work on now; rubbing fades an area's dirt; the scissors take a
// nail at either nail area and put it on the plate.
#include "game/scenes/repair/repair_car.hpp"

namespace game {
namespace {

using GM = GameManager;
using S = ToolStep;
using H = HitArea;
const auto if_set = When::if_set;
const auto none_set = When::none_set;

const PipeRow kPipes[] = {
    {"pipe", PipeRow::Tweens::Pause, &GM::pipeCheck2, "waterPipe"},
};

// clang-format off
const ToolRow kPressRows[] = {
    {"sponch", false, {{S::PauseTweens}, {S::SortingOrder, {}, 10}},
     {{"indication1", if_set(&GM::mud1)}, {"indication2", if_set(&GM::mud2)},
      {"indication3", if_set(&GM::mud3)}, {"indication4", if_set(&GM::mud4)}}},
    {"brush", false, {{S::PauseTweens}, {S::SortingOrder, {}, 10}},
     {{"indication5", if_set(&GM::whitener1)}, {"indication6", if_set(&GM::whitener2)}}},
    {"sprayBottle", false, {{S::PauseTweens}},
     {{"indication8", if_set(&GM::stain1)}, {"indication9", if_set(&GM::stain2)}}},
    {"sizor", false, {{S::PauseTweens}, {S::ResetScale}},
     {{"ind_sizor", none_set({&GM::nail1, &GM::nail2, &GM::nail3, &GM::nail4, &GM::nails2})},
      {"indication10", if_set(&GM::nail1)}, {"ind_sizor2", if_set(&GM::nails2)}}},
};

// Putting a tool down. The sponge keeps its scrub sound and, like the brush, its
// sorting order; the scissors' second-area hint stays until they get there.
const ToolRow kReleaseRows[] = {
    {"sponch", false, {{S::ResumeTweens}},
     {{"indication1", if_set(&GM::mud1)}, {"indication2", if_set(&GM::mud2)},
      {"indication3", if_set(&GM::mud3)}, {"indication4", if_set(&GM::mud4)}}},
    {"brush", false, {{S::StopSound, "brushSound"}, {S::ResumeTweens}},
     {{"indication5", if_set(&GM::whitener1)}, {"indication6", if_set(&GM::whitener2)}}},
    {"sizor", false, {{S::ResumeTweens}},
     {{"ind_sizor", none_set({&GM::nail1, &GM::nail2, &GM::nail3, &GM::nail4})},
      {"indication10", if_set(&GM::nail1)}}},
    {"sprayBottle", false, {{S::ResumeTweens}, {S::StopEmitter, "SprayCore1"}, {S::StopSound, "spraySound"}},
     {{"indication8", if_set(&GM::stain1)}, {"indication9", if_set(&GM::stain2)}}},
};

// Each tool's areas in the order they are worked within one frame.
const ScrubArea kScrubAreas[] = {
    // tool         area             latch           clears          watched      dirt                      sound          emitter       hint           task
    {"sponch",      "rectMud1",      &GM::mud1,      &GM::mud1,      "mudCar1",   {"mudCar1"},              "sponchSound", {},           "indication1", "mud1"},
    {"sponch",      "rectMud2",      &GM::mud2,      &GM::mud2,      "mud3",      {"mud3", "mud4", "mud5"}, "sponchSound", {},           "indication2", "mud2"},
    {"sponch",      "rectMud3",      &GM::mud3,      &GM::mud3,      "mud1",      {"mud1", "mud2"},         "sponchSound", {},           "indication3", "mud3"},
    {"sponch",      "rectMud4",      &GM::mud4,      &GM::mud4,      "mudCar2",   {"mudCar2"},              "sponchSound", {},           "indication4", "mud4"},
    {"brush",       "rectWhitener1", nullptr,        &GM::whitener1, "whitener1", {"whitener1"},            "brushSound",  {},           "indication5", "whitener1"},
    {"brush",       "rectWhitener2", &GM::whitener2, &GM::whitener2, "whitener2", {"whitener2"},            "brushSound",  {},           "indication6", "whitener2"},
    {"sprayBottle", "rectStain1",    &GM::stain1,    &GM::stain1,    "stain1",    {"stain1"},               "spraySound",  "SprayCore1", "indication8", "stain1"},
    {"sprayBottle", "rectStain2",    &GM::stain2,    &GM::stain2,    "stain2",    {"stain2"},               "spraySound",  "SprayCore1", "indication9", "stain2"},
};

constexpr int kAny = kAnyCount;

// Each loses its drag at the hit; which task it calls goes by the nail counts.
const HitArea kHitAreas[] = {
    {"sizor", "rect_sizor", &GM::nails, {H::RemoveDrag, H::HideIndicator, H::CountTake, H::CallTask},
     "ind_sizor", &GM::nail_1, {{1, kAny, "sizor1"}, {2, kAny, "sizor2"}}},
    {"sizor", "rect_sizor2", &GM::nails2, {H::RemoveDrag, H::HideIndicator, H::CountTake, H::CallTask},
     "ind_sizor2", &GM::nail_2, {{kAny, 1, "sizor3"}, {kAny, 2, "sizor4"}}},
    {"sizor", "rect_plate", &GM::nail1, {H::RemoveDrag, H::HideIndicator, H::CallTask},
     "indication10", nullptr, {{1, 0, "nail1"}, {2, 0, "nail2"}, {kAny, 1, "nail3"}, {kAny, 2, "nail4"}}},
};
// clang-format on

const ToolRules kTools = {kPressRows, kReleaseRows, kScrubAreas, kHitAreas};

}  // namespace

SceneDrags RepairCar::drags() {
    return {&kTools, kPipes};
}

}  // namespace game
