/*
 * Polls the tyres of one tag and turns their visibility into the dot's alpha.
 */
#include "game/scenes/tyre_choice/page_dot.hpp"

#include "engine/world.hpp"

namespace game {

void PageDot::start() {
    page_.reserve(9);
    update();
}

void PageDot::update() {
    eng::SceneObject& dot = object();
    if (!dot.sprite) return;
    world().find_by_tag(page_tag_, page_);
    bool open = false;
    // One visible tyre is enough; an empty page leaves the dot dark.
    for (const eng::SceneObject* tyre : page_) open = open || (tyre->sprite && tyre->sprite->alpha > 0);
    dot.sprite->alpha = open ? 1.0f : 0.0f;
}

}  // namespace game
