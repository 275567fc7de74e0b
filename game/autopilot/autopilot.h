#pragma once
// The built-in pilot: flies the player's helicopter the way a player would,
// only by pressing and releasing the on-screen buttons (engine up and down,
// arrows, fire, the tutorial's OK). It reads the world as a pilot sees it:
// where the helicopter is and how it moves, where the fire and the hurdles
// are, and the engine gauge. It is the demo mode and the end-to-end test
// pilot; in crash mode it lifts off and sets the helicopter down on the
// hillside.
#include <string_view>
#include <vector>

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
    HeldButton tutorialOk;           // on tutorial panel 2
    HeldButton nextLevel, tryAgain;  // Next on level complete, Replay on game over
    HeldButton closeAdvert;          // found when an interstitial shows

    // Tuning.
    float minCruiseHeight = 40.f;  // above the helipad
    float hurdleClearance = 12.f;  // over the highest hurdle on the map
    float sprayHeight = 14.f;      // above the site's roof line
    // Steering works like a pilot's hands: it decides how far the stick
    // should be over and nudges it there, so it keeps its feel whatever the
    // frame rate (each frame moves the controls by one step).
    float fullTurnBearing = 50.f;    // degrees off course that ask for a full turn
    float turnDamping = 1.f / 70.f;  // turn taken off per degree per second of yaw rate
    float speedGain = 0.12f;         // forward push per m/s of missing speed
    float cruiseSpeed = 16.f;        // m/s on the way
    float approachSpeed = 8.f;       // m/s near the site
    float aimedHeadingCone = 25.f;   // degrees: closer to the course than this, fly forward
    float resultPause = 5.f;         // real seconds a result panel shows before the demo goes on
    float advertPause = 1.f;         // real seconds before closing an advert once it can be
    float crashDistance = 25.f;      // m from the pad before crash mode comes down
    float turnClearance = 6.f;       // m above the pad before turning towards the site
    float hurdleMargin = 12.f;       // m across the ground kept from a hurdle below the top

    void onStart() override;
    void onUpdate() override;
    void onDeactivate() override;

    enum class Phase { waiting, climbing, cruising, approaching, spraying, descending, done };
    Phase phase() const { return phase_; }

  private:
    bool findHelicopter();
    void planRoute();
    void holdHeight(float height);
    void steerTowards(Vec3 point, float wantedSpeed);
    void turnBy(float bearing);
    void holdSpeed(float wantedSpeed);
    void nudge(HeldButton& more, HeldButton& less, float now, float wanted);
    void watchMotion(float dt);
    float predictedSplashDistance() const;
    float hurdleFloor(Vec3 from, Vec3 to) const;
    void lookForHurdles(float dt);
    void carryOnAfterTheResult();
    bool closeAdvertIfShown(float dt);
    void releaseAll();

    Ref<SceneObject> heli_;
    Ref<HelicopterController> flight_;
    Ref<HeliController> crash_;
    std::vector<Ref<SceneObject>> hurdles_;
    float hurdlesAge_ = 0.f;
    float resultShownFor_ = 0.f;
    float advertShownFor_ = 0.f;
    Vec3 sitePoint_{0.f};
    Vec3 liftOffPoint_{0.f};
    float siteTop_ = 0.f;
    float cruiseHeight_ = 40.f;
    Phase phase_ = Phase::waiting;
    float phaseTime_ = 0.f;
    Vec3 lastPosition_{0.f};
    Vec3 velocity_{0.f};
    float lastHeading_ = 0.f;
    float yawRate_ = 0.f;  // degrees per second, positive to the right
    bool hasLast_ = false;
};

}  // namespace ember
