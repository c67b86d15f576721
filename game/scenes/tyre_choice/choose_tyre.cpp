/*
 * Runs a board of eighteen tyre designs on two pages, of which one is chosen at a time. start
 * clears the old choice, hides the second page and the board, and hands kDialogue to the message
 * dialogue, whose exit callback brings the board in. A tyre's name leads through kTyreButtons to
 * its row of kTyres, and chooseTyre writes that row into the shared GameManager flags and onto
 * both wheels. The celebration it starts carries the callback that shows the next button, and
 * nextButton loads the paint scene.
 */
#include "game/scenes/tyre_choice/choose_tyre.hpp"

#include <array>
#include <utility>

#include "game/ads/ad_controller.hpp"
#include "game/core/game_manager.hpp"
#include "game/core/operation_family.hpp"
#include "game/core/patterns.hpp"
#include "game/core/scene_table.hpp"

namespace game {
namespace {

// Tyre N: its game-state flag and the wheel image it puts on the car.
struct TyreRow {
    std::string_view handler;
    bool GameManager::*flag;
    std::string_view image;
};

// A row's index is its tyre number less one, and chooseTyre receives that index. Keep a full row
// for each of kTyreCount: a missing one would be filled with a null flag pointer, which start
// dereferences.
constexpr std::array<TyreRow, ChooseTyre::kTyreCount> kTyres = {{
    {"tyre1", &GameManager::tyre1, "tyre01"},
    {"tyre2", &GameManager::tyre2, "tyre02"},
    {"tyre3", &GameManager::tyre3, "tyre03"},
    {"tyre4", &GameManager::tyre4, "tyre04"},
    {"tyre5", &GameManager::tyre5, "tyre05"},
    {"tyre6", &GameManager::tyre6, "tyre06"},
    {"tyre7", &GameManager::tyre7, "tyre07"},
    {"tyre8", &GameManager::tyre8, "tyre08"},
    {"tyre9", &GameManager::tyre9, "tyre09"},
    {"tyre10", &GameManager::tyre10, "tyre10"},
    {"tyre11", &GameManager::tyre11, "tyre11"},
    {"tyre12", &GameManager::tyre12, "tyre12"},
    {"tyre13", &GameManager::tyre13, "tyre13"},
    {"tyre14", &GameManager::tyre14, "tyre14"},
    {"tyre15", &GameManager::tyre15, "tyre15"},
    {"tyre16", &GameManager::tyre16, "tyre16"},
    {"tyre17", &GameManager::tyre17, "tyre17"},
    {"tyre18", &GameManager::tyre18, "tyre18"},
}};

// Tags, not handler names: "tyre2" here marks the whole second page, not the second tyre.
constexpr std::string_view kPage1 = "tyre", kPage2 = "tyre2";

const MessageDialogue kDialogue = {
    .in_y = 0.07f,
    .in_time = 1.5f,
    .in_easing = Easing::OutElastic,
    .on_arrival = &ChooseTyre::playMsgSound,
    .out_y = -4.5f,
    .out_time = 1.5f,
    .out_delay = 2.5f,
    .out_easing = Easing::InElastic,
    .on_exit = &ChooseTyre::showTyreBase,
};

// Every object the operations below (and the patterns they use) look up by
// name; the tyres themselves are found by their page's tag.
constexpr std::string_view kObjects[] = {
    "msgDialouge", "msgSound",   "tyreBase", "default_tyre1", "default_tyre2",
    "nextButton",  "finalSound", "stars",    "stars1",        "stars2",
};

constexpr OperationFamily<ChooseTyre, &ChooseTyre::chooseTyre, ChooseTyre::kTyreCount> kTyreButtons{
    names_of(kTyres, &TyreRow::handler)};

}  // namespace

std::span<const std::string_view> ChooseTyre::required_objects() const {
    return kObjects;
}

const eng::OperationTable& ChooseTyre::operations() const {
    // Built once, on the first call, and returned by reference from then on; the tyre handlers are
    // added before the table becomes const.
    static const eng::OperationTable table = [] {
        eng::OperationTable t = {
            eng::op("playMsgSound", &ChooseTyre::playMsgSound),
            eng::op("showTyreBase", &ChooseTyre::showTyreBase),
            eng::op("arrowRightButton", &ChooseTyre::arrowRightButton),
            eng::op("arrowLeftButton", &ChooseTyre::arrowLeftButton),
            eng::op("hideTyres1", &ChooseTyre::hideTyres1),
            eng::op("hideTyres2", &ChooseTyre::hideTyres2),
            eng::op("showTyres1", &ChooseTyre::showTyres1),
            eng::op("showTyres2", &ChooseTyre::showTyres2),
            eng::op("finalCelebrations2", &ChooseTyre::finalCelebrations2),
            eng::op("finalCelebrations", &ChooseTyre::finalCelebrations),
            eng::op("shownextButton", &ChooseTyre::shownextButton),
            eng::op("nextButton", &ChooseTyre::nextButton),
            eng::op("next", &ChooseTyre::next),
        };
        kTyreButtons.add_to(t);
        return t;
    }();
    return table;
}

void ChooseTyre::start() {
    GameManager* state = GameManager::Instance();
    for (const TyreRow& row : kTyres) state->*row.flag = false;
    show_second_network_interstitial(world().log(), type_name());
    hide_next_button(*this);
    find_tag(kPage1, tyres1);  // the first page's list gets its room now, not at the first page turn
    hideTyres2();
    set_scale("tyreBase", 0, 0, 0);
    begin_message_dialogue(*this, kDialogue);
}

void ChooseTyre::playMsgSound() {
    play("msgSound");
}

void ChooseTyre::showTyreBase() {
    set_scale("tyreBase", 1, 1, 0);
}

// Each arrow sets both pages outright and no page number is kept, so pressing the same arrow twice
// changes nothing more.
void ChooseTyre::arrowRightButton() {
    hideTyres1();
    showTyres2();
}

void ChooseTyre::arrowLeftButton() {
    hideTyres2();
    showTyres1();
}

void ChooseTyre::hideTyres1() {
    setPage(kPage1, tyres1, false);
}
void ChooseTyre::hideTyres2() {
    setPage(kPage2, tyres2, false);
}
void ChooseTyre::showTyres1() {
    setPage(kPage1, tyres1, true);
}
void ChooseTyre::showTyres2() {
    setPage(kPage2, tyres2, true);
}

// Alpha and button change together, because a tyre at alpha 0 would otherwise keep an enabled
// button. PageDot reads the same alpha to tell which page is open.
void ChooseTyre::setPage(std::string_view tag, std::vector<eng::SceneObject*>& page, bool shown) {
    find_tag(tag, page);
    for (eng::SceneObject* tyre : page) {
        if (tyre->sprite) tyre->sprite->alpha = shown ? 1.0f : 0.0f;
        if (tyre->button) tyre->button->enabled = shown;
    }
}

// Rewrites all the flags, so a new choice replaces the old: row 4 sets tyre5 and clears the other
// seventeen. row must be 0 to 17, as it indexes kTyres unchecked.
void ChooseTyre::chooseTyre(int row) {
    GameManager* state = GameManager::Instance();
    for (int i = 0; i < kTyreCount; ++i) state->*kTyres[i].flag = i == row;
    finalCelebrations2();
    image("default_tyre1", kTyres[row].image);
    image("default_tyre2", kTyres[row].image);
}

void ChooseTyre::finalCelebrations2() {
    celebrate(*this, &ChooseTyre::shownextButton);
}

// Passes no follow-up, so unlike finalCelebrations2 it doesn't ask for the next button.
void ChooseTyre::finalCelebrations() {
    celebrate(*this);
}

void ChooseTyre::shownextButton() {
    show_next_button(*this);
}

void ChooseTyre::nextButton() {
    load(kPaintCar);
}

void ChooseTyre::next() {
    load(kPaintCar);
}

}  // namespace game
