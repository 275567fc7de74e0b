#pragma once
// The second toolkit's scale tween: animates its object's local scale from
// `from` to `to` over `duration` seconds. Switching it on plays it in its
// current direction from where it stands; a one-shot tween switches itself
// off when it arrives, so resetToBeginning then switching it on plays it
// again. It runs on scaled time unless useUnscaledTime is set, which keeps
// it moving while the game is paused.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace ember {

enum class TweenStyle { once, loop, pingPong };
enum class TweenEase { linear, easeIn, easeOut, easeInOut };

class ScaleTween : public ComponentOf<ScaleTween> {
  public:
    Vec3 from{1.f}, to{1.f};
    float duration = 1.f;  // seconds; 0 or less jumps straight to the end
    float delay = 0.f;     // seconds from switching on to moving
    bool useUnscaledTime = false;
    TweenStyle style = TweenStyle::once;
    TweenEase ease = TweenEase::linear;

    void playForward();
    void playReverse();
    // Back to the start of the current direction, applied at once.
    void resetToBeginning();
    // Progress in [0, 1] from `from` to `to`, before easing.
    float factor() const { return factor_; }
    Vec3 value() const;
    bool forward() const { return direction_ > 0.f; }

    // UI subsystem side: once a frame with the frame's scaled and unscaled time.
    void advance(float scaledSeconds, float unscaledSeconds);

  protected:
    void onAttach() override;
    void onDetach() override;

  private:
    void apply();
    void play(float direction);
    float factor_ = 0.f;
    float direction_ = 1.f;
    float delayLeft_ = 0.f;
    bool wasOn_ = false;
};

}  // namespace ember
