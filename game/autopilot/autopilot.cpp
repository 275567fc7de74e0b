#include "game/autopilot/autopilot.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/gameplay/heli_controller.h"
#include "game/gameplay/helicopter_controller.h"

namespace ember {
namespace {

constexpr float kGravity = 9.81f;
// Where the built-in advert service keeps its interstitial's close button.
constexpr const char* kAdvertsRoot = "-HouseAds";
constexpr const char* kAdvertClose = "Interstitial/Close";

float headingOf(Vec3 v) {
    return glm::degrees(std::atan2(v.x, v.z));
}

// Highest point of a trigger volume, from its box.
float volumeTop(const SceneObject& o) {
    const auto* box = o.get<BoxCollider>();
    if (!box) return o.position().y;
    return o.position().y + 0.5f * box->size().y * o.lossyScale().y + 1.f;
}

// How far points are, across the ground, from a hurdle volume's footprint
// (its box collider, or its position when it has none).
class Footprint {
  public:
    explicit Footprint(const SceneObject& o)
        : box_(o.get<BoxCollider>()),
          centre_(o.position()),
          scale_(o.lossyScale()),
          toLocal_(box_ ? glm::inverse(o.worldMatrix()) : Mat4(1.f)) {}
    float distanceTo(Vec3 point) const {
        if (!box_) return glm::length(Vec2(point.x - centre_.x, point.z - centre_.z));
        const Vec3 local = Vec3(toLocal_ * Vec4(point, 1.f)) - box_->center();
        const Vec3 outside = glm::max(glm::abs(local) - 0.5f * box_->size(), Vec3(0.f)) * scale_;
        return glm::length(Vec2(outside.x, outside.z));
    }

  private:
    const BoxCollider* box_;
    Vec3 centre_, scale_;
    Mat4 toLocal_;
};

// Adds dt to a timer; true on the frame it passes `at`.
bool passes(float& timer, float dt, float at) {
    const float before = timer;
    timer += dt;
    return before < at && timer >= at;
}

}  // namespace

Autopilot::Autopilot() {
    // One finger per button, as several can be held at once.
    int finger = 900;
    for (HeldButton* b :
         {&speedUp, &speedDown, &forward, &backward, &left, &right, &fire, &tutorialOk})
        b->finger = finger++;
}

void Autopilot::onStart() {
    logInfo("autopilot: engaged (", mode == Mode::fly ? "fly" : "crash", ")");
}

bool Autopilot::findHelicopter() {
    if (flight_ && crash_ && crash_->target) return true;
    SceneObject* heli = world().findWithTag("Heli");
    if (!heli) return false;
    heli_ = Ref<SceneObject>(heli);
    flight_ = Ref<HelicopterController>(heli->get<HelicopterController>());
    crash_ = Ref<HeliController>(heli->get<HeliController>());
    if (!flight_ || !crash_ || !crash_->target) return false;
    planRoute();
    return true;
}

void Autopilot::planRoute() {
    SceneObject& site = *crash_->target;
    sitePoint_ = site.position();
    siteTop_ = sitePoint_.y;
    if (const auto* box = site.get<BoxCollider>())
        siteTop_ = sitePoint_.y + box->center().y + 0.5f * box->size().y;
    float highest = 0.f;
    for (SceneObject* h : world().findAllWithTag("HurdleHeli"))
        highest = std::max(highest, volumeTop(*h));
    cruiseHeight_ = std::max({minCruiseHeight, highest + hurdleClearance, siteTop_ + sprayHeight});
    logInfo("autopilot: site at (", sitePoint_.x, ", ", sitePoint_.z, "), cruising at ",
            cruiseHeight_, " m");
}

void Autopilot::onUpdate() {
    // Whatever the phase, an advert over the game is closed as soon as it can be.
    if (closeAdvertIfShown(time().unscaledFrameTime())) {
        resultShownFor_ = 0.f;
        return;
    }
    if (mode == Mode::fly) carryOnAfterTheResult();
    const float dt = time().frameTime();
    if (dt <= 0.f) {
        // Paused: the only thing a player can do is dismiss the tutorial.
        tutorialOk.tap(input());
        return;
    }
    phaseTime_ += dt;
    tutorialOk.tap(input());
    if (!findHelicopter()) return;
    watchMotion(dt);
    lookForHurdles(dt);
    const Vec3 p = heli_->position();

    if (!speedUp.button || !speedUp.button->isActiveAndEnabled()) return;  // controls not shown yet
    if (phase_ == Phase::waiting) {
        phase_ = Phase::climbing;
        phaseTime_ = 0.f;
        liftOffPoint_ = heli_->position();
    }
    const Vec3 toSite = sitePoint_ - p;
    const float flat = glm::length(Vec2(toSite.x, toSite.z));
    if (std::getenv("EMBER_AUTOPILOT_TRACE") && (time().frameCount() % 60) == 0)
        logInfo("autopilot: t=", time().gameTime(), " phase=", int(phase_), " pos=(", p.x, ",", p.y,
                ",", p.z, ") v=(", velocity_.x, ",", velocity_.y, ",", velocity_.z,
                ") engine=", flight_->EngineForce(), " hMove=(", flight_->hMove.x, ",",
                flight_->hMove.y, ") dist=", flat, " ground=", flight_->IsOnGround,
                " up=", speedUp.held(), "/", flight_->Move_up, " dn=", speedDown.held(), "/",
                flight_->Move_Down, " btn=", speedUp.button->held());

    if (mode == Mode::crash) {
        // Up, far enough off the pad to miss it, and down onto the hillside.
        const Vec3 away = p - liftOffPoint_;
        const bool clear = glm::length(Vec2(away.x, away.z)) > crashDistance;
        if (clear) phase_ = Phase::descending;
        const bool down = phase_ == Phase::descending;
        holdHeight(down ? -5.f : 14.f);
        holdSpeed(down || p.y < liftOffPoint_.y + 8.f ? 0.f : approachSpeed);
        return;
    }

    switch (phase_) {
        case Phase::climbing:
            holdHeight(cruiseHeight_);
            if (p.y < liftOffPoint_.y + turnClearance) {
                // Straight up first: a turn while the skids still touch the
                // pad slides the helicopter, and a slow engine ramp (a low
                // frame rate) gives it time to slide off onto the hillside.
                turnBy(0.f);
                holdSpeed(0.f);
            } else {
                steerTowards(sitePoint_, 0.f);
            }
            if (p.y > cruiseHeight_ - 6.f) phase_ = Phase::cruising;
            break;
        case Phase::cruising:
            holdHeight(cruiseHeight_);
            steerTowards(sitePoint_, flat < 90.f ? approachSpeed : cruiseSpeed);
            if (flat < 45.f) phase_ = Phase::approaching;
            break;
        case Phase::approaching:
        case Phase::spraying: {
            // Down to spraying height, but never into a hurdle on the way in.
            const float height = std::max(siteTop_ + sprayHeight, hurdleFloor(p, sitePoint_));
            holdHeight(height);
            const float splash = predictedSplashDistance();
            // Keep the splash point on the site: close in or back off, slower
            // the closer it gets.
            const float error = flat - splash;
            steerTowards(sitePoint_, clamp(0.35f * error, -3.f, approachSpeed));
            const bool inRange = std::fabs(error) < 9.f && p.y < height + 8.f;
            fire.hold(input(), inRange);
            phase_ = inRange ? Phase::spraying : Phase::approaching;
            break;
        }
        default:
            releaseAll();
            break;
    }
}

// The level switches its hurdles on as it starts: look again now and then
// rather than search the scene every frame.
void Autopilot::lookForHurdles(float dt) {
    hurdlesAge_ += dt;
    if (hurdlesAge_ < 0.5f && !hurdles_.empty()) return;
    hurdlesAge_ = 0.f;
    hurdles_.clear();
    for (SceneObject* h : world().findAllWithTag("HurdleHeli"))
        hurdles_.push_back(Ref<SceneObject>(h));
}

// The lowest safe height over the ground between two points: clear of the
// top of every hurdle whose footprint comes near the line.
float Autopilot::hurdleFloor(Vec3 from, Vec3 to) const {
    float floor = 0.f;
    const Vec3 along = to - from;
    const int samples = 1 + int(glm::length(Vec2(along.x, along.z)) / 3.f);
    for (const Ref<SceneObject>& hurdle : hurdles_) {
        const SceneObject* h = hurdle.get();
        if (!h || !h->activeInHierarchy()) continue;
        const Footprint footprint(*h);
        for (int i = 0; i <= samples; ++i) {
            const Vec3 point = from + along * (float(i) / float(samples));
            if (footprint.distanceTo(point) < hurdleMargin) {
                floor = std::max(floor, volumeTop(*h) + hurdleClearance * 0.5f);
                break;
            }
        }
    }
    return floor;
}

// Where water leaving the nozzle now lands, as a distance ahead on the
// ground plane at roof height: the pilot's rule of thumb, worked out.
float Autopilot::predictedSplashDistance() const {
    const SceneObject* nozzle = heli_->find("HoseNozzle");
    const Vec3 dir = nozzle ? nozzle->forward() : heli_->forward();
    const float speed = 24.f;
    const float drop = std::max(0.5f, heli_->position().y - (siteTop_ - 2.f));
    const float vy = dir.y * speed;  // negative: downwards
    const float t = (vy + std::sqrt(vy * vy + 2.f * kGravity * drop)) / kGravity;
    return glm::length(Vec2(dir.x, dir.z)) * speed * t;
}

void Autopilot::holdHeight(float height) {
    const float h = heli_->position().y;
    const float k = clamp(h / flight_->EffectiveHeight, 0.f, 0.95f);
    const float wantedAccel = clamp(1.2f * (height - h) - 2.2f * velocity_.y, -6.f, 6.f);
    const float cosTilt = std::max(0.5f, heli_->up().y);
    const float wanted = std::max(0.f, (kGravity + wantedAccel) / ((1.f - k) * cosTilt));
    const float engine = flight_->EngineForce();
    speedUp.hold(input(), engine < wanted - 0.1f);
    speedDown.hold(input(), engine > wanted + 0.15f);
}

// The demo goes on by itself: a while after a result panel opens it takes
// the next level, or tries the same one again.
void Autopilot::carryOnAfterTheResult() {
    HeldButton* choice = nullptr;
    for (HeldButton* b : {&nextLevel, &tryAgain}) {
        const Button* button = b->button.get();
        if (button && button->isActiveAndEnabled() && button->interactable()) choice = b;
    }
    if (!choice) {
        resultShownFor_ = 0.f;
        return;
    }
    if (passes(resultShownFor_, time().unscaledFrameTime(), resultPause)) choice->tap(input());
}

// An advert hides the game and pauses it: close it as a player would, a
// moment after its close button appears.
bool Autopilot::closeAdvertIfShown(float dt) {
    const SceneObject* ads = world().findByName(kAdvertsRoot);
    const SceneObject* close = ads ? ads->find(kAdvertClose) : nullptr;
    Button* button = close ? close->get<Button>() : nullptr;
    if (!button || !button->isActiveAndEnabled()) {
        advertShownFor_ = 0.f;
        return false;
    }
    closeAdvert.button = Ref<Button>(button);
    if (passes(advertShownFor_, dt, advertPause)) closeAdvert.tap(input());
    return true;
}

// Velocity and yaw rate as a pilot feels them, smoothed over a few
// hundredths of a second whatever the frame length.
void Autopilot::watchMotion(float dt) {
    const Vec3 p = heli_->position();
    const float heading = headingOf(heli_->forward());
    const float smoothing = clamp(dt * 18.f, 0.f, 1.f);
    if (hasLast_) {
        velocity_ = blend(velocity_, (p - lastPosition_) / dt, smoothing);
        yawRate_ = blend(yawRate_, wrapAngle(heading - lastHeading_) / dt, smoothing);
    }
    lastPosition_ = p;
    lastHeading_ = heading;
    hasLast_ = true;
}

void Autopilot::steerTowards(Vec3 point, float wantedSpeed) {
    const Vec3 to = point - heli_->position();
    const float bearing = wrapAngle(headingOf(to) - headingOf(heli_->forward()));
    turnBy(bearing);
    // Far off course, turn first and let the speed bleed off.
    holdSpeed(std::fabs(bearing) < aimedHeadingCone ? wantedSpeed : std::min(wantedSpeed, 0.f));
}

// Moves the turn control towards the share of a full turn the bearing asks
// for, less what the helicopter is already turning.
void Autopilot::turnBy(float bearing) {
    const float wanted = clamp(bearing / fullTurnBearing - yawRate_ * turnDamping, -1.f, 1.f);
    nudge(right, left, flight_->hMove.x, wanted);
}

// Moves the forward control towards what the missing speed along the nose
// asks for; pulling back tilts the lift rearwards and brakes.
void Autopilot::holdSpeed(float wantedSpeed) {
    Vec3 nose = heli_->forward();
    nose.y = 0.f;
    const float length = glm::length(nose);
    const float speed = length > 1e-4f ? glm::dot(velocity_, nose / length) : 0.f;
    const float wanted = clamp((wantedSpeed - speed) * speedGain, -1.f, 1.f);
    nudge(forward, backward, flight_->hMove.y, wanted);
}

// Holds one of a pair of buttons while a control that moves a step per
// frame is more than a step and a half from where it should be.
void Autopilot::nudge(HeldButton& more, HeldButton& less, float now, float wanted) {
    const float band = 1.5f * time().stepLength();
    more.hold(input(), now < wanted - band);
    less.hold(input(), now > wanted + band);
}

void Autopilot::releaseAll() {
    for (HeldButton* b : {&speedUp, &speedDown, &forward, &backward, &left, &right, &fire})
        b->hold(input(), false);
}

void Autopilot::onDeactivate() {
    releaseAll();
}

}  // namespace ember
