// Scene 4: the car stands with its worn wheels; after the message board the
// tyre board opens with nine designs on each of its two pages. Every choice puts
// that design on both wheels at once and celebrates; two seconds after the
// first one the next button leads to the paint shop.
#pragma once

#include <utility>
#include <vector>

#include "game/core/scene_table.hpp"
#include "game/core/script.hpp"

namespace game {

class ChooseTyre final : public Script {
public:
    static constexpr int kTyreCount = 18;

    // Its name is its row's in the scene table.
    std::string_view type_name() const override { return kScenes[kChooseTyre].script; }
    const eng::OperationTable& operations() const override;
    std::span<const std::string_view> required_objects() const override;
    void start() override;

    void playMsgSound();
    void showTyreBase();
    void arrowRightButton();
    void arrowLeftButton();
    void hideTyres1();
    void hideTyres2();
    void showTyres1();
    void showTyres2();
    void finalCelebrations2();
    void finalCelebrations();
    void shownextButton();
    void nextButton();
    void next();

    // The tyre buttons of each page, found by the page's tag each time the page is shown or hidden.
    std::vector<eng::SceneObject*> tyres1, tyres2;

    // The handlers tyre1 ... tyre18: the row's design on both wheels (row 0 is tyre1).
    void chooseTyre(int row);

private:
    void setPage(std::string_view tag, std::vector<eng::SceneObject*>& page, bool shown);
};

}  // namespace game
