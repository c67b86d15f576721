// A hand for a child who is lost: when nobody has touched the screen for 6 s
// and no hint of the scene's own shows, it points at what to touch next (the
// button to press, or the tool to drag and where to) and goes at the first
// touch. It is an object of its own beside the scene's named hints, which it
// never moves or shows.
//
// What comes next is read from the scene's walkthrough: of the objects its
// steps touch, the latest in the walk that a finger could press right now (on
// screen, drawn, and the topmost touchable thing at its place). Earlier steps
// may still answer (the colours after a paint), later ones do not yet. A tool
// with target areas is shown going to the first area its drag would work now.
#pragma once

#include <vector>

#include "engine/time.hpp"
#include "game/core/script.hpp"
#include "game/help/walk_steps.hpp"

namespace game {

class IdleHand final : public Script {
public:
    static constexpr double kIdleSeconds = 6;

    struct Pointing {
        eng::SceneObject* object = nullptr;       // what to touch
        eng::SceneObject* destination = nullptr;  // where to drag it; none for a tap
        bool operator==(const Pointing&) const = default;
    };

    std::string_view type_name() const override { return "IdleHand"; }
    void start() override;
    void update() override;

    // What the walkthrough would touch next, at this moment.
    Pointing next_touch() const;
    // What the hand points at now (nothing while it is hidden).
    const Pointing& pointing() const { return shown_; }

private:
    bool left_alone() const;
    bool scene_hint_showing() const;
    bool touchable_now(const eng::SceneObject& o) const;
    void hide();
    void point(double seconds);

    std::vector<WalkStep> steps_;
    eng::Ticks started_ = 0;
    eng::Ticks shown_since_ = 0;
    Pointing shown_;
    bool from_below_ = false;  // the target is too near the top: the hand points up at it
};

}  // namespace game
