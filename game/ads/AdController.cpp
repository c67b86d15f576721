/*
 * Gives the shared controller pointer its storage, initially null, which makes
 * show_interstitial_ad do nothing.
 */
#include "game/ads/AdController.hpp"

namespace game {

AdController* AdController::instance = nullptr;

}  // namespace game
