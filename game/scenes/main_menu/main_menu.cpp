/*
 * Brings the menu in with one timed routine and leaves it through a delayed call. start() shrinks
 * and disables both buttons, then mainMenuAction() moves the title, moves the character and grows
 * the buttons, in that order. playButton() swaps the menu for the loading overlay and schedules
 * next(), which loads the lift scene.
 */
#include "game/scenes/main_menu/main_menu.hpp"

#include "game/ads/ad_controller.hpp"
#include "game/ads/grown_up_gate.hpp"
#include "game/core/scene_table.hpp"
#include "game/deployment_settings.hpp"
#include "game/effects/effects.hpp"

namespace game {

const char* store_page_address() {
    return deployment::store_url;
}

namespace {

// Every object the operations below look up.
constexpr std::string_view kObjects[] = {
    "MainMenu",         "title",   "character",        "playButton", "rateusButton", "titleArrival",
    "characterArrival", "Loading", "loadingAnimation",
};

}  // namespace

std::span<const std::string_view> MainMenu::required_objects() const {
    return kObjects;
}

const eng::OperationTable& MainMenu::operations() const {
    static const eng::OperationTable table = {
        eng::op("mainMenuAction", &MainMenu::mainMenuAction),
        eng::op("playButton", &MainMenu::playButton),
        eng::op("rateusButton", &MainMenu::rateusButton),
        eng::op("next", &MainMenu::next),
    };
    return table;
}

void MainMenu::start() {
    set_scale("Loading", 0, 0, 0);
    disable("playButton");
    disable("rateusButton");
    set_scale("playButton", 0, 0, 0);
    set_scale("rateusButton", 0, 0, 0);
    begin(&MainMenu::mainMenuAction);
}

Routine MainMenu::mainMenuAction() {
    move("title").y(1.43218f).time(1).ease(Easing::OutElastic);
    play("titleArrival");
    // The title's move takes 1 s, so the extra 0.2 s lets it land before its effect is added.
    co_await wait(1.2);

    add_behaviour<ArrowEffect>("title");
    move("character").x(-2.924811f).time(0.5f).ease(Easing::OutBack);
    co_await wait(0.5);

    add_behaviour<ArrowEffect>("character");
    play("characterArrival");
    scale("playButton").x(1).y(1).time(0.5f).ease(Easing::OutBounce);
    scale("rateusButton").x(1).y(1).time(0.5f).ease(Easing::OutBounce);
    // The buttons take presses from the start of their 0.5 s growth; their touch boxes and effects
    // follow when it is over.
    enable("playButton");
    enable("rateusButton");
    co_await wait(0.5);

    touch_box("playButton", 1, 1);
    touch_box("rateusButton", 1, 1);
    add_behaviour<ButtonEffect>("playButton");
    add_behaviour<ButtonEffect>("rateusButton");
}

void MainMenu::playButton() {
    show_interstitial_ad();
    set_scale("Loading", 1, 1, 0);
    set_scale("MainMenu", 0, 0, 0);
    // Keeps a second press during the 8 s wait from scheduling next() again.
    disable("playButton");
    disable("rateusButton");
    animate("loadingAnimation");
    // A fixed delay, not tied to any loading progress.
    call_after(&MainMenu::next, 8);
}

// The store page is a way out of the game: a grown-up answers the question first.
void MainMenu::rateusButton() {
    ads::leave_game(world(), store_page_address());
}

void MainMenu::next() {
    load(kLiftCar);
}

}  // namespace game
