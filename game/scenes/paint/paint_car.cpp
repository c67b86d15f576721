#include "game/scenes/paint/paint_car.hpp"

#include <array>
#include <utility>
#include <vector>

#include "game/core/chosen_look.hpp"
#include "game/core/game_manager.hpp"
#include "game/core/operation_family.hpp"
#include "game/core/patterns.hpp"
#include "game/core/scene_table.hpp"
#include "game/effects/effects.hpp"
#include "game/input/pipe_drag.hpp"
#include "game/scenes/paint/nozzle_follow.hpp"

namespace game {
namespace {

// One paint: its button and handler, its game-state flag, the emitter that
// sprays it, the method that finishes it and the car picture it leaves. The
// rows are in the order in which a press on the pipe looks for the chosen paint.
struct ColourRow {
    std::string_view button;  // the object and its handler share the name
    bool GameManager::*flag;
    std::string_view emitter;
    std::string_view finish;
    std::string_view car_image;
};

constexpr std::array<ColourRow, PaintCar::kColourCount> kColours = {{
    {"btnRed", &GameManager::red, "red_paint", "carRedAction", "color02_car"},
    {"btnGreen", &GameManager::green, "green_paint", "carGreenAction", "color01_car"},
    {"btnSkyBlue", &GameManager::skyBlue, "skyBlue_paint", "carSkyBlueAction", "color03_car"},
    {"btnBlack", &GameManager::black, "black_paint", "carBlackAction", "color08_car"},
    {"btnBlue", &GameManager::blue, "blue_paint", "carBlueAction", "color09_car"},
    {"btnPink", &GameManager::pink, "pink_paint", "carPinkAction", "color07"},
    {"btnBrown", &GameManager::brown, "brown_paint", "carBrownAction", "color05"},
}};

// The charging-time keys and the picture each shows once chosen. The time is
// only a look: every key charges the same way.
struct TimeRow {
    std::string_view button;  // the object and its handler share the name
    std::string_view chosen_image;
};

constexpr std::array<TimeRow, PaintCar::kTimeCount> kTimes = {{
    {"btn_1_hour", "fuel_machine_animation04_highlited"},
    {"btn_45_min", "fuel_machine_animation03_highlited"},
    {"btn_30_min", "fuel_machine_animation02_highlited"},
    {"btn_20_min", "fuel_machine_animation01_highlited"},
    {"btn_15_min", "fuel_machine_animation_0-0_highlited"},
    {"btn_10_min", "fuel_machine_animation_0_highlited"},
}};

constexpr std::string_view kCells[] = {"cell1", "cell2", "cell3", "cell4", "cell5"};

// Hidden until their moment comes: the hints and the battery with its cells.
constexpr std::string_view kHiddenAtStart[] = {"indication", "indication2", "indication3", "battery", "cell1",
                                               "cell2",      "cell3",       "cell4",       "cell5"};

const MessageDialogue kPaintDialogue = {
    .in_y = 0.07f,
    .in_time = 1.5f,
    .in_easing = Easing::OutElastic,
    .on_arrival = &PaintCar::playMsgSound1,
    .out_y = -4.5f,
    .out_time = 1.5f,
    .out_delay = 2.5f,
    .out_easing = Easing::InElastic,
    .on_exit = &PaintCar::indication1,
};

const MessageDialogue kChargeDialogue = {
    .board = "msgDialouge2",
    .in_y = 0.07f,
    .in_time = 1.5f,
    .in_easing = Easing::OutElastic,
    .on_arrival = &PaintCar::playMsgSound2,
    .out_y = -4.5f,
    .out_time = 1.5f,
    .out_delay = 2.5f,
    .out_easing = Easing::InElastic,
    .on_exit = &PaintCar::indication2,
};

// Every object the operations below (and the patterns they use) look up,
// besides those of the tables above (buttons, emitters, pipe, what starts hidden). The charging
// half destroys some of them on purpose; the scene still has them as it loads.
constexpr std::string_view kOwnObjects[] = {
    "car",           "PaintButtons", "paintSound", "nextButton",   "nextButton2", "chargingMachine",
    "machineButton", "msgDialouge",  "msgSound",   "msgDialouge2", "msgSound2",   "blip",
    "finalSound",    "stars",        "stars1",     "stars2",       "wheel1",      "wheel2",
};

constexpr OperationFamily<PaintCar, &PaintCar::chooseColour, PaintCar::kColourCount> kColourButtons{
    names_of(kColours, &ColourRow::button)};
constexpr OperationFamily<PaintCar, &PaintCar::finishColour, PaintCar::kColourCount> kColourFinishes{
    names_of(kColours, &ColourRow::finish)};
constexpr OperationFamily<PaintCar, &PaintCar::chooseTime, PaintCar::kTimeCount> kTimeButtons{
    names_of(kTimes, &TimeRow::button)};

}  // namespace

std::span<const std::string_view> PaintCar::required_objects() const {
    static const ObjectNames names = [] {
        ObjectNames n;
        n.add(kOwnObjects).add(kHiddenAtStart).add(kCells);
        add_objects(n, drags());
        for (const ColourRow& c : kColours) n.add(c.button).add(c.emitter);
        n.add(NozzleFollow::kNozzle);  // where the emitters spray from
        for (const TimeRow& t : kTimes) n.add(t.button);
        return n;
    }();
    return names.names();
}

const eng::OperationTable& PaintCar::operations() const {
    static const eng::OperationTable table = [] {
        eng::OperationTable t = {
            eng::op("showMsgDialouge", &PaintCar::showMsgDialouge),
            eng::op("playMsgSound1", &PaintCar::playMsgSound1),
            eng::op("indication1", &PaintCar::indication1),
            eng::op("pipeAction", &PaintCar::pipeAction),
            eng::op("setPipeCheck", &PaintCar::setPipeCheck),
            eng::op("celebrations", &PaintCar::celebrations),
            eng::op("shownextButton", &PaintCar::shownextButton),
            eng::op("option", &PaintCar::option),
            eng::op("nextButton", &PaintCar::nextButton),
            eng::op("playMsgSound2", &PaintCar::playMsgSound2),
            eng::op("indication2", &PaintCar::indication2),
            eng::op("machineButton", &PaintCar::machineButton),
            eng::op("chargeBattery", &PaintCar::chargeBattery),
            eng::op("finalCelebrations", &PaintCar::finalCelebrations),
            eng::op("shownextButton2", &PaintCar::shownextButton2),
            eng::op("nextButton2", &PaintCar::nextButton2),
            eng::op("next", &PaintCar::next),
        };
        kColourButtons.add_to(t);
        kColourFinishes.add_to(t);
        kTimeButtons.add_to(t);
        return t;
    }();
    return table;
}

void PaintCar::start() {
    disable("nextButton");
    disable("machineButton");
    hide("nextButton");
    // the charging half waits, out of sight
    hide_next_button(*this, "nextButton2");
    setTimeButtons(false);
    for (std::string_view name : kHiddenAtStart) hide(name);
    set_scale("chargingMachine", 0, 0, 0);
    // The car came from the tyre scene on its new wheels.
    wear_chosen_wheels(*this, "wheel1", "wheel2");

    GameManager* state = GameManager::Instance();
    for (const ColourRow& c : kColours) state->*c.flag = false;
    state->pipeCheck = true;
    setColourButtons(false);

    move("PaintButtons").y(0).time(0.5f).ease(Easing::Linear);
    move("paintPipe").x(2.936331f).time(1).ease(Easing::Linear).then(&PaintCar::showMsgDialouge);
}

// --- painting -----------------------------------------------------------------

void PaintCar::showMsgDialouge() {
    begin_message_dialogue(*this, kPaintDialogue);
}

void PaintCar::playMsgSound1() {
    play("msgSound");
}

void PaintCar::indication1() {
    setColourButtons(true);
    show("indication");
}

void PaintCar::chooseColour(int c) {
    GameManager* state = GameManager::Instance();
    for (int i = 0; i < kColourCount; ++i) state->*kColours[i].flag = i == c;
    setColourButtons(false);
    hide("indication");
    add_behaviour<Drag1>("paintPipe");
    add_behaviour<ScaleBtnEffect>("paintPipe");
}

void PaintCar::pipeAction() {
    call_after(&PaintCar::setPipeCheck, 5);
    GameManager* state = GameManager::Instance();
    for (const ColourRow& c : kColours) {
        if (!(state->*c.flag)) continue;
        emit(c.emitter);
        add_behaviour<NozzleFollow>(c.emitter);  // the child may move the gun while it sprays
        play("paintSound");
        call_after_named(c.finish, 4);
    }
}

void PaintCar::setPipeCheck() {
    GameManager::Instance()->pipeCheck = true;
}

// After the charging half has taken the pipe away, a finish still due ends at
// the pipe: the car keeps its picture and nothing celebrates.
void PaintCar::finishColour(int c) {
    const ColourRow& colour = kColours[c];
    stop_emit(colour.emitter);
    remove_behaviour<NozzleFollow>(colour.emitter);
    stop("paintSound");
    remove_behaviour<Drag1>("paintPipe");
    pause_tweens("paintPipe");
    image("car", colour.car_image);
    celebrations();
}

void PaintCar::celebrations() {
    celebrate(*this, &PaintCar::shownextButton);
}

void PaintCar::shownextButton() {
    indication1();
    show_next_button(*this);
}

void PaintCar::option() {
    indication1();
    scale("nextButton").x(1).y(1).ease(Easing::OutBounce);
    touch_box("nextButton", 1, 1);
}

void PaintCar::setColourButtons(bool enabled) {
    for (const ColourRow& c : kColours) enabled ? enable(c.button) : disable(c.button);
}

// --- charging -------------------------------------------------------------------

void PaintCar::nextButton() {
    destroy("paintPipe");
    destroy("nextButton");
    destroy("indication");
    destroy("PaintButtons");
    set_scale("chargingMachine", 1, 1, 0);
    begin_message_dialogue(*this, kChargeDialogue);
}

void PaintCar::playMsgSound2() {
    play("msgSound2");
}

void PaintCar::indication2() {
    setTimeButtons(true);
    show("indication2");
}

void PaintCar::chooseTime(int t) {
    setTimeButtons(false);
    hide("indication2");
    show("indication3");
    enable("machineButton");
    image(kTimes[t].button, kTimes[t].chosen_image);
}

void PaintCar::machineButton() {
    disable("machineButton");
    image("machineButton", "fuel_machine_on");
    hide("indication3");
    begin(&PaintCar::chargeBattery);
}

// The battery shows, then a cell every 1.5 s with a blip; half a second after
// the fifth the scene celebrates.
Routine PaintCar::chargeBattery() {
    show("battery");
    co_await wait(0.5);
    for (std::size_t i = 0; i < std::size(kCells); ++i) {
        show(kCells[i]);
        play("blip");
        co_await wait(i + 1 < std::size(kCells) ? 1.5 : 0.5);
    }
    finalCelebrations();
}

void PaintCar::finalCelebrations() {
    celebrate(*this, &PaintCar::shownextButton2);
}

void PaintCar::shownextButton2() {
    show_next_button(*this, "nextButton2");
}

void PaintCar::nextButton2() {
    load(kEnd);
}

void PaintCar::next() {
    load(kEnd);
}

void PaintCar::setTimeButtons(bool enabled) {
    for (const TimeRow& t : kTimes) enabled ? enable(t.button) : disable(t.button);
}

}  // namespace game
