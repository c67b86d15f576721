#include "game/effects/persistence.hpp"

namespace game {

BgSoundController* BgSoundController::instance = nullptr;

BgSoundController::~BgSoundController() {
    if (instance == this) instance = nullptr;
}

void BgSoundController::on_load() {
    if (instance && instance != this && !instance->object().destroy_pending()) {
        // the music already playing goes on undisturbed
        world().destroy(self());
        return;
    }
    instance = this;
    world().make_persistent(self());
}

}  // namespace game
