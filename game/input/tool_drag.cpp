/*
 * Turns touches on a tool into effects through the rule tables of the scene being played. A press
 * records the grip and runs the press rows; each held frame moves the tool and tests its new
 * position against its scrub and hit areas; the lift puts it back and runs the release rows.
 * Progress lives in latches and counters of the GameManager instance, which must exist before a
 * rule is evaluated. Finished scrubs and hits with a matching task call the scene's script, and
 * next_area() reads the same latches to tell where the tool is useful.
 */
#include "game/input/tool_drag.hpp"

#include <string>

#include "game/core/scene_table.hpp"
#include "game/input/scene_drags.hpp"

namespace game {
namespace {

GameManager& state() {
    return *GameManager::Instance();
}

void apply(Script& drag, const ToolRow& row, bool show_hints) {
    eng::World& w = drag.world();
    eng::SceneObject& tool = drag.self();
    for (const ToolStep& s : row.steps) {
        switch (s.kind) {
            case ToolStep::PauseTweens:
                w.pause_tweens(tool);
                break;
            case ToolStep::ResumeTweens:
                w.resume_tweens(tool);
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
    // Conditions are read at this moment, so a hint whose condition no longer holds at the release
    // is left as it is, not hidden.
    for (const Hint& h : row.hints)
        if (h.when.holds()) drag.alpha(h.indicator, show_hints ? 1.0f : 0.0f);
}

void apply_rows(Drag& drag, std::span<const ToolRow> rows, bool show_hints) {
    // Every matching row is applied, so a tool can have one row by name and another by tag.
    for (const ToolRow& row : rows)
        if (row.matches(drag.self())) apply(drag, row, show_hints);
}

std::string_view scene_script(const Script& drag) {
    // The scene index is used directly as the position in kScenes, so the table's order has to
    // agree with it.
    return kScenes[drag.world().scene_index()].script;
}

// One frame of rubbing. While the watched sprite is above 0.1 alpha the sound and emitter are kept
// running and the dirt fades a little; the first frame that finds it at or below 0.1 finishes the
// area instead.
void scrub(Drag& drag, const ScrubArea& a, eng::Vec3 p) {
    if (!strictly_inside(drag.obj(a.area), p) || (a.armed && !(state().*a.armed))) return;
    if (drag.obj(a.watched).drawn_alpha() > 0.1f) {
        // Started only when not already playing, since this runs every held frame and would
        // otherwise restart the sound each time.
        if (!drag.playing(a.sound)) drag.play(a.sound);
        if (!a.emitter.empty() && !drag.emitting(a.emitter)) drag.emit(a.emitter);
        // Counted in frames, not seconds: a fully opaque sprite takes 113 frames.
        for (std::string_view d : a.dirt) drag.alpha(d, drag.obj(d).drawn_alpha() - 0.008f);
        return;
    }
    if (drag.playing(a.sound)) drag.stop(a.sound);
    if (!a.emitter.empty() && drag.emitting(a.emitter)) drag.stop_emit(a.emitter);
    state().*a.clears = false;
    drag.hide(a.indicator);
    // Hiding removes the last faint tenth of the dirt, and any other dirt sprite that had not
    // faded as far as the watched one.
    for (std::string_view d : a.dirt) drag.hide(d);
    // The task comes last, after the latch is cleared and the sprites are hidden, so whatever it
    // sets or shows is not undone here.
    call_scene_script(drag, scene_script(drag), a.task);
}

void hit(Drag& drag, const HitArea& a, eng::Vec3 p) {
    if (!strictly_inside(drag.obj(a.area), p) || (a.armed && !(state().*a.armed))) return;
    // The order of the steps matters: with CountTake before CallTask, the task is chosen by the
    // counts after this take.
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
                // Logs the count before this take: the first take from 0 logs 0 and leaves 1.
                drag.world().log().write(std::to_string(state().*a.taken));
                state().*a.taken += 1;
                break;
            case HitArea::CallTask:
                // Only the first matching row is called, so rows with exact counts belong before
                // those with kAnyCount.
                for (const TaskByCounts& t : a.tasks)
                    if (t.matches()) {
                        call_scene_script(drag, scene_script(drag), t.task);
                        break;
                    }
                break;
        }
    }
}

// The finger on both axes, at the depth of screenPoint.
eng::Vec3 finger(const Drag& drag, const eng::Touch& touch) {
    return {touch.world.x, touch.world.y, drag.screenPoint.z};
}

const ToolRules* rules_here(const Drag& drag) {
    return scene_drags(drag.world().scene_index()).tools;
}

}  // namespace

// Uses the same latches as scrub() and hit() but not the tool's position, and looks at scrub areas
// before hit areas, as touch_held() does.
std::string_view Drag::next_area(const eng::SceneObject& tool, int scene_index) {
    const ToolRules* rules = scene_drags(scene_index).tools;
    if (!rules) return {};
    // The first whitener area has no latch; it still waits for its turn by the one it clears.
    for (const ScrubArea& a : rules->scrubs)
        if (a.tool == tool.name && state().*(a.armed ? a.armed : a.clears)) return a.area;
    for (const HitArea& a : rules->hits)
        if (a.tool == tool.name && (!a.armed || state().*a.armed)) return a.area;
    return {};
}

bool When::holds() const {
    if (kind == Kind::Always) return true;
    // One set latch decides: true for IfSet, false for NoneSet. If none is set the answers are the
    // reverse. Unused places in the array are null and skipped.
    for (Latch l : latches)
        if (l && state().*l) return kind == Kind::IfSet;
    return kind == Kind::NoneSet;
}

bool TaskByCounts::matches() const {
    return (nail_1 == kAnyCount || state().nail_1 == nail_1) &&
           (nail_2 == kAnyCount || state().nail_2 == nail_2);
}

void add_objects(ObjectNames& names, const ToolRules& rules) {
    names.add(kPickSound).add(kDropSound);
    for (auto rows : {rules.press, rules.release})
        for (const ToolRow& row : rows) {
            // A row by tag holds a tag in tool, not an object's name, so it is not added to the
            // names to look up.
            if (!row.by_tag) names.add(row.tool);
            for (const ToolStep& s : row.steps) names.add(s.name);
            for (const Hint& h : row.hints) names.add(h.indicator);
        }
    for (const ScrubArea& a : rules.scrubs) {
        names.add(a.tool).add(a.area).add(a.watched).add(a.sound).add(a.emitter).add(a.indicator);
        names.add(a.dirt);
    }
    for (const HitArea& a : rules.hits) names.add(a.tool).add(a.area).add(a.indicator);
}

void add_objects(ObjectNames& names, const SceneDrags& drags) {
    if (drags.tools) add_objects(names, *drags.tools);
    add_objects(names, drags.pipes);
}

void Drag::touch_down(const eng::Touch& touch) {
    // Taken before the press rows run, so the offset and return place come from where the tool
    // stood when touched.
    pick_up(finger(*this, touch));
    play(kPickSound);
    if (const ToolRules* rules = rules_here(*this)) apply_rows(*this, rules->press, true);
    ActionDownEvent.fire();
}

void Drag::touch_held(const eng::Touch& touch) {
    eng::Vec3 p = follow(finger(*this, touch));
    // Every rule of the tool runs each frame, in table order, even after one
    // has acted: finishing one mud area arms the next, which may fade at once.
    if (const ToolRules* rules = rules_here(*this)) {
        // All rules test the same p, the position the tool was just moved to, and scrub areas run
        // before hit areas, so a hit sees latches a scrub changed in this frame.
        for (const ScrubArea& a : rules->scrubs)
            if (a.tool == self().name) scrub(*this, a, p);
        for (const HitArea& a : rules->hits)
            if (a.tool == self().name) hit(*this, a, p);
    }
    ActionMoveEvent.fire();
}

void Drag::touch_up(const eng::Touch&) {
    // The tool is back in its place before the release rows and the subscribers of ActionUpEvent
    // run.
    put_back();
    play(kDropSound);
    if (const ToolRules* rules = rules_here(*this)) apply_rows(*this, rules->release, false);
    ActionUpEvent.fire();
}

}  // namespace game
