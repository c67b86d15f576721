#include "game/effects/persistence.hpp"

namespace game {

BgSoundController* BgSoundController::instance = nullptr;

BgSoundController::~BgSoundController() {
    if (instance == this) instance = nullptr;
}

// The music already playing goes on undisturbed.
void BgSoundController::on_load() {
    keep_first_persistent(instance, *this);
}

}  // namespace game
