#include "game/ads/ad_controller.hpp"

namespace game {

AdController* AdController::instance = nullptr;

}  // namespace game
