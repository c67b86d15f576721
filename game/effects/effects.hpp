// Small behaviours that give their carrier a lasting, eye-catching motion.
// Seven of them are one tween on the carrier (and, for two, a turn first):
// they are one class driven by a table of their requests.
#pragma once

#include <string>
#include <string_view>

#include "game/core/script.hpp"

namespace game {

struct TweenEffectRow {
    std::string_view name;
    float turn_first;  // degrees added to the carrier's own z rotation before the tween
    void (*request)(Script& effect, eng::SceneObject& carrier);
};

enum TweenEffectIndex {
    kArrowEffect,
    kButtonEffect,
    kScaleBtnEffect,
    kPlayButtonTween,
    kDownArrowEffect,
    kLeftArrowEffect,
    kRotation,
    kTweenEffectCount
};

const TweenEffectRow& tween_effect_row(int index);

template <int Index>
class TweenEffect final : public Script {
public:
    std::string_view type_name() const override { return tween_effect_row(Index).name; }
    void start() override {
        const TweenEffectRow& row = tween_effect_row(Index);
        self().rotation.z += row.turn_first;
        row.request(*this, self());
    }
};

using ArrowEffect = TweenEffect<kArrowEffect>;
using ButtonEffect = TweenEffect<kButtonEffect>;
using ScaleBtnEffect = TweenEffect<kScaleBtnEffect>;
using PlayButtonTween = TweenEffect<kPlayButtonTween>;
using DownArrowEffect = TweenEffect<kDownArrowEffect>;
using LeftArrowEffect = TweenEffect<kLeftArrowEffect>;
using Rotation = TweenEffect<kRotation>;

// Blinks its carrier for as long as it lives, each phase a fresh random time up to 1 s.
class BlinkEffect final : public Script {
public:
    float time = 0;  // the current random duration
    std::string_view type_name() const override { return "BlinkEffect"; }
    const eng::OperationTable& operations() const override;
    void start() override;
    Routine blinkEffect();
};

// A one-off turn about one axis, then the effect removes itself. Scene content
// may carry it; nothing in the game starts its routine.
class SlideEffect final : public Script {
public:
    static bool isSlideEffectDone;
    float angle = 0, time = 0, speed = 0;
    std::string axis = "z";

    SlideEffect() = default;
    SlideEffect(float angle_, float time_, float speed_, std::string axis_)
        : angle(angle_), time(time_), speed(speed_), axis(std::move(axis_)) {}

    std::string_view type_name() const override { return "SlideEffect"; }
    const eng::OperationTable& operations() const override;
    void start() override {}
    Routine slideEffect(float angle, float time, float speed, std::string axis);
    void rotateDone();
};

}  // namespace game
