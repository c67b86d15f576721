// The one process-wide game-state record: the player's choices (paint colour,
// tyre design) and the task latches the repair and paint scenes and the drags
// hand to each other. Created on first use, never destroyed, never saved.
// Many fields belong to a wider template and are never read by this game; they
// are kept with their defaults so the record stays what every scene expects.
#pragma once

#include <cstdint>
#include <string>

#include "engine/math.hpp"

namespace eng {
// Naming the type is enough because the record holds only a pointer to it, HandObject; code that
// follows the pointer must include the full definition. The pointer starts as nullptr, so a reader
// has to allow for no object being set. The class has no destructor that deletes it, so storing an
// object here passes no ownership. Nothing in the class clears it either: the record stays until
// the process ends, so an object stored here may go first, and the field must then be set back to
// nullptr before anyone follows it again.
class SceneObject;
}

namespace game {

// Every field of the record, in order: its type, its name (which scenarios
// read as state.NAME) and its value in a new record. The record's members and
// the table of state fields are both made from this one list.
#define GARAGE_GAME_STATE_FIELDS(F)                                         \
    F(bool, b_FirstTimeGame, false)                                         \
    F(bool, b_IsFirstTime, false)                                           \
    F(bool, b_ratingDialogShown, false)                                     \
    F(bool, b_OneDirtDone, false)                                           \
    F(bool, b_TwoDirtDone, false)                                           \
    F(bool, b_ThreeDirtDone, false)                                         \
    F(bool, b_FourDirtDone, false)                                          \
    F(bool, b_FiveDirtDone, false)                                          \
    F(bool, b_SixDirtDone, false)                                           \
    F(bool, b_DirstCompleted, false)                                        \
    F(bool, b_SecondTyreDone, false)                                        \
    F(bool, b_ThirdTyreDone, false)                                         \
    F(bool, b_FirstTyreDone, false)                                         \
    F(bool, b_AllTyreDone, false)                                           \
    F(bool, b_SoapFirstPos, false)                                          \
    F(bool, b_SoapCompleted, false)                                         \
    F(bool, b_SoapUpdateStopper, false)                                     \
    F(bool, b_WaterShowerDone, false)                                       \
    F(bool, b_WaterShowerFirst, false)                                      \
    F(bool, b_WaterCompleted, false)                                        \
    F(bool, b_TowelDone, false)                                             \
    F(bool, b_TowelCompleted, false)                                        \
    F(bool, b_ShinerDone, false)                                            \
    F(bool, b_ShinerCompleted, false)                                       \
    F(bool, b_CrackFirstDone, false)                                        \
    F(bool, b_CrackSecondDone, false)                                       \
    F(bool, b_AllCrackDone, false)                                          \
    F(bool, b_ExitDialogEnable, false)                                      \
    F(bool, b_BtnEnabled, false)                                            \
    F(eng::Vec3, v_LastPosition, (eng::Vec3{0, 0, 0}))                      \
    F(eng::Vec3, v_CurrentPosition, (eng::Vec3{0, 0, 0}))                   \
    F(std::int32_t, i_TruckNo, 1)                                           \
    F(std::int32_t, i_TruckColorNo, 3)                                      \
    F(std::int32_t, i_SelectedCar, 1)                                       \
    F(std::int32_t, i_SelectedColor, 1)                                     \
    F(std::int32_t, i_SelectedSticker, 0)                                   \
    F(std::int32_t, i_SelectedAddon, 0)                                     \
    F(std::int32_t, i_SelectedLight, 0)                                     \
    F(std::int32_t, i_SelectedTyre, 1)                                      \
    F(std::int32_t, i_SelectedSmiley, 0)                                    \
    F(std::int32_t, i_SelectedBg, 0)                                        \
    F(float, f_StickerX, 0)                                                 \
    F(float, f_StickerY, 0)                                                 \
    F(float, f_SmileyX, 0)                                                  \
    F(float, f_SmileyY, 0)                                                  \
    F(float, f_AddonX, 0)                                                   \
    F(float, f_AddonY, 0)                                                   \
    F(float, f_SoapDummyValue, 0)                                           \
    F(float, f_ShowerDummyValue, 0)                                         \
    F(std::string, s_DialogObjectName, {})                                  \
    /* paint colour choice: exactly one is true once a colour was picked */ \
    F(bool, green, false)                                                   \
    F(bool, red, false)                                                     \
    F(bool, skyBlue, false)                                                 \
    F(bool, brown, false)                                                   \
    F(bool, pink, false)                                                    \
    F(bool, black, false)                                                   \
    F(bool, blue, false)                                                    \
    /* pipe latches */                                                      \
    F(bool, pipeCheck, false)                                               \
    F(bool, pipeCheck2, false)                                              \
    /* cleaning latches */                                                  \
    F(bool, mud1, false)                                                    \
    F(bool, mud2, false)                                                    \
    F(bool, mud3, false)                                                    \
    F(bool, mud4, false)                                                    \
    F(bool, whitener1, false)                                               \
    F(bool, whitener2, false)                                               \
    F(bool, stain1, false)                                                  \
    F(bool, stain2, false)                                                  \
    /* tyre choice: exactly one is true once a tyre was picked */           \
    F(bool, tyre1, false)                                                   \
    F(bool, tyre2, false)                                                   \
    F(bool, tyre3, false)                                                   \
    F(bool, tyre4, false)                                                   \
    F(bool, tyre5, false)                                                   \
    F(bool, tyre6, false)                                                   \
    F(bool, tyre7, false)                                                   \
    F(bool, tyre8, false)                                                   \
    F(bool, tyre9, false)                                                   \
    F(bool, tyre10, false)                                                  \
    F(bool, tyre11, false)                                                  \
    F(bool, tyre12, false)                                                  \
    F(bool, tyre13, false)                                                  \
    F(bool, tyre14, false)                                                  \
    F(bool, tyre15, false)                                                  \
    F(bool, tyre16, false)                                                  \
    F(bool, tyre17, false)                                                  \
    F(bool, tyre18, false)                                                  \
    F(bool, isCarrotEnabled, false)                                         \
    F(eng::SceneObject*, HandObject, nullptr)                               \
    /* nail latches and counters */                                         \
    F(bool, nails, false)                                                   \
    F(bool, nails2, false)                                                  \
    F(bool, nail1, false)                                                   \
    F(bool, nail2, false)                                                   \
    F(bool, nail3, false)                                                   \
    F(bool, nail4, false)                                                   \
    F(std::int32_t, nail_1, 0)                                              \
    F(std::int32_t, nail_2, 0)

// Plain public data: a write takes effect at once for every holder of the record, and nothing
// checks it or tells other code. The class has no reset, so a latch set in one scene stays set in
// the next until some code clears it. Rules such as one tyre at a time are kept by the code that
// writes the flags: setting tyre5 doesn't clear tyre2. The flags must stay plain bool members,
// because chosen_image reads them through pointers to members. Reach the record through Instance()
// and keep a pointer or reference; a copy is a separate record whose changes no one else sees.
class GameManager {
public:
    // Null until the first call of Instance(), which creates the record and stores its address
    // here; later calls find it set and return the same address. Code that reads this pointer
    // directly may therefore see null where Instance() would have made the record, so go through
    // Instance(). Setting it back to null doesn't free the old record: the next Instance() call
    // would build a second one with every default, i_TruckColorNo at 3 again and all tyre flags
    // false, while code still holding the first address would go on reading and writing the old
    // values.
    static GameManager* instance;
    // The single record, made with every default on the first call.
    static GameManager* Instance();

    // Every field, from the one list above.
#define GARAGE_DECLARE_FIELD(type, name, initial) type name = initial;
    // Each entry becomes one member with its initial value: F(std::int32_t, i_TruckColorNo, 3)
    // turns into std::int32_t i_TruckColorNo = 3; and the {} of s_DialogObjectName gives an empty
    // string. Members are declared in list order, so moving an entry moves the member. The Vec3
    // values need their outer parentheses, since braces don't shield commas from the preprocessor:
    // without them the entry would pass five arguments instead of three. A type with a bare comma,
    // such as a map, would fail the same way. Notes inside the list must be block comments,
    // because a line comment would swallow every entry joined after it by the backslashes.
    GARAGE_GAME_STATE_FIELDS(GARAGE_DECLARE_FIELD)
#undef GARAGE_DECLARE_FIELD
};

}  // namespace game
