#include "game/scenes/end/end.hpp"

#include "game/ads/ad_controller.hpp"
#include "game/core/chosen_look.hpp"
#include "game/core/game_manager.hpp"
#include "game/core/scene_table.hpp"
#include "game/effects/effects.hpp"

namespace game {
namespace {

// The paint the child chose, as the car's picture.
constexpr FlagImage kCarImages[] = {
    {&GameManager::red, "car03"},   {&GameManager::green, "car02"}, {&GameManager::skyBlue, "car04"},
    {&GameManager::brown, "car05"}, {&GameManager::black, "car07"}, {&GameManager::pink, "car06"},
    {&GameManager::blue, "car08"},
};

// Every object the operations below look up.
constexpr std::string_view kObjects[] = {
    "car", "default_tyre1", "default_tyre2", "tyre1",        "tyre2", "Animation", "msgDialouge", "msgSound",
    "bg",  "character",     "homeButton",    "reloadButton", "comp",
};

}  // namespace

std::span<const std::string_view> End::required_objects() const {
    return kObjects;
}

const eng::OperationTable& End::operations() const {
    static const eng::OperationTable table = {
        eng::op("selectCar", &End::selectCar),           eng::op("selectTyre", &End::selectTyre),
        eng::op("endSceneAction", &End::endSceneAction), eng::op("homeButton", &End::homeButton),
        eng::op("reloadButton", &End::reloadButton),
    };
    return table;
}

void End::start() {
    show_second_network_interstitial(world().log(), type_name());
    set_scale("default_tyre1", 0, 0, 0);
    set_scale("default_tyre2", 0, 0, 0);
    selectCar();
    selectTyre();
    set_scale("Animation", 0, 0, 0);
    begin(&End::endSceneAction);
}

// With no flag set the car keeps the picture the scene gives it; a later true
// flag would win, but the paint scene sets one at most.
void End::selectCar() {
    std::string_view paint = chosen_image(kCarImages);
    if (!paint.empty()) image("car", paint);
}

void End::selectTyre() {
    wear_chosen_wheels(*this, "tyre1", "tyre2");
}

// The closing show: the board, the drive, the mascot, the buttons, and at
// 8.5 s the completion sound and the clip.
Routine End::endSceneAction() {
    move("msgDialouge").y(0.07f).time(1.5f).ease(Easing::OutElastic);
    co_await wait(1.5);

    play("msgSound");
    co_await wait(1);

    move("msgDialouge").y(-4.5f).time(1).ease(Easing::InElastic);
    co_await wait(1);

    rotate("tyre1").z(-1500).speed(200).ease(Easing::Linear).loop();
    rotate("tyre2").z(-1500).speed(200).ease(Easing::Linear).loop();
    move("bg").x(-19.2f).time(8).ease(Easing::Linear).loop();
    co_await wait(3);

    move("character").x(3.21f).time(1).ease(Easing::OutElastic);
    co_await wait(1);

    move("homeButton").y(4.55f).time(1).ease(Easing::OutElastic).local();
    move("reloadButton").y(4.55f).time(1).ease(Easing::OutElastic).local();
    co_await wait(1);

    play("comp");
    set_scale("Animation", 1, 1, 0);
    animate("Animation");
    add_behaviour<ButtonEffect>("homeButton");
    add_behaviour<ButtonEffect>("reloadButton");
}

void End::homeButton() {
    load(kMainMenu);
}

// Replay keeps the choices: the tyre and paint scenes clear them when they come.
void End::reloadButton() {
    load(kLiftCar);
}

}  // namespace game
