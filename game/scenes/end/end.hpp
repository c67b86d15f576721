// Scene 6: the finished car in the chosen paint on the chosen wheels drives on
// the spot over a scrolling road; the mascot comes, and home and replay slide in.
#pragma once

#include "game/core/scene_table.hpp"
#include "game/core/script.hpp"

namespace game {

class End final : public Script {
public:
    // Its name is its row's in the scene table.
    std::string_view type_name() const override { return kScenes[kEnd].script; }
    const eng::OperationTable& operations() const override;
    std::span<const std::string_view> required_objects() const override;
    void start() override;

    void selectCar();
    void selectTyre();
    Routine endSceneAction();
    void homeButton();
    void reloadButton();
};

}  // namespace game
