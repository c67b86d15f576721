// The scissors take four nails out of the tyres and put them on the plate; then
// the air pump fills the two flat tyres.
#include "game/core/GameManager.hpp"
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

// --- taking a nail ---------------------------------------------------------

void RepairCar::sizor1() {
    take_nail(0);
}
void RepairCar::sizor2() {
    take_nail(1);
}
void RepairCar::sizor3() {
    take_nail(2);
}
void RepairCar::sizor4() {
    take_nail(3);
}

void RepairCar::take_nail(int index) {
    static const eng::OpRef kActions[] = {&RepairCar::sizor1_action, &RepairCar::sizor2_action,
                                          &RepairCar::sizor3_action, &RepairCar::sizor4_action};
    const NailTake& take = kTakes[index];
    Tween t = move("sizor");
    t.x(take.x).y(take.y).time(0.25f).ease(Easing::Linear).then(kActions[index]);
    if (take.local) t.local();
}

Routine RepairCar::sizor1_action() {
    return take_nail_action(0);
}
Routine RepairCar::sizor2_action() {
    return take_nail_action(1);
}
Routine RepairCar::sizor3_action() {
    return take_nail_action(2);
}
Routine RepairCar::sizor4_action() {
    return take_nail_action(3);
}

Routine RepairCar::take_nail_action(int index) {
    const NailTake& take = kTakes[index];
    co_await wait(0.1);

    image("sizor", "01 2");
    hand_over(*this, take.nail, "sizor");
    co_await wait(0.25);

    move("sizor").x(take.carry_x).y(take.carry_y).time(0.25f).ease(Easing::Linear);
    move("plate").x(kPlateInX).time(0.25f).ease(Easing::Linear);
    co_await wait(0.25);

    set_latches(take.latches);
    resume_tweens("sizor");
    add_behaviour<Drag>("sizor");
}

// --- putting it on the plate -----------------------------------------------

void RepairCar::nail1() {
    put_nail(0);
}
void RepairCar::nail2() {
    put_nail(1);
}
void RepairCar::nail3() {
    put_nail(2);
}
void RepairCar::nail4() {
    put_nail(3);
}

void RepairCar::put_nail(int index) {
    static const eng::OpRef kActions[] = {&RepairCar::nail1_action, &RepairCar::nail2_action,
                                          &RepairCar::nail3_action, &RepairCar::nail4_action};
    move("sizor").x(kPutX).y(kPutY).time(0.25f).ease(Easing::Linear).local().then(kActions[index]);
}

Routine RepairCar::nail1_action() {
    return put_nail_action(0);
}
Routine RepairCar::nail2_action() {
    return put_nail_action(1);
}
Routine RepairCar::nail3_action() {
    return put_nail_action(2);
}
Routine RepairCar::nail4_action() {
    return put_nail_action(3);
}

Routine RepairCar::put_nail_action(int index) {
    const NailPut& put = kPuts[index];
    co_await wait(0.1);

    image("sizor", "04 2");
    hand_over(*this, put.nail, "plate");
    co_await wait(0.25);

    move("sizor").x(put.leave_x).y(kLeaveY).time(1).ease(Easing::Linear);
    move("plate").x(kPlateOutX).time(1).ease(Easing::Linear);
    if (put.celebrate) finalCelebrations();
    co_await wait(1);

    set_latches(put.latches);
    if (!put.last) {
        resume_tweens("sizor");
        add_behaviour<Drag>("sizor");
        co_return;
    }
    // The scissors retire where they are; the air pump comes for the tyres.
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
    if (pumpCounter == 1) begin(&RepairCar::airTyre1);
    if (pumpCounter == 2) begin(&RepairCar::airTyre2);
}

Routine RepairCar::airTyre1() {
    return air_tyre(0);
}
Routine RepairCar::airTyre2() {
    return air_tyre(1);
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
    if (tyre.last) finalCelebrations2();
    co_await wait(2);

    if (!tyre.last) {
        enable("pumpLiver");
        show("indication12");
    }
}

}  // namespace game
