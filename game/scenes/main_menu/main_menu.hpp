// Scene 0: the title and the mascot come in, the two buttons appear; play
// shows the loading overlay and starts the game 8 s later; rate-us opens the
// store page.
#pragma once

#include "game/core/scene_table.hpp"
#include "game/core/script.hpp"

namespace game {

class MainMenu final : public Script {
public:
    // Its name is its row's in the scene table.
    std::string_view type_name() const override { return kScenes[kMainMenu].script; }
    const eng::OperationTable& operations() const override;
    std::span<const std::string_view> required_objects() const override;
    void start() override;

    Routine mainMenuAction();
    void playButton();
    void rateusButton();
    void next();
};

// The store page the rate-us button opens: a deployment setting.
const char* store_page_address();

}  // namespace game
