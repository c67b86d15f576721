#include "game/input/tool_drag.hpp"

#include <array>
#include <string>
#include <vector>

#include "game/core/game_manager.hpp"
#include "game/core/scene_table.hpp"

namespace game {
namespace {

using Latch = bool GameManager::*;
using Counter = std::int32_t GameManager::*;

GameManager& state() {
    return *GameManager::Instance();
}

// When a hint indicator is shown at a press (or hidden at a release).
struct When {
    enum Kind { Always, IfSet, NoneSet } kind = Always;
    std::array<Latch, 5> latches{};

    bool holds() const {
        if (kind == Always) return true;
        for (Latch l : latches)
            if (l && state().*l) return kind == IfSet;
        return kind == NoneSet;
    }
};
When always() {
    return {};
}
When if_set(Latch l) {
    return {When::IfSet, {l}};
}
When none_set(std::array<Latch, 5> ls) {
    return {When::NoneSet, ls};
}

struct Hint {
    std::string_view indicator;
    When when;
};

// What a press or a release does to the tool itself, in order.
struct ToolStep {
    enum Kind { PauseTweens, ResumeTweens, SortingOrder, ResetScale, StopSound, StopEmitter } kind;
    std::string_view name = {};  // the sound or emitter stopped
    int order = 0;
};

struct ToolRow {
    int scene;
    std::string_view tool;  // the carrier's name, or its tag where by_tag
    bool by_tag;
    std::vector<ToolStep> steps;
    std::vector<Hint> hints;  // shown at a press, hidden at a release

    bool matches(int scene_index, const eng::SceneObject& o) const {
        return scene == scene_index && (by_tag ? o.tag == tool : o.name == tool);
    }
};

using GM = GameManager;
using S = ToolStep;

// Picking a tool up: it stops its idle motion, comes on top, and the hints of
// the areas it may work on now appear.
// clang-format off
const std::vector<ToolRow> kPressRows = {
    {kRepairCar, "sponch", false, {{S::PauseTweens}, {S::SortingOrder, {}, 10}},
     {{"indication1", if_set(&GM::mud1)}, {"indication2", if_set(&GM::mud2)},
      {"indication3", if_set(&GM::mud3)}, {"indication4", if_set(&GM::mud4)}}},
    {kRepairCar, "brush", false, {{S::PauseTweens}, {S::SortingOrder, {}, 10}},
     {{"indication5", if_set(&GM::whitener1)}, {"indication6", if_set(&GM::whitener2)}}},
    {kRepairCar, "sprayBottle", false, {{S::PauseTweens}},
     {{"indication8", if_set(&GM::stain1)}, {"indication9", if_set(&GM::stain2)}}},
    {kRepairCar, "sizor", false, {{S::PauseTweens}, {S::ResetScale}},
     {{"ind_sizor", none_set({&GM::nail1, &GM::nail2, &GM::nail3, &GM::nail4, &GM::nails2})},
      {"indication10", if_set(&GM::nail1)}, {"ind_sizor2", if_set(&GM::nails2)}}},
    {kDiagnosticTest, "tyre", true, {{S::PauseTweens}, {S::SortingOrder, {}, 10}},
     {{"indication4", always()}}},
};

// Putting it down. The sponge keeps its scrub sound and, like the brush, its
// sorting order; the scissors' second-area hint stays until they get there.
const std::vector<ToolRow> kReleaseRows = {
    {kRepairCar, "sponch", false, {{S::ResumeTweens}},
     {{"indication1", if_set(&GM::mud1)}, {"indication2", if_set(&GM::mud2)},
      {"indication3", if_set(&GM::mud3)}, {"indication4", if_set(&GM::mud4)}}},
    {kRepairCar, "brush", false, {{S::StopSound, "brushSound"}, {S::ResumeTweens}},
     {{"indication5", if_set(&GM::whitener1)}, {"indication6", if_set(&GM::whitener2)}}},
    {kRepairCar, "sizor", false, {{S::ResumeTweens}},
     {{"ind_sizor", none_set({&GM::nail1, &GM::nail2, &GM::nail3, &GM::nail4})},
      {"indication10", if_set(&GM::nail1)}}},
    {kRepairCar, "sprayBottle", false, {{S::ResumeTweens}, {S::StopEmitter, "SprayCore1"}, {S::StopSound, "spraySound"}},
     {{"indication8", if_set(&GM::stain1)}, {"indication9", if_set(&GM::stain2)}}},
    {kDiagnosticTest, "tyre", true, {{S::ResumeTweens}, {S::SortingOrder, {}, 2}},
     {{"indication4", always()}}},
};
// clang-format on

// An area of the repair scene cleaned by rubbing a tool over it.
struct ScrubArea {
    std::string_view tool, area;
    Latch armed;               // none: the area can be rubbed whenever the tool is held
    Latch clears;              // set false when the area is finished
    std::string_view watched;  // the area is finished once this sprite's alpha is 0.1 or less
    std::vector<std::string_view> dirt;
    std::string_view sound;
    std::string_view emitter;  // runs with the sound (the spray), or none
    std::string_view indicator;
    std::string_view task;  // of RepairCar
};

// Each tool's areas in the order they are worked within one frame.
// clang-format off
const std::vector<ScrubArea> kScrubAreas = {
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
// clang-format on

constexpr int kAny = -1;

// Which task a hit calls, by the nail counts at that moment; the first row that matches.
struct TaskByCounts {
    int nail_1 = kAny, nail_2 = kAny;
    std::string_view task;
    bool matches() const {
        return (nail_1 == kAny || state().nail_1 == nail_1) && (nail_2 == kAny || state().nail_2 == nail_2);
    }
};

// An area that acts on the first frame the tool is inside it.
struct HitArea {
    enum Step { StopTweens, RemoveDrag, HideIndicator, CountTake, CallTask };
    int scene;
    std::string_view tool, area;
    Latch armed;              // none: always armed
    std::vector<Step> steps;  // in order
    std::string_view indicator;
    Counter taken;  // counted by CountTake
    std::vector<TaskByCounts> tasks;
};

using H = HitArea;

// The scissors take a nail at either nail area and put it on the plate; a
// large tyre lands on the balancing machine. Each loses its drag at the hit.
// clang-format off
const std::vector<HitArea> kHitAreas = {
    {kRepairCar, "sizor", "rect_sizor", &GM::nails, {H::RemoveDrag, H::HideIndicator, H::CountTake, H::CallTask},
     "ind_sizor", &GM::nail_1, {{1, kAny, "sizor1"}, {2, kAny, "sizor2"}}},
    {kRepairCar, "sizor", "rect_sizor2", &GM::nails2, {H::RemoveDrag, H::HideIndicator, H::CountTake, H::CallTask},
     "ind_sizor2", &GM::nail_2, {{kAny, 1, "sizor3"}, {kAny, 2, "sizor4"}}},
    {kRepairCar, "sizor", "rect_plate", &GM::nail1, {H::RemoveDrag, H::HideIndicator, H::CallTask},
     "indication10", nullptr, {{1, 0, "nail1"}, {2, 0, "nail2"}, {kAny, 1, "nail3"}, {kAny, 2, "nail4"}}},
    {kDiagnosticTest, "tyreLarge1", "rect1", nullptr, {H::StopTweens, H::RemoveDrag, H::CallTask, H::HideIndicator},
     "indication4", nullptr, {{kAny, kAny, "tyreLarge1"}}},
    {kDiagnosticTest, "tyreLarge2", "rect1", nullptr, {H::StopTweens, H::RemoveDrag, H::CallTask, H::HideIndicator},
     "indication4", nullptr, {{kAny, kAny, "tyreLarge2"}}},
};
// clang-format on

std::string_view script_of(int scene) {
    return kScenes[scene].script;
}

void apply(Script& drag, const ToolRow& row, bool show_hints) {
    eng::World& w = drag.world();
    eng::SceneObject& tool = drag.self();
    for (const ToolStep& s : row.steps) {
        switch (s.kind) {
            case ToolStep::PauseTweens:
                w.tweens().pause(tool, w.now());
                break;
            case ToolStep::ResumeTweens:
                w.tweens().resume(tool, w.now());
                break;
            case ToolStep::SortingOrder:
                drag.order(tool.name, s.order);
                break;
            case ToolStep::ResetScale:
                tool.scale = {1, 1, 0};
                break;
            case ToolStep::StopSound:
                drag.stop(s.name);
                break;
            case ToolStep::StopEmitter:
                drag.stop_emit(s.name);
                break;
        }
    }
    for (const Hint& h : row.hints)
        if (h.when.holds()) drag.alpha(h.indicator, show_hints ? 1.0f : 0.0f);
}

void scrub(Drag& drag, const ScrubArea& a, eng::Vec3 p) {
    if (!strictly_inside(drag.obj(a.area), p) || (a.armed && !(state().*a.armed))) return;
    if (alpha_of(drag.obj(a.watched)) > 0.1f) {
        if (!drag.playing(a.sound)) drag.play(a.sound);
        if (!a.emitter.empty() && !drag.emitting(a.emitter)) drag.emit(a.emitter);
        // Counted in frames, not seconds: a fully opaque sprite takes 113 frames.
        for (std::string_view d : a.dirt) drag.alpha(d, alpha_of(drag.obj(d)) - 0.008f);
        return;
    }
    if (drag.playing(a.sound)) drag.stop(a.sound);
    if (!a.emitter.empty() && drag.emitting(a.emitter)) drag.stop_emit(a.emitter);
    state().*a.clears = false;
    drag.hide(a.indicator);
    for (std::string_view d : a.dirt) drag.hide(d);
    call_scene_script(drag, script_of(kRepairCar), a.task);
}

void hit(Drag& drag, const HitArea& a, eng::Vec3 p) {
    if (!strictly_inside(drag.obj(a.area), p) || (a.armed && !(state().*a.armed))) return;
    for (HitArea::Step step : a.steps) {
        switch (step) {
            case HitArea::StopTweens:
                drag.world().tweens().stop(drag.self());
                break;
            case HitArea::RemoveDrag:
                drag.world().remove_behaviour(drag);
                break;
            case HitArea::HideIndicator:
                drag.hide(a.indicator);
                break;
            case HitArea::CountTake:
                drag.world().log().write(std::to_string(state().*a.taken));
                state().*a.taken += 1;
                break;
            case HitArea::CallTask:
                for (const TaskByCounts& t : a.tasks)
                    if (t.matches()) {
                        call_scene_script(drag, script_of(a.scene), t.task);
                        break;
                    }
                break;
        }
    }
}

}  // namespace

std::string_view Drag::next_area(const eng::SceneObject& tool, int scene_index) {
    // The first whitener area has no latch; it still waits for its turn by the one it clears.
    if (scene_index == kRepairCar)
        for (const ScrubArea& a : kScrubAreas)
            if (a.tool == tool.name && state().*(a.armed ? a.armed : a.clears)) return a.area;
    for (const HitArea& a : kHitAreas)
        if (a.scene == scene_index && a.tool == tool.name && (!a.armed || state().*a.armed)) return a.area;
    return {};
}

eng::Vec3 Drag::finger_world(const eng::Touch& touch) const {
    eng::Vec2 w = world().camera().screen_to_world(touch.screen);
    return {w.x, w.y, screenPoint.z};
}

void Drag::touch_down(const eng::Touch& touch) {
    pick_up(finger_world(touch));
    play("pick");
    for (const ToolRow& row : kPressRows)
        if (row.matches(world().scene_index(), self())) apply(*this, row, true);
    ActionDownEvent.fire();
}

void Drag::touch_held(const eng::Touch& touch) {
    eng::Vec3 p = follow(finger_world(touch));
    // Every rule of the tool runs each frame, in table order, even after one
    // has acted: finishing one mud area arms the next, which may fade at once.
    if (world().scene_index() == kRepairCar)
        for (const ScrubArea& a : kScrubAreas)
            if (a.tool == self().name) scrub(*this, a, p);
    for (const HitArea& a : kHitAreas)
        if (a.scene == world().scene_index() && a.tool == self().name) hit(*this, a, p);
    ActionMoveEvent.fire();
}

void Drag::touch_up(const eng::Touch&) {
    put_back();
    play("drop");
    for (const ToolRow& row : kReleaseRows)
        if (row.matches(world().scene_index(), self())) apply(*this, row, false);
    ActionUpEvent.fire();
}

}  // namespace game
