// Our own house ads, the ones the offline test network serves: friendly cards
// for more little games and pictures about being safe on the road. Pictures
// are in content/art/ads/; every ad leads to the game's own page.
#pragma once

#include <array>
#include <string_view>

namespace game::ads {

struct HouseAd {
    std::string_view card;    // full-screen picture
    std::string_view banner;  // strip across the top of the screen
    std::string_view icon;
    std::string_view main_image;  // empty: a native ad without main images
    std::string_view headline;
    std::string_view advertiser;
    std::string_view call_to_action;
};

inline constexpr std::array<HouseAd, 3> kHouseAds = {{
    {"ads/card_games", "ads/banner_games", "ads/icon_games", "ads/card_games", "More little games",
     "Little Garage", "Learn more"},
    {"ads/card_road", "ads/banner_road", "ads/icon_road", "ads/card_road", "Stop, look, listen!",
     "Safe on the road", "Learn more"},
    {"ads/card_games", "ads/banner_games", "ads/icon_teeth", "", "Shiny teeth!", "Little habits",
     "Find out more"},
}};

}  // namespace game::ads
