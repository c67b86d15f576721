/*
 * Turns the build's GARAGE_AD_ macros into plain functions, so callers see ordinary const char
 * pointers and the macros are read in this one place. Nothing is looked up while the game runs, so
 * a changed id takes a rebuild.
 */
#include "game/ads/ad_settings.hpp"

namespace game::ads::settings {

const char* second_network_game_id() {
    return GARAGE_AD_SECOND_NETWORK_GAME_ID;
}
const char* second_network_interstitial_id() {
    return GARAGE_AD_SECOND_NETWORK_INTERSTITIAL_ID;
}
const char* second_network_rewarded_id() {
    return GARAGE_AD_SECOND_NETWORK_REWARDED_ID;
}
const char* banner_id() {
    return GARAGE_AD_BANNER_ID;
}
const char* interstitial_id() {
    return GARAGE_AD_INTERSTITIAL_ID;
}
const char* rewarded_id() {
    return GARAGE_AD_REWARDED_ID;
}
const char* rewarded_interstitial_id() {
    return GARAGE_AD_REWARDED_INTERSTITIAL_ID;
}
const char* testing_device_id() {
    return GARAGE_AD_TESTING_DEVICE_ID;
}
const char* first_network_app_id() {
    return GARAGE_AD_FIRST_NETWORK_APP_ID;
}
const char* native_ad_id() {
    return GARAGE_AD_NATIVE_AD_ID;
}

}  // namespace game::ads::settings
