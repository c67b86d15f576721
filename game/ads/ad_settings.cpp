/*
 * Passes the deployment's advertising identifiers on to callers, each function returning its
 * setting unchanged and unchecked, so a placeholder comes back like a real id. The generated
 * header is included here rather than in ad_settings.hpp, so code that calls these functions does
 * not depend on it.
 */
#include "game/ads/ad_settings.hpp"

#include "game/deployment_settings.hpp"

namespace game::ads::settings {

const char* second_network_game_id() {
    return deployment::second_network_game_id;
}
const char* second_network_interstitial_id() {
    return deployment::second_network_interstitial_id;
}
const char* second_network_rewarded_id() {
    return deployment::second_network_rewarded_id;
}
const char* banner_id() {
    return deployment::banner_id;
}
const char* interstitial_id() {
    return deployment::interstitial_id;
}
const char* rewarded_id() {
    return deployment::rewarded_id;
}
const char* rewarded_interstitial_id() {
    return deployment::rewarded_interstitial_id;
}
const char* testing_device_id() {
    return deployment::testing_device_id;
}
const char* first_network_app_id() {
    return deployment::first_network_app_id;
}
const char* native_ad_id() {
    return deployment::native_ad_id;
}

}  // namespace game::ads::settings
