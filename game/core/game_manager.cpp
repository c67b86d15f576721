#include "game/core/game_manager.hpp"

namespace game {

GameManager* GameManager::instance = nullptr;

GameManager* GameManager::Instance() {
    if (instance) return instance;
    // Lives until the process ends, like the record it models.
    instance = new GameManager();
    return instance;
}

}  // namespace game
