// The scissors take four nails out of the tyres and put them on the plate; then
// the air pump fills the two flat tyres.
#include "game/core/game_manager.hpp"
#include "game/input/tool_drag.hpp"
#include "game/scenes/repair/repair_car.hpp"
#include "game/scenes/repair/repair_tables.hpp"

namespace game {

using namespace repair;

namespace {

void set_latches(const Latches& latches) {
    GameManager& gm = *GameManager::Instance();
    for (const Latch& l : latches)
        if (l.field) gm.*l.field = l.value;
}

// The nail keeps its place on screen as it changes hands, and is drawn above the car.
void hand_over(Script& s, std::string_view nail, std::string_view holder) {
    s.order(nail, 7);
    s.parent_to(nail, holder);
    s.set_scale(nail, 1, 1, 0);
}

}  // namespace

// --- the nail cycle: take, put, take, put, ... -------------------------------

// The drag has let go of the scissors on a tyre or on the plate: they snap to
// the nail or to the plate, then the step's routine of the same number goes on.
void RepairCar::nail_step(int index) {
    const NailStep& step = kNailCycle[index];
    TweenBuilder t = move("sizor");
    t.x(step.snap_x).y(step.snap_y).time(0.25f).ease(Easing::Linear).then(kNailStepActions.op(index));
    if (step.snap_local) t.local();
}

Routine RepairCar::nail_step_action(int index) {
    const NailStep& step = kNailCycle[index];
    co_await wait(0.1);

    image("sizor", step.image);
    hand_over(*this, step.nail, step.holder);
    co_await wait(0.25);

    move("sizor").x(step.sizor_x).y(step.sizor_y).time(step.time).ease(Easing::Linear);
    move("plate").x(step.plate_x).time(step.time).ease(Easing::Linear);
    if (step.holder == "plate")
        hide_when_gone("plate", step.time);  // it leaves with the nail
    else
        set_scale("plate", 1, 1, 0);  // it comes back with the nails put so far
    if (step.celebrate) finalCelebrations();
    co_await wait(step.time);

    set_latches(step.latches);
    if (!step.last) {
        resume_tweens("sizor");
        add_behaviour<Drag>("sizor");
        co_return;
    }
    // The scissors retire where they went; the air pump comes for the tyres.
    put_out_of_sight("sizor");
    move("airPump").x(kAirPumpInX).time(1).ease(Easing::Linear);
    co_await wait(1);
    enable("pumpLiver");
    show("indication11");
}

// --- pumping the tyres -----------------------------------------------------

void RepairCar::pumpLiver() {
    pumpCounter += 1;
    obj("pumpLiver").rotation = {0, 0, kLeverPressed};
    disable("pumpLiver");
    hide("indication11");
    hide("indication12");
    if (pumpCounter >= 1 && pumpCounter <= 2) begin(kAirTyres.op(pumpCounter - 1));
}

Routine RepairCar::air_tyre(int index) {
    const Tyre& tyre = kTyres[index];
    set_scale(tyre.meter, 1, 1, 0);
    animate(tyre.counter);
    play("airSound");
    co_await wait(kPumping);

    stop_animate(tyre.counter);
    obj("pumpLiver").rotation = {0, 0, 0};
    stop("airSound");
    destroy(tyre.flat);
    co_await wait(1);

    set_scale(tyre.meter, 0, 0, 0);
    move("airPump").x(tyre.pump_x).time(2).ease(Easing::Linear);
    if (tyre.last) {
        finalCelebrations2();
        hide_when_gone("airPump", 2);
    }
    co_await wait(2);

    if (!tyre.last) {
        enable("pumpLiver");
        show("indication12");
    }
}

}  // namespace game
