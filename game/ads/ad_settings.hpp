// The advertising identifiers of a deployment. They are build settings (CMake
// cache variables GARAGE_AD_*, listed in GARAGE_DEPLOYMENT_SETTINGS) with
// placeholder defaults, read from the generated game/deployment_settings.hpp;
// nothing else in the sources names an id.
#pragma once

namespace game::ads::settings {

const char* second_network_game_id();
const char* second_network_interstitial_id();
const char* second_network_rewarded_id();
const char* banner_id();
const char* interstitial_id();
const char* rewarded_id();
const char* rewarded_interstitial_id();
const char* testing_device_id();
const char* first_network_app_id();
const char* native_ad_id();

}  // namespace game::ads::settings
