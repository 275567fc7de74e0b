#pragma once
// The built-in pilot: flies the player's helicopter the way a player would,
// only by pressing and releasing the on-screen buttons (engine up and down,
// arrows, fire, the tutorial's OK). It reads the world as a pilot sees it:
// where the helicopter is and how it moves, where the fire and the hurdles
// are, and the engine gauge. It is the demo mode and the end-to-end test
// pilot; in crash mode it lifts off and sets the helicopter down on the
// hillside.
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/ui/widget.h"
#include "game/autopilot/held_button.h"

namespace ember {

class HelicopterController;
class HeliController;

class Autopilot : public BehaviourOf<Autopilot> {
public:
    enum class Mode { fly, crash };
    Autopilot();
    std::string_view typeName() const override { return "Autopilot"; }

    Mode mode = Mode::fly;
    HeldButton speedUp, speedDown, forward, backward, left, right, fire;
    HeldButton tutorialOk;  // on tutorial panel 2

    // Tuning.
    float minCruiseHeight = 40.f;   // above the helipad
    float hurdleClearance = 12.f;   // over the highest hurdle on the map
    float sprayHeight = 14.f;       // above the site's roof line
    float headingTolerance = 6.f;   // degrees

    void onStart() override;
    void onUpdate() override;
    void onDeactivate() override;

    enum class Phase { waiting, climbing, cruising, approaching, spraying, descending, done };
    Phase phase() const { return phase_; }

private:
    bool findHelicopter();
    void planRoute();
    void holdHeight(float height);
    void steerTowards(Vec3 point, bool allowForward, float slowRadius);
    float predictedSplashDistance() const;
    void releaseAll();

    Ref<SceneObject> heli_;
    Ref<HelicopterController> flight_;
    Ref<HeliController> crash_;
    Vec3 sitePoint_{0.f};
    float siteTop_ = 0.f;
    float cruiseHeight_ = 40.f;
    Phase phase_ = Phase::waiting;
    float phaseTime_ = 0.f;
    Vec3 lastPosition_{0.f};
    Vec3 velocity_{0.f};
    bool hasLast_ = false;
};

}  // namespace ember
