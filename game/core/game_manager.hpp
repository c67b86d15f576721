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
class SceneObject;
}

namespace game {

class GameManager {
public:
    static GameManager* instance;
    // The single record, made with every default on the first call.
    static GameManager* Instance();

    bool b_FirstTimeGame = false, b_IsFirstTime = false, b_ratingDialogShown = false, b_OneDirtDone = false,
         b_TwoDirtDone = false, b_ThreeDirtDone = false, b_FourDirtDone = false, b_FiveDirtDone = false,
         b_SixDirtDone = false, b_DirstCompleted = false, b_SecondTyreDone = false, b_ThirdTyreDone = false,
         b_FirstTyreDone = false, b_AllTyreDone = false, b_SoapFirstPos = false, b_SoapCompleted = false,
         b_SoapUpdateStopper = false, b_WaterShowerDone = false, b_WaterShowerFirst = false,
         b_WaterCompleted = false, b_TowelDone = false, b_TowelCompleted = false, b_ShinerDone = false,
         b_ShinerCompleted = false, b_CrackFirstDone = false, b_CrackSecondDone = false,
         b_AllCrackDone = false, b_ExitDialogEnable = false, b_BtnEnabled = false;
    eng::Vec3 v_LastPosition{0, 0, 0}, v_CurrentPosition{0, 0, 0};
    std::int32_t i_TruckNo = 1;
    std::int32_t i_TruckColorNo = 3;
    std::int32_t i_SelectedCar = 1;
    std::int32_t i_SelectedColor = 1;
    std::int32_t i_SelectedSticker = 0, i_SelectedAddon = 0, i_SelectedLight = 0;
    std::int32_t i_SelectedTyre = 1;
    std::int32_t i_SelectedSmiley = 0, i_SelectedBg = 0;
    float f_StickerX = 0, f_StickerY = 0, f_SmileyX = 0, f_SmileyY = 0, f_AddonX = 0, f_AddonY = 0,
          f_SoapDummyValue = 0, f_ShowerDummyValue = 0;
    std::string s_DialogObjectName;
    // paint colour choice: exactly one is true once a colour was picked
    bool green = false, red = false, skyBlue = false, brown = false, pink = false, black = false, blue = false;
    // pipe latches
    bool pipeCheck = false, pipeCheck2 = false;
    // cleaning latches
    bool mud1 = false, mud2 = false, mud3 = false, mud4 = false, whitener1 = false, whitener2 = false,
         stain1 = false, stain2 = false;
    // tyre choice: exactly one is true once a tyre was picked
    bool tyre1 = false, tyre2 = false, tyre3 = false, tyre4 = false, tyre5 = false, tyre6 = false,
         tyre7 = false, tyre8 = false, tyre9 = false, tyre10 = false, tyre11 = false, tyre12 = false,
         tyre13 = false, tyre14 = false, tyre15 = false, tyre16 = false, tyre17 = false, tyre18 = false;
    bool isCarrotEnabled = false;
    eng::SceneObject* HandObject = nullptr;
    // nail latches and counters
    bool nails = false, nails2 = false, nail1 = false, nail2 = false, nail3 = false, nail4 = false;
    std::int32_t nail_1 = 0, nail_2 = 0;
};

}  // namespace game
