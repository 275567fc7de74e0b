/*
 * Runs adverts and analytics for the game through one live instance per world. Creation claims
 * that place and sets up the services, activation subscribes to the provider's events, and start
 * initialises it and begins loading. From then on the per-frame update drives the provider and
 * freezes the game while an advert covers the screen. Provider events come back here to schedule
 * further loads or to hand a reward to the registered handlers.
 */
#include "game/services/ads_manager.h"

#include <algorithm>
#include <exception>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/core/pref_keys.h"
#include "game/core/sole_instance.h"
#include "game/services/house_advert_provider.h"
#include "game/services/json_lines_analytics.h"
#include "game/services/level_event_name.h"

namespace ember {
namespace {

constexpr double kFirstInterstitialDelay = 1.0;
constexpr double kNextInterstitialDelay = 1.0;
constexpr double kLoaderSeconds = 2.0;
constexpr double kMinimumEngagementSeconds = 10.0;
constexpr double kSessionTimeoutSeconds = 30.0 * 60.0;
constexpr const char* kSignUpMethod = "Google";

}  // namespace

// The mission screen asks for the banner by a message to this object.
AdsManager::AdsManager() {
    expose("ShowBanner", &AdsManager::ShowBanner);
}

// A copy takes the editor-set values only; services and handlers belong to
// the one live instance.
AdsManager::AdsManager(const AdsManager& other)
    : BehaviourOf<AdsManager>(other),
      AdvertEvents(),
      AppKey(other.AppKey),
      settingsFile(other.settingsFile),
      CanvasObj(other.CanvasObj),
      AdLoader(other.AdLoader) {}

// Null when no instance is alive, so callers must test the result.
AdsManager* AdsManager::Instance(World& world) {
    return world.statics<Statics>().instance.get();
}

bool AdsManager::isInstance() const {
    return world().statics<Statics>().instance.get() == this;
}

// createServices fills only the empty slots, so services supplied before it runs are kept in place
// of the default ones.
void AdsManager::useServices(std::shared_ptr<AdvertProvider> adverts,
                             std::shared_ptr<AnalyticsSink> analytics) {
    adverts_ = std::move(adverts);
    analytics_ = std::move(analytics);
}

// ---------------------------------------------------------------------------
// Lifecycle
// ---------------------------------------------------------------------------
void AdsManager::onCreate() {
    // An object that loses the claim gets no default services, and the isInstance checks in the
    // later lifecycle methods keep it idle.
    if (!claimSoleInstance(*this, world().statics<Statics>().instance)) return;
    createServices();
}

void AdsManager::createServices() {
    const AdsSettings settings = loadAdsSettings(world(), settingsFile);
    // A key set on the object wins over the one in the settings file.
    if (AppKey.empty()) AppKey = settings.appKey;
    if (!adverts_) adverts_ = std::make_shared<HouseAdvertProvider>(world(), settings.house);
    if (!analytics_) analytics_ = std::make_shared<JsonLinesAnalytics>(world().dataDir());
}

void AdsManager::onActivate() {
    if (!isInstance() || !adverts_) return;
    adverts_->setEvents(this);
    // Remembers that this object is the one registered, so that a duplicate going away does not
    // clear the live instance's subscription.
    subscribed_ = true;
}

void AdsManager::onDeactivate() {
    if (!subscribed_) return;
    adverts_->setEvents(nullptr);
    subscribed_ = false;
}

void AdsManager::onDestroy() {
    // Unsubscribes if that has not happened yet, so the provider is not left with a pointer to a
    // destroyed object. After an earlier deactivation this does nothing.
    onDeactivate();
}

void AdsManager::onStart() {
    if (!isInstance()) return;
    startAnalytics();
    // The provider is initialised before any load is requested; the interstitial loads follow
    // after their delay.
    adverts_->init(AppKey);
    startRoutine(loadInterstitialAfter(kFirstInterstitialDelay));
    startRoutine(loadInterstitialAfter(kFirstInterstitialDelay));
    adverts_->loadBanner(BannerPosition::bottom);
}

void AdsManager::startAnalytics() {
    logInfo("Enabling data collection.");
    analytics_->setCollectionEnabled(true);
    analytics_->setUserProperty(AnalyticsNames::signUpMethod, kSignUpMethod);
    analytics_->setMinimumSessionDuration(kMinimumEngagementSeconds);
    analytics_->setSessionTimeout(kSessionTimeoutSeconds);
    analytics_->logEvent(AnalyticsNames::login, nlohmann::json::object());
}

// Adverts run in real time: they go on while the game is paused.
void AdsManager::onUpdate() {
    if (!isInstance() || !adverts_) return;
    // Must be unscaled time: the hold below sets the time scale to 0, and an advert timed by the
    // scaled clock would then never finish.
    adverts_->update(time().unscaledFrameTime());
    if (adverts_->coversScreen())
        holdGameUnderAdvert();
    else if (holding_)
        releaseGame();
}

// A player behind an advert cannot play: the game stands still under it as
// it does when the app loses focus (time scale 0, sounds paused), also when
// a scene loads beneath it, and goes on as it was once the advert closes.
void AdsManager::holdGameUnderAdvert() {
    // The scale is saved only on the first covered frame, before it is zeroed. A game at 1 saves 1
    // and returns to 1; a game already paused at 0 saves 0 and stays paused afterwards.
    if (!holding_) {
        holding_ = true;
        resumeTimeScale_ = time().timeScale();
    } else if (time().timeScale() > 0.f) {
        // Resumed beneath the advert (a scene change): that is how it goes on.
        resumeTimeScale_ = time().timeScale();
    }
    time().setTimeScale(0.f);
    // Repeated on every covered frame, so sounds started by a scene that loads beneath the advert
    // are caught too. Those already paused are skipped and so are not listed twice.
    for (AudioSource* s : world().findAll<AudioSource>()) {
        if (!s->isPlaying()) continue;  // silent, or paused by the game itself
        s->pause();
        heldSounds_.emplace_back(s);
    }
}

void AdsManager::releaseGame() {
    holding_ = false;
    time().setTimeScale(resumeTimeScale_);
    // Resumes only the sounds that the hold paused; any the game had paused itself stay so. A
    // source destroyed in the meantime leaves an empty reference, which is skipped.
    for (Ref<AudioSource>& s : heldSounds_)
        if (s) s->unPause();
    heldSounds_.clear();
}

Routine AdsManager::loadInterstitialAfter(double seconds) {
    // Real seconds, because the wait has to run on while the time scale is 0.
    co_await WaitRealSeconds{seconds};
    adverts_->loadInterstitial();
}

Routine AdsManager::dropLoaderAfter(double seconds) {
    co_await WaitRealSeconds{seconds};
    // Looked up after the wait, as the loader may have been destroyed by then.
    if (SceneObject* loader = LoaderObj.get()) world().destroy(*loader);
}

// ---------------------------------------------------------------------------
// Analytics
// ---------------------------------------------------------------------------
void AdsManager::SetEvent(const std::string& EventName) {
    if (analytics_) analytics_->logEvent(EventName, nlohmann::json::object());
}

// Logs two events, first the plain name and then the name that levelEventName makes for this
// level.
void AdsManager::SetLevelEvent(const std::string& EventName, int level) {
    SetEvent(EventName);
    SetEvent(levelEventName(EventName, level));
}

// ---------------------------------------------------------------------------
// Adverts
// ---------------------------------------------------------------------------
void AdsManager::ShowBanner() {
    if (adverts_) adverts_->displayBanner();
}

void AdsManager::HideBanner() {
    if (adverts_) adverts_->hideBanner();
}

void AdsManager::ShowInterstitial(bool isSceneSwitch) {
    // The preference is stored as text: anything but exactly "true", including a missing entry,
    // leaves interstitials on.
    if (prefs().getString(PrefKeys::removeAds) == "true") return;
    if (!adverts_ || !adverts_->isInterstitialReady()) return;
    // On a scene switch the advert is shown at once, without a loader object.
    if (isSceneSwitch) {
        adverts_->showInterstitial();
        return;
    }
    // A loader that is still up is used again rather than stacked. With no loader prefab set, the
    // advert is shown without one.
    if (!LoaderObj && AdLoader) LoaderObj = &world().instantiate(*AdLoader, CanvasObj.get());
    adverts_->showInterstitial();
    startRoutine(dropLoaderAfter(kLoaderSeconds));
}

void AdsManager::ShowRewardedAd() {
    // Does nothing when no rewarded video is available, so callers that need to tell the player
    // should ask HasRewardedVideo first.
    if (HasRewardedVideo()) adverts_->showRewardedVideo();
}

bool AdsManager::HasRewardedVideo() const {
    return adverts_ && adverts_->isRewardedVideoAvailable();
}

void AdsManager::SetCanvas(SceneObject* _parent) {
    CanvasObj = _parent;
}

SceneObject* AdsManager::GetCanvas() const {
    return CanvasObj.get();
}

void AdsManager::onInterstitialLoadFailed() {
    // Each failure schedules another attempt a second later, so loading is retried for as long as
    // it keeps failing.
    startRoutine(loadInterstitialAfter(kNextInterstitialDelay));
}

void AdsManager::onInterstitialShown() {
    startRoutine(loadInterstitialAfter(kNextInterstitialDelay));
}

void AdsManager::onInterstitialClosed() {
    startRoutine(loadInterstitialAfter(kNextInterstitialDelay));
}

// ---------------------------------------------------------------------------
// Rewards
// ---------------------------------------------------------------------------
void AdsManager::addRewardedVideoCallBack(Behaviour& owner, std::string name,
                                          OnRewardedVideoCallBack handler) {
    pruneHandlers();
    // Owner and name together identify a handler. Adding the same pair again keeps the first
    // handler and drops the new one.
    for (const Handler& h : onRewardedVideoCallBack)
        if (h.owner.get() == &owner && h.name == name) return;
    onRewardedVideoCallBack.push_back(
        {Ref<Behaviour>(&owner), std::move(name), std::move(handler)});
}

// May be called from inside a running handler, since the reward loop walks a copy of the list. An
// unknown pair is ignored.
void AdsManager::removeRewardedVideoCallBack(const Behaviour& owner, std::string_view name) {
    auto& list = onRewardedVideoCallBack;
    list.erase(
        std::remove_if(list.begin(), list.end(),
                       [&](const Handler& h) { return h.owner.get() == &owner && h.name == name; }),
        list.end());
}

size_t AdsManager::rewardedVideoCallBackCount() {
    pruneHandlers();
    return onRewardedVideoCallBack.size();
}

// A handler whose behaviour is gone must never run.
void AdsManager::pruneHandlers() {
    auto& list = onRewardedVideoCallBack;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](const Handler& h) {
                                  const Behaviour* b = h.owner.get();
                                  // An object waiting to be destroyed can still be reached through
                                  // its reference, yet counts as gone here.
                                  return !b || b->object().destroyPending();
                              }),
               list.end());
}

void AdsManager::onRewardedVideoRewarded(const RewardRecord& reward) {
    pruneHandlers();
    // Handlers unregister themselves while the reward is handed out.
    const std::vector<Handler> snapshot = onRewardedVideoCallBack;
    // Each handler is checked against the live list just before it runs. If A and B are registered
    // and A removes B, B is still in the copy but is skipped. A handler added during the loop
    // waits for the next reward.
    for (const Handler& h : snapshot) {
        auto& list = onRewardedVideoCallBack;
        const bool stillRegistered = std::any_of(list.begin(), list.end(), [&](const Handler& r) {
            return r.owner.get() == h.owner.get() && r.name == h.name;
        });
        if (!stillRegistered || !h.owner) continue;
        try {
            h.run(reward);
        } catch (...) {
            logInfo("Reward not given");
            // An exception ends the whole round: handlers that already ran keep their effect, and
            // those after the failing one are not called for this reward.
            break;
        }
    }
}

}  // namespace ember
