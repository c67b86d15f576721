// The tool drag: a hand tool (sponge, brush, spray bottle, scissors) or a large
// tyre follows the finger, and every frame it is held it is tested against its
// target areas. Scrubbing fades an area's dirt until it is clean; a hit area
// acts on the first frame the tool is inside it. Finished areas call their
// task in the scene script. On release the tool goes back to where it was
// picked up. Which tool it is comes from the carrier's name (and, for the
// tyres, their tag); the rules themselves are tables of the scene that uses
// the tool (ToolRules, in its scene folder), read through scene_drags().
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "game/core/game_manager.hpp"
#include "game/core/object_names.hpp"
#include "game/input/drag_support.hpp"

namespace game {

class Drag final : public DragBehaviour<Drag> {
public:
    std::string_view type_name() const override { return "Drag"; }
    void touch_down(const eng::Touch& touch) override;
    void touch_held(const eng::Touch& touch) override;
    void touch_up(const eng::Touch& touch) override;

    // The first target area the tool's rules would work now (its latch is
    // set, or it needs none), in table order; empty when none would: where the
    // idle hand shows the tool going.
    static std::string_view next_area(const eng::SceneObject& tool, int scene_index);
};

// The sounds every tool drag plays as it is picked up and put down.
inline constexpr std::string_view kPickSound = "pick", kDropSound = "drop";

// When a hint indicator is shown at a press (or hidden at a release).
struct When {
    using Latch = bool GameManager::*;
    enum class Kind { Always, IfSet, NoneSet } kind = Kind::Always;
    std::array<Latch, 5> latches{};

    static When always() { return {}; }
    static When if_set(Latch l) { return {Kind::IfSet, {l}}; }
    static When none_set(std::array<Latch, 5> ls) { return {Kind::NoneSet, ls}; }
    bool holds() const;
};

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

// A tool's press (or release): its steps, and the hints shown at a press and hidden at a release.
struct ToolRow {
    std::string_view tool;  // the carrier's name, or its tag where by_tag
    bool by_tag;
    std::vector<ToolStep> steps;
    std::vector<Hint> hints;

    bool matches(const eng::SceneObject& o) const { return by_tag ? o.tag == tool : o.name == tool; }
};

// An area cleaned by rubbing a tool over it.
struct ScrubArea {
    std::string_view tool, area;
    bool GameManager::*armed;   // none: the area can be rubbed whenever the tool is held
    bool GameManager::*clears;  // set false when the area is finished
    std::string_view watched;   // the area is finished once this sprite's alpha is 0.1 or less
    std::vector<std::string_view> dirt;
    std::string_view sound;
    std::string_view emitter;  // runs with the sound (the spray), or none
    std::string_view indicator;
    std::string_view task;  // of the scene script
};

inline constexpr int kAnyCount = -1;

// Which task a hit calls, by the nail counts at that moment; the first row that matches.
struct TaskByCounts {
    int nail_1 = kAnyCount, nail_2 = kAnyCount;
    std::string_view task;
    bool matches() const;
};

// An area that acts on the first frame the tool is inside it.
struct HitArea {
    enum Step { StopTweens, RemoveDrag, HideIndicator, CountTake, CallTask };
    std::string_view tool, area;
    bool GameManager::*armed;  // none: always armed
    std::vector<Step> steps;   // in order
    std::string_view indicator;
    std::int32_t GameManager::*taken;  // counted by CountTake
    std::vector<TaskByCounts> tasks;
};

// One scene's tool rules. Every scrub area and hit area of the held tool is
// worked each frame in table order.
struct ToolRules {
    std::span<const ToolRow> press, release;
    std::span<const ScrubArea> scrubs;
    std::span<const HitArea> hits;
};

// Every object the rules look up, the pick and drop sounds included.
void add_objects(ObjectNames& names, const ToolRules& rules);

}  // namespace game
