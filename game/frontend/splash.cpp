/*
 * Plays the launch sequence with coroutines. The splash routine waits, enables the behaviours it
 * was given and loads the main menu after waits of 1 + 3 + 2 = 6 s. Each fade starts its own
 * routine on activation and steps alpha once a frame.
 */
#include "game/frontend/splash.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/scale_tween.h"
#include "engine/ui/text.h"

namespace ember {
namespace {

constexpr float kFadeOutRate = 0.5f;  // alpha per second: the overlay clears in 2 s
constexpr float kFadeInRate = 0.9f;

// Clamping makes the value land exactly on the target, which the != loops below need in order to
// end: 0.9 with a step of 0.2 towards 1 gives 1, not 1.1.
float towards(float value, float target, float maxStep) {
    if (value < target) return std::min(value + maxStep, target);
    return std::max(value - maxStep, target);
}

}  // namespace

void FadeOutController::onActivate() {
    startRoutine(fade());
}

Routine FadeOutController::fade() {
    Image* img = object().get<Image>();
    if (!img) co_return;
    Ref<Image> image(img);
    Vec4 colour(0.f, 0.f, 0.f, 1.f);
    image->colour = colour;
    while (colour.a != 0.f) {
        co_await NextFrame{};
        // The image can disappear while the routine is suspended, so it is checked again after
        // each wait.
        if (!image) co_return;
        colour.a = towards(colour.a, 0.f, kFadeOutRate * time().frameTime());
        image->colour = colour;
    }
}

void FadeInController::onActivate() {
    image = Ref<Image>(object().get<Image>());
    text = image ? Ref<Text>() : Ref<Text>(object().get<Text>());
    if (image)
        col = image->colour;
    else if (text)
        col = text->colour;
    else
        return;
    // The authored alpha is the goal of the fade and must be read before it is zeroed.
    targetAlpha = col.a;
    col.a = 0.f;
    apply();
    startRoutine(fade());
}

void FadeInController::apply() {
    if (Image* i = image.get()) i->colour = col;
    if (Text* t = text.get()) t->colour = col;
}

Routine FadeInController::fade() {
    while (col.a != targetAlpha) {
        co_await NextFrame{};
        col.a = towards(col.a, targetAlpha, kFadeInRate * time().frameTime());
        apply();
    }
}

void Splash::onStart() {
    startRoutine(sequence());
}

Routine Splash::sequence() {
    co_await WaitSeconds{1.0};
    if (fadeOut) fadeOut->setEnabled(true);
    if (scaler) scaler->setEnabled(true);
    co_await WaitSeconds{3.0};
    if (fadeIn) fadeIn->setEnabled(true);
    co_await WaitSeconds{2.0};
    world().loadScene("MainMenu");
}

}  // namespace ember
