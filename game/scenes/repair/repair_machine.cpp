// The repair machine over the three damaged spots, and the welding of the three dents.
#include "game/core/game_manager.hpp"
#include "game/effects/effects.hpp"
#include "game/input/tool_drag.hpp"
#include "game/scenes/repair/repair_car.hpp"
#include "game/scenes/repair/repair_tables.hpp"

namespace game {

using namespace repair;

// The press number picks the spot: the second press makes count 2 and starts repair_damage(1). The
// button is disabled at once, so a further press can't advance count during a repair.
void RepairCar::btnMachine() {
    count += 1;
    disable("btnMachine");
    play("machineSound");
    hide("indication7");
    // The shake runs until the fade of its spot stops the machine's tweens.
    shake("machine").x(0.01f).y(0.01f).time(0.25f).ease(Easing::Linear).loop();
    if (count >= 1 && count <= 3) begin(kRepairDamage.op(count - 1));
}

Routine RepairCar::repair_damage(int index) {
    const DamageSpot& spot = kDamageSpots[index];
    co_await wait(kFadeInterval);
    while (fade_step(spot.mark, kDamageFadeStep)) co_await wait(kFadeInterval);
    stop("machineSound");
    // Ends the endless shake before the motions below start; stopping tweens later would also stop
    // a motion of the machine.
    stop_tweens("machine");
    hide(spot.mark);
    co_await wait(kFadeSettle);

    if (spot.last) finalCelebrations();
    for (const Motion& m : spot.motions) {
        if (m.object.empty()) continue;
        start_motion(m);
        // A wait_after of 0 lets the next motion start together with this one.
        if (m.wait_after > 0) co_await wait(m.wait_after);
    }

    if (spot.last) {
        enable("handle");
        show("indWeld1");
    } else {
        show("indication7");
        // Enabled only after the motions and their waits, so the next press finds this spot
        // finished.
        enable("btnMachine");
    }
}

// Presses 1 and 2 weld dents 0 and 1; the third dent has its own button, handle2.
void RepairCar::handle() {
    weldCounter += 1;
    if (weldCounter == 1) {
        disable("handle");
        hide("indWeld1");
        begin(kRemoveDent.op(0));
    }
    if (weldCounter == 2) {
        disable("handle");
        hide("indWeld2");
        begin(kRemoveDent.op(1));
    }
}

void RepairCar::handle2() {
    disable("handle2");
    hide("indWeld3");
    begin(kRemoveDent.op(2));
}

Routine RepairCar::remove_dent(int index) {
    const Dent& dent = kDents[index];
    for (const Motion& m : dent.approach) {
        if (m.object.empty()) continue;
        start_motion(m);
        co_await wait(m.wait_after);
    }

    // The weld: sparks and sound while the dent fades.
    emit(dent.sparks);
    play("weldingSound");
    co_await wait(kFadeInterval);
    while (fade_step(dent.mark, kDentFadeStep)) co_await wait(kFadeInterval);
    stop("weldingSound");
    stop_emit(dent.sparks);
    hide(dent.mark);
    co_await wait(kFadeSettle);

    // An empty next_button marks the last dent, which leads on to the stains instead of another
    // weld.
    const bool last = dent.next_button.empty();
    if (last) finalCelebrations();
    for (const Motion& m : dent.after) {
        if (m.object.empty()) continue;
        start_motion(m);
        co_await wait(m.wait_after);
    }

    if (!last) {
        enable(dent.next_button);
        show(dent.next_hint);
        co_return;
    }
    // The spray bottle comes in for the stains, draggable while it still slides.
    move("sprayBottle").x(4.14f).time(1).ease(Easing::Linear);
    add_behaviour<ScaleBtnEffect>("sprayBottle");
    add_behaviour<Drag>("sprayBottle");
    // Opens the first stain area. No wait lies between adding the drag and this line, so the
    // bottle can't be used before the latch is set.
    GameManager::Instance()->stain1 = true;
}

}  // namespace game
