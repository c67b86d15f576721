/*
 * Looks up a field of the game-state record by its textual name and hands back a copy of the value
 * as a bool, a number or text. A static table pairs each name with a typed pointer to member; a
 * search finds the row, and a visitor picks the conversion that fits the member's type. The same
 * table yields the list of names, so the names listed and the names that can be read cannot drift
 * apart. Nothing here writes to the record or creates it.
 */
#include "game/core/state_fields.hpp"

#include <cstdio>

#include "engine/scene_object.hpp"
#include "game/core/game_manager.hpp"

namespace game {
namespace {

using Member = std::variant<bool GameManager::*, std::int32_t GameManager::*, float GameManager::*,
                            std::string GameManager::*, eng::Vec3 GameManager::*,
                            eng::SceneObject* GameManager::*>;

// A row holds no address inside a particular record, just which member to take. That is why one
// constant table serves both the live record and the default one. The name is a view, so it must
// point at text that outlives the table, as the string literals below do.
struct Field {
    std::string_view name;
    Member member;
};

// Every field, in declaration order.
const Field kFields[] = {
    {"b_FirstTimeGame", &GameManager::b_FirstTimeGame},
    {"b_IsFirstTime", &GameManager::b_IsFirstTime},
    {"b_ratingDialogShown", &GameManager::b_ratingDialogShown},
    {"b_OneDirtDone", &GameManager::b_OneDirtDone},
    {"b_TwoDirtDone", &GameManager::b_TwoDirtDone},
    {"b_ThreeDirtDone", &GameManager::b_ThreeDirtDone},
    {"b_FourDirtDone", &GameManager::b_FourDirtDone},
    {"b_FiveDirtDone", &GameManager::b_FiveDirtDone},
    {"b_SixDirtDone", &GameManager::b_SixDirtDone},
    {"b_DirstCompleted", &GameManager::b_DirstCompleted},
    {"b_SecondTyreDone", &GameManager::b_SecondTyreDone},
    {"b_ThirdTyreDone", &GameManager::b_ThirdTyreDone},
    {"b_FirstTyreDone", &GameManager::b_FirstTyreDone},
    {"b_AllTyreDone", &GameManager::b_AllTyreDone},
    {"b_SoapFirstPos", &GameManager::b_SoapFirstPos},
    {"b_SoapCompleted", &GameManager::b_SoapCompleted},
    {"b_SoapUpdateStopper", &GameManager::b_SoapUpdateStopper},
    {"b_WaterShowerDone", &GameManager::b_WaterShowerDone},
    {"b_WaterShowerFirst", &GameManager::b_WaterShowerFirst},
    {"b_WaterCompleted", &GameManager::b_WaterCompleted},
    {"b_TowelDone", &GameManager::b_TowelDone},
    {"b_TowelCompleted", &GameManager::b_TowelCompleted},
    {"b_ShinerDone", &GameManager::b_ShinerDone},
    {"b_ShinerCompleted", &GameManager::b_ShinerCompleted},
    {"b_CrackFirstDone", &GameManager::b_CrackFirstDone},
    {"b_CrackSecondDone", &GameManager::b_CrackSecondDone},
    {"b_AllCrackDone", &GameManager::b_AllCrackDone},
    {"b_ExitDialogEnable", &GameManager::b_ExitDialogEnable},
    {"b_BtnEnabled", &GameManager::b_BtnEnabled},
    {"v_LastPosition", &GameManager::v_LastPosition},
    {"v_CurrentPosition", &GameManager::v_CurrentPosition},
    {"i_TruckNo", &GameManager::i_TruckNo},
    {"i_TruckColorNo", &GameManager::i_TruckColorNo},
    {"i_SelectedCar", &GameManager::i_SelectedCar},
    {"i_SelectedColor", &GameManager::i_SelectedColor},
    {"i_SelectedSticker", &GameManager::i_SelectedSticker},
    {"i_SelectedAddon", &GameManager::i_SelectedAddon},
    {"i_SelectedLight", &GameManager::i_SelectedLight},
    {"i_SelectedTyre", &GameManager::i_SelectedTyre},
    {"i_SelectedSmiley", &GameManager::i_SelectedSmiley},
    {"i_SelectedBg", &GameManager::i_SelectedBg},
    {"f_StickerX", &GameManager::f_StickerX},
    {"f_StickerY", &GameManager::f_StickerY},
    {"f_SmileyX", &GameManager::f_SmileyX},
    {"f_SmileyY", &GameManager::f_SmileyY},
    {"f_AddonX", &GameManager::f_AddonX},
    {"f_AddonY", &GameManager::f_AddonY},
    {"f_SoapDummyValue", &GameManager::f_SoapDummyValue},
    {"f_ShowerDummyValue", &GameManager::f_ShowerDummyValue},
    {"s_DialogObjectName", &GameManager::s_DialogObjectName},
    {"green", &GameManager::green},
    {"red", &GameManager::red},
    {"skyBlue", &GameManager::skyBlue},
    {"brown", &GameManager::brown},
    {"pink", &GameManager::pink},
    {"black", &GameManager::black},
    {"blue", &GameManager::blue},
    {"pipeCheck", &GameManager::pipeCheck},
    {"pipeCheck2", &GameManager::pipeCheck2},
    {"mud1", &GameManager::mud1},
    {"mud2", &GameManager::mud2},
    {"mud3", &GameManager::mud3},
    {"mud4", &GameManager::mud4},
    {"whitener1", &GameManager::whitener1},
    {"whitener2", &GameManager::whitener2},
    {"stain1", &GameManager::stain1},
    {"stain2", &GameManager::stain2},
    {"tyre1", &GameManager::tyre1},
    {"tyre2", &GameManager::tyre2},
    {"tyre3", &GameManager::tyre3},
    {"tyre4", &GameManager::tyre4},
    {"tyre5", &GameManager::tyre5},
    {"tyre6", &GameManager::tyre6},
    {"tyre7", &GameManager::tyre7},
    {"tyre8", &GameManager::tyre8},
    {"tyre9", &GameManager::tyre9},
    {"tyre10", &GameManager::tyre10},
    {"tyre11", &GameManager::tyre11},
    {"tyre12", &GameManager::tyre12},
    {"tyre13", &GameManager::tyre13},
    {"tyre14", &GameManager::tyre14},
    {"tyre15", &GameManager::tyre15},
    {"tyre16", &GameManager::tyre16},
    {"tyre17", &GameManager::tyre17},
    {"tyre18", &GameManager::tyre18},
    {"isCarrotEnabled", &GameManager::isCarrotEnabled},
    {"HandObject", &GameManager::HandObject},
    {"nails", &GameManager::nails},
    {"nails2", &GameManager::nails2},
    {"nail1", &GameManager::nail1},
    {"nail2", &GameManager::nail2},
    {"nail3", &GameManager::nail3},
    {"nail4", &GameManager::nail4},
    {"nail_1", &GameManager::nail_1},
    {"nail_2", &GameManager::nail_2},
};

// Visitor with one overload for each alternative of Member. std::visit needs them all, so a new
// member type added to the variant will not compile until it has a conversion here. It keeps just
// a reference to the record and is meant to live no longer than the visit.
struct ToValue {
    const GameManager& g;
    StateValue operator()(bool GameManager::*m) const { return g.*m; }
    // The cast names the double alternative outright, since StateValue has no integer one. Nothing
    // is lost, because a double holds every 32-bit integer exactly: a stored 3 reads as 3.0.
    StateValue operator()(std::int32_t GameManager::*m) const { return static_cast<double>(g.*m); }
    StateValue operator()(float GameManager::*m) const { return static_cast<double>(g.*m); }
    StateValue operator()(std::string GameManager::*m) const { return g.*m; }
    StateValue operator()(eng::Vec3 GameManager::*m) const {
        char buf[96];
        // %g keeps six significant digits, so 0.5 prints as 0.5 but 1234567 as 1.23457e+06; the
        // text is for reading and comparing, not for restoring a position exactly. A number takes
        // at most 13 characters in this form, so three of them with the punctuation fit the buffer
        // easily.
        std::snprintf(buf, sizeof buf, "(%g, %g, %g)", (g.*m).x, (g.*m).y, (g.*m).z);
        // Building the string explicitly selects the text alternative; under older variant rules a
        // bare character pointer could convert to bool instead.
        return std::string(buf);
    }
    StateValue operator()(eng::SceneObject* GameManager::*m) const {
        // A null reference and an object with an empty name read the same. A reference that is not
        // null must still point at a living object, as its name is read here.
        return (g.*m) ? (g.*m)->name : std::string();
    }
};

}  // namespace

std::optional<StateValue> read_state_field(std::string_view name) {
    // Reading must not bring the record into being: before its first use every
    // field reads as its default.
    static const GameManager defaults;
    // Tests the pointer itself on each call instead of going through Instance(), so reads move
    // from the defaults to the real record as soon as one exists.
    const GameManager& g = GameManager::instance ? *GameManager::instance : defaults;
    // The whole name must match, including case: "pipeCheck" does not find pipeCheck2. The scan is
    // linear over a short table, and the first match ends it.
    for (const Field& f : kFields)
        if (f.name == name) return std::visit(ToValue{g}, f.member);
    return std::nullopt;
}

// Names come in table order, and read_state_field accepts each of them. The views refer to string
// literals, so they stay valid after the vector is gone.
std::vector<std::string_view> state_field_names() {
    std::vector<std::string_view> names;
    for (const Field& f : kFields) names.push_back(f.name);
    return names;
}

}  // namespace game
