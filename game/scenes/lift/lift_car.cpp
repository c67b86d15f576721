/*
 * Runs as a chain in which each step starts the next. start() sends the message board through
 * kDialogue, whose exit calls showTruck(), and the truck's arrival calls moveLifter(). The chain
 * then waits for lifterButton(), which begins the liftCar() routine; that ends in the celebration,
 * whose callback brings the next button.
 */
#include "game/scenes/lift/lift_car.hpp"

#include "game/core/patterns.hpp"
#include "game/core/scene_table.hpp"

namespace game {
namespace {

const MessageDialogue kDialogue = {
    .in_y = 1.29f,
    .in_time = 1.5f,
    .in_easing = Easing::OutBack,
    .on_arrival = &LiftCar::playMsgSound,
    .out_y = 4.39f,
    .out_time = 1.5f,
    .out_delay = 7.5f,
    .out_easing = Easing::InElastic,
    .on_exit = &LiftCar::showTruck,
};

// Every object the operations below (and the patterns they use) look up.
constexpr std::string_view kObjects[] = {
    "msgDialouge", "msgSound",   "truckSound", "truck", "tyre1",  "tyre2",  "lifter",
    "car",         "indication", "nextButton", "stars", "stars1", "stars2", "finalSound",
};

}  // namespace

std::span<const std::string_view> LiftCar::required_objects() const {
    return kObjects;
}

const eng::OperationTable& LiftCar::operations() const {
    static const eng::OperationTable table = {
        eng::op("playMsgSound", &LiftCar::playMsgSound),
        eng::op("showTruck", &LiftCar::showTruck),
        eng::op("moveLifter", &LiftCar::moveLifter),
        eng::op("lifterButton", &LiftCar::lifterButton),
        eng::op("liftCar", &LiftCar::liftCar),
        eng::op("finalCelebrations", &LiftCar::finalCelebrations),
        eng::op("shownextButton", &LiftCar::shownextButton),
        eng::op("nextButton", &LiftCar::nextButton),
        eng::op("next", &LiftCar::next),
    };
    return table;
}

void LiftCar::start() {
    hide_next_button(*this);
    hide_hints(*this, {"indication"});
    begin_message_dialogue(*this, kDialogue);
}

void LiftCar::playMsgSound() {
    play("msgSound");
}

void LiftCar::showTruck() {
    play("truckSound");
    move("truck").x(1.548f).time(4).ease(Easing::Linear).then(&LiftCar::moveLifter);
    // The wheel turns loop, so they would go on after the truck's 4 s drive; moveLifter() stops
    // them on arrival.
    rotate("tyre1").z(1500).time(10).ease(Easing::Linear).loop();
    rotate("tyre2").z(1500).time(10).ease(Easing::Linear).loop();
}

// Leaves the arm still: it only halts the wheels and shows the hint for the lifter button.
void LiftCar::moveLifter() {
    stop_tweens("tyre1");
    stop_tweens("tyre2");
    show("indication");
}

void LiftCar::lifterButton() {
    hide("indication");
    rotate("lifter").z(35).time(2).ease(Easing::Linear);
    begin(&LiftCar::liftCar);
}

Routine LiftCar::liftCar() {
    // Matches the 2 s swing to 35 that lifterButton() starts just before this routine; change both
    // times together, or the next turn meets an arm still moving.
    co_await wait(2);

    // Arm and car turn for the same 2 s, so both have settled when the car is parented.
    rotate("lifter").z(25).time(2).ease(Easing::Linear);
    rotate("car").z(20.7162f).time(2).ease(Easing::Linear);
    co_await wait(2);

    // From now on the car rides with the arm, without a jump.
    parent_to("car", "lifter");
    co_await wait(0.2);

    move("truck").x(11.52f).time(5).ease(Easing::Linear);
    rotate("tyre1").z(-1500).time(10).ease(Easing::Linear).loop();
    rotate("tyre2").z(-1500).time(10).ease(Easing::Linear).loop();
    // The celebration starts 3 s into the truck's 5 s drive, while it is still leaving.
    co_await wait(3);

    finalCelebrations();
}

void LiftCar::finalCelebrations() {
    celebrate(*this, &LiftCar::shownextButton);
}

void LiftCar::shownextButton() {
    stop("truckSound");
    show_next_button(*this);
}

void LiftCar::nextButton() {
    load(kRepairCar);
}

void LiftCar::next() {
    load(kRepairCar);
}

}  // namespace game
