/*
 * Moves factor_ between 0 and 1, eases it and writes the mix of both ends to the object's local
 * scale. The play methods just set the direction and enable the component; advance does the
 * moving. UiSystem calls advance for disabled tweens too, which is how it notices being switched
 * on.
 */
#include "engine/ui/scale_tween.h"

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/ui_system.h"

namespace ember {
namespace {

// Each curve keeps 0 and 1 fixed; at 0.25 easeIn gives 0.0625 and easeOut 0.4375.
float eased(TweenEase ease, float t) {
    switch (ease) {
        case TweenEase::easeIn:
            return t * t;
        case TweenEase::easeOut:
            return 1.f - (1.f - t) * (1.f - t);
        case TweenEase::easeInOut:
            return t * t * (3.f - 2.f * t);
        case TweenEase::linear:
            break;
    }
    return t;
}

}  // namespace

Vec3 ScaleTween::value() const {
    return glm::mix(from, to, eased(ease, factor_));
}

void ScaleTween::playForward() {
    play(1.f);
}

void ScaleTween::playReverse() {
    play(-1.f);
}

void ScaleTween::play(float direction) {
    direction_ = direction;
    setEnabled(true);
}

void ScaleTween::resetToBeginning() {
    factor_ = forward() ? 0.f : 1.f;
    delayLeft_ = delay;
    apply();
}

void ScaleTween::apply() {
    object().setLocalScale(value());
}

void ScaleTween::advance(float scaledSeconds, float unscaledSeconds) {
    const bool on = isActiveAndEnabled();
    const bool starting = on && !wasOn_;
    // Recorded before the early return, so an off frame makes the next on frame restart the delay.
    wasOn_ = on;
    if (!on) return;
    if (starting) {
        // Show where it starts at once, even while a delay runs.
        delayLeft_ = delay;
        apply();
    }

    float dt = useUnscaledTime ? unscaledSeconds : scaledSeconds;
    if (delayLeft_ > 0.f) {
        // Time beyond the delay goes into motion: 0.01 left in a 0.03 second frame moves for 0.02.
        const float used = std::min(delayLeft_, dt);
        delayLeft_ -= used;
        dt -= used;
        if (delayLeft_ > 0.f) return;
    }
    factor_ += duration > 0.f ? direction_ * dt / duration : direction_;

    bool arrived = false;
    if (style == TweenStyle::loop) {
        // Wraps both ways: 1.2 becomes 0.2 and -0.2 becomes 0.8.
        factor_ -= std::floor(factor_);
    } else if (style == TweenStyle::pingPong) {
        // Reflects at the ends, 1.3 to 0.7, and repeats for steps longer than one span.
        while (factor_ > 1.f || factor_ < 0.f) {
            factor_ = factor_ > 1.f ? 2.f - factor_ : -factor_;
            direction_ = -direction_;
        }
    } else if (factor_ >= 1.f || factor_ <= 0.f) {
        factor_ = clamp01(factor_);
        // Only the end it is heading for counts, so a forward tween still at 0 stays on.
        arrived = (direction_ > 0.f) == (factor_ >= 1.f);
    }
    apply();
    if (arrived) setEnabled(false);
}

void ScaleTween::onAttach() {
    world().subsystem<UiSystem>().addTween(*this);
}

void ScaleTween::onDetach() {
    if (auto* ui = world().findSubsystem<UiSystem>()) ui->removeTween(*this);
}

}  // namespace ember
