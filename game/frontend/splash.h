#pragma once
// The way from launch to the main menu. Splash plays a fixed sequence (a
// black overlay fades away while an element scales, then a second element
// fades in) and loads "MainMenu". The fades are their own behaviours, run
// each time they are enabled.
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace ember {

class Image;
class ScaleTween;
class Text;

class FadeOutController : public BehaviourOf<FadeOutController> {
  public:
    std::string_view typeName() const override { return "FadeOutController"; }
    void onActivate() override;

  private:
    Routine fade();
};

class FadeInController : public BehaviourOf<FadeInController> {
  public:
    std::string_view typeName() const override { return "FadeInController"; }
    void onActivate() override;

  private:
    Routine fade();
    void apply();
    Ref<Text> text;
    Ref<Image> image;
    Vec4 col{1.f};
    float targetAlpha = 1.f;
};

class Splash : public BehaviourOf<Splash> {
  public:
    std::string_view typeName() const override { return "Splash"; }

    // Editor-set, each disabled until the sequence enables it.
    Ref<FadeOutController> fadeOut;
    Ref<FadeInController> fadeIn;
    Ref<ScaleTween> scaler;

    void onStart() override;

  private:
    Routine sequence();
};

}  // namespace ember
