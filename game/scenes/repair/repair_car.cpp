/*
 * Runs the opening, washing, whitening, stain and closing steps of the repair scene, and holds the
 * helpers that its machine and nail tasks share. Control passes to and fro between these steps and
 * the drag rules: a step slides a tool in, adds its drag and sets a latch in GameManager, and the
 * drag calls the next step by its name in the operation table. start has to run first, because it
 * resets those latches and the press counters. Waits in the routines follow the tween times, so
 * the two must be changed together.
 */
#include "game/scenes/repair/repair_car.hpp"

#include "game/core/game_manager.hpp"
#include "game/core/patterns.hpp"
#include "game/core/scene_table.hpp"
#include "game/effects/effects.hpp"
#include "game/input/pipe_drag.hpp"
#include "game/input/tool_drag.hpp"
#include "game/scenes/repair/repair_tables.hpp"

namespace game {
namespace {

using namespace repair;

// The two callbacks chain the opening: arrival plays the message's sound, and the exit calls
// showPipe, which begins the washing.
const MessageDialogue kDialogue = {
    .in_y = 0.4f,
    .in_time = 2,
    .in_easing = Easing::OutElastic,
    .on_arrival = &RepairCar::playMsgSound1,
    .out_y = -4.5f,
    .out_time = 2,
    .out_delay = 3,
    .out_easing = Easing::InElastic,
    .on_exit = &RepairCar::showPipe,
};

// Where the tools are worked with, and where they go when their task is done.
constexpr float kPipeInX = -2.18f;
constexpr float kSpongeInX = 2.952633f;
constexpr float kBrushInX = 3.631211f;
constexpr float kToolOutX = 5.97f;
constexpr float kMachineFirstSpotY = -2.609998f;
constexpr float kSprayOutX = 5.59f;
// A local x, unlike the other places here, because showScissor moves with local().
constexpr float kScissorsInX = 3.47f;

// The objects the operations below (and the patterns they use) look up
// besides those of the tables (repair_tables.hpp and the drags' rules).
constexpr std::string_view kOwnObjects[] = {
    "msgDialouge",  "msgSound1",    "waterParticles", "waterSound", "btnMachine",
    "machineSound", "weldingSound", "airPump",        "pumpLiver",  "airSound",
    "nextButton",   "stars",        "stars1",         "stars2",     "finalSound",
};

void add_motions(ObjectNames& names, std::span<const Motion> motions) {
    for (const Motion& m : motions) names.add(m.object);
}

GameManager& state() {
    return *GameManager::Instance();
}

}  // namespace

// Built once, on the first call, from the same tables the tasks run on, so a new row brings its
// objects along. A name written straight into an operation has to be in one of these sources too.
std::span<const std::string_view> RepairCar::required_objects() const {
    static const ObjectNames names = [] {
        ObjectNames n;
        n.add(kOwnObjects).add(kHints);
        add_objects(n, drags());
        for (const MudStep& m : kMudSteps) n.add(m.hint);
        for (const DamageSpot& d : kDamageSpots) {
            n.add(d.mark);
            add_motions(n, d.motions);
        }
        for (const Dent& d : kDents) {
            n.add(d.mark).add(d.sparks).add(d.next_button).add(d.next_hint);
            add_motions(n, d.approach);
            add_motions(n, d.after);
        }
        for (const NailStep& step : kNailCycle) n.add(step.nail).add(step.holder);
        for (const Tyre& t : kTyres) n.add(t.meter).add(t.counter).add(t.flat);
        return n;
    }();
    return names.names();
}

const eng::OperationTable& RepairCar::operations() const {
    static const eng::OperationTable table = [] {
        eng::OperationTable t = {
            eng::op("playMsgSound1", &RepairCar::playMsgSound1),
            eng::op("showPipe", &RepairCar::showPipe),
            eng::op("applyPipeDrag", &RepairCar::applyPipeDrag),
            eng::op("waterPipe", &RepairCar::waterPipe),
            eng::op("pipeAction", &RepairCar::pipeAction),
            eng::op("mud4", &RepairCar::mud4),
            eng::op("showBrush", &RepairCar::showBrush),
            eng::op("whitener1", &RepairCar::whitener1),
            eng::op("whitener2", &RepairCar::whitener2),
            eng::op("stain1", &RepairCar::stain1),
            eng::op("stain2", &RepairCar::stain2),
            eng::op("btnMachine", &RepairCar::btnMachine),
            eng::op("handle", &RepairCar::handle),
            eng::op("handle2", &RepairCar::handle2),
            eng::op("showScissor", &RepairCar::showScissor),
            eng::op("applyScissorDrag", &RepairCar::applyScissorDrag),
            eng::op("pumpLiver", &RepairCar::pumpLiver),
            eng::op("finalCelebrations", &RepairCar::finalCelebrations),
            eng::op("finalCelebrations2", &RepairCar::finalCelebrations2),
            eng::op("shownextButton", &RepairCar::shownextButton),
            eng::op("nextButton", &RepairCar::nextButton),
            eng::op("next", &RepairCar::next),
        };
        // The twins' names (mud1, repairDamage1, ...) come from their tables. mud4 has its own
        // entry above because it ends the washing instead of unlocking another area.
        kMudDone.add_to(t);
        kRepairDamage.add_to(t);
        kRemoveDent.add_to(t);
        kNailSteps.add_to(t);
        kNailStepActions.add_to(t);
        kAirTyres.add_to(t);
        return t;
    }();
    return table;
}

void RepairCar::start() {
    GameManager& gm = state();
    pumpCounter = 0;
    weldCounter = 0;
    // nails and nails2 open the two areas where the scissors take nails, and nail1 opens the
    // plate. Only the first area is open at the start.
    gm.nails = true;
    gm.nails2 = false;
    gm.nail1 = gm.nail2 = gm.nail3 = gm.nail4 = false;
    // These count the takes at each nail area, and the hit rules pick the task by them: 1 and 0 at
    // the plate call nail1, 2 and 0 call nail2. Counts left from an earlier visit would pick the
    // wrong row.
    gm.nail_1 = 0;
    gm.nail_2 = 0;
    // From here on only one finger acts, in this scene and every later one.
    multi_touch(false);
    hide_next_button(*this);
    count = 0;
    gm.mud1 = gm.mud2 = gm.mud3 = gm.mud4 = false;
    gm.whitener1 = gm.whitener2 = false;
    gm.stain1 = gm.stain2 = false;
    for (std::string_view hint : kHints) hide(hint);
    gm.pipeCheck2 = true;
    disable("btnMachine");
    disable("handle");
    disable("handle2");
    disable("pumpLiver");
    // Scale 0 keeps the meters unseen until air_tyre scales the one of its row to 1 for the
    // pumping.
    set_scale("airMeter", 0, 0, 0);
    set_scale("airMeter2", 0, 0, 0);
    begin_message_dialogue(*this, kDialogue);
}

void RepairCar::playMsgSound1() {
    play("msgSound1");
}

// --- washing ---------------------------------------------------------------

void RepairCar::showPipe() {
    // The drag is added only on arrival, so the pipe can't be pressed while it slides in.
    move("pipe").x(kPipeInX).time(1).ease(Easing::Linear).then(&RepairCar::applyPipeDrag);
}

void RepairCar::applyPipeDrag() {
    add_behaviour<Drag1>("pipe");
    add_behaviour<ScaleBtnEffect>("pipe");
}

void RepairCar::waterPipe() {
    begin(&RepairCar::pipeAction);
}

// Started by waterPipe, which the pipe's drag calls by name. The sponge is ready 7 s after the
// press: 4 s of water, two pauses of 1 s and a slide of 1 s.
Routine RepairCar::pipeAction() {
    emit("waterParticles");
    play("waterSound");
    co_await wait(4);

    stop_emit("waterParticles");
    stop("waterSound");
    co_await wait(1);

    destroy("pipe");
    co_await wait(1);

    move("sponch").x(kSpongeInX).time(1).ease(Easing::Linear);
    co_await wait(1);

    show("indication1");
    add_behaviour<Drag>("sponch");
    add_behaviour<ScaleBtnEffect>("sponch");
    state().mud1 = true;
}

// The row of the finished area names the latch and hint of the one to work next. The finished
// area's own latch is cleared by the drag rules.
void RepairCar::unlock_mud(int area) {
    const MudStep& step = kMudSteps[area];
    state().*step.next_latch = true;
    show(step.hint);
}

void RepairCar::mud4() {
    finalCelebrations();
    // The drag comes off before showBrush slides the sponge away, so a finger still on it doesn't
    // pull against the tween.
    remove_behaviour<Drag>("sponch");
    destroy("rectMud2");
    begin(&RepairCar::showBrush);
}

// --- whitening -------------------------------------------------------------

Routine RepairCar::showBrush() {
    move("sponch").x(kToolOutX).time(1).ease(Easing::Linear);
    hide_when_gone("sponch", 1);
    // Counted from the start of the sponge's slide, so the brush sets out 1 s after the sponge has
    // gone.
    co_await wait(2);

    move("brush").x(kBrushInX).time(1).ease(Easing::Linear);
    co_await wait(1);

    add_behaviour<Drag>("brush");
    add_behaviour<ScaleBtnEffect>("brush");
    // The first brush area has no latch in its scrub row; this flag only governs its hint,
    // indication5.
    state().whitener1 = true;
}

void RepairCar::whitener1() {
    state().whitener2 = true;
    show("indication6");
}

void RepairCar::whitener2() {
    finalCelebrations();
    remove_behaviour<Drag>("brush");
    move("brush").x(kToolOutX).time(1).ease(Easing::Linear);
    hide_when_gone("brush", 1);
    // The delay lets the brush leave first, so the machine arrives after 2 s.
    move("machine").y(kMachineFirstSpotY).time(1).delay(1).ease(Easing::Linear);
    show("indication7");
    // At once, before the machine has arrived: an early press starts the repair.
    enable("btnMachine");
}

// --- stains ----------------------------------------------------------------

void RepairCar::stain1() {
    // No hint is shown here; the press rule shows indication9 when the bottle is next picked up.
    state().stain2 = true;
}

void RepairCar::stain2() {
    finalCelebrations();
    remove_behaviour<Drag>("sprayBottle");
    move("sprayBottle").x(kSprayOutX).time(1).ease(Easing::Linear).then(&RepairCar::showScissor);
    hide_when_gone("sprayBottle", 1);
}

// --- scissors --------------------------------------------------------------

void RepairCar::showScissor() {
    move("sizor").x(kScissorsInX).time(1).ease(Easing::Linear).local().then(&RepairCar::applyScissorDrag);
}

// No latch is set, since start has already opened the first nail area.
void RepairCar::applyScissorDrag() {
    add_behaviour<ScaleBtnEffect>("sizor");
    add_behaviour<Drag>("sizor");
}

// --- the end of the scene --------------------------------------------------

void RepairCar::finalCelebrations() {
    celebrate(*this);
}

void RepairCar::finalCelebrations2() {
    // Used after the last tyre: the next button is handed to the celebration as its follow-up.
    celebrate(*this, &RepairCar::shownextButton);
}

void RepairCar::shownextButton() {
    show_next_button(*this);
}

void RepairCar::nextButton() {
    load(kDiagnosticTest);
}

void RepairCar::next() {
    load(kDiagnosticTest);
}

// --- shared steps ----------------------------------------------------------

void RepairCar::hide_when_gone(std::string_view object, double after) {
    world().start_routine(*this, "outOfSight", out_of_sight(object, after));
}

// The routine keeps only a view of the name across the wait, so callers must pass a literal or a
// table's string, not a temporary.
Routine RepairCar::out_of_sight(std::string_view object, double after) {
    co_await wait(after);
    put_out_of_sight(object);
}

// Scaled to 0 rather than destroyed, because the plate leaves this way and nail_step_action later
// scales it back to 1.
void RepairCar::put_out_of_sight(std::string_view object) {
    stop_tweens(object);  // a pulse of its own would bring it back
    set_scale(object, 0, 0, 0);
}

// Only the sprite is read: the marks are sprites, and a mark drawn any other
// way counts as gone, so that its fade ends at once instead of never.
bool RepairCar::fade_step(std::string_view mark, float step) {
    eng::SceneObject& o = obj(mark);
    float a = o.sprite ? o.sprite->alpha : 0;
    alpha(mark, a - step);
    // With alpha 0.5 and step 0.25, the first call writes 0.25 and returns true, the second writes
    // 0 and returns false. The callers then hide the mark, which may still be faintly visible. The
    // step must be above 0 or their loops would not end.
    return a - step > 0.1f;
}

// Starts the motion without waiting; the caller waits for wait_after and skips rows with an empty
// object. For a rotation a is the z angle and leaves is ignored; otherwise a is the target x, and
// b the target y unless it is NaN, which leaves y alone.
void RepairCar::start_motion(const Motion& m) {
    if (m.kind == Motion::Rotate) {
        rotate(m.object).z(m.a).time(m.time).ease(Easing::Linear);
        return;
    }
    {
        TweenBuilder t = move(m.object);
        t.x(m.a).time(m.time).ease(Easing::Linear);
        if (!std::isnan(m.b)) t.y(m.b);
    }
    if (m.leaves) hide_when_gone(m.object, m.time);
}

}  // namespace game
