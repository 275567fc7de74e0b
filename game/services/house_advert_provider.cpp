/*
 * Runs the game's own adverts as three load slots and one lazily built UI tree. Nothing loads
 * until init has run; then update moves the slots from loading to ready or failed and drives the
 * close delay and the video countdown. Showing an interstitial or a video uses up its ready slot,
 * switches on a panel and, through events_, tells the subscriber what happened. Videos load again
 * by themselves, while an interstitial has to be requested each time. The panels' active flags are
 * the record of what is on screen, so showing and closing both go through them.
 */
#include "game/services/house_advert_provider.h"

#include <cmath>

#include "engine/core/file_read.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/image_codec.h"
#include "engine/render/texture.h"
#include "engine/ui/widget.h"

namespace ember {
namespace {

// Above every screen of the game.
constexpr int kAdvertSortOrder = 1000;
constexpr float kBannerHeight = 90.f;
const Vec4 kCardColour{0.08f, 0.1f, 0.16f, 0.96f};
const Vec4 kBannerColour{0.95f, 0.55f, 0.12f, 1.f};
const Vec4 kButtonColour{0.85f, 0.2f, 0.15f, 1.f};

// The defaults stretch a widget over its whole parent: the anchors span 0 to 1 and size adds
// nothing to that span. Anchor y runs downwards, 0 being the top edge and 1 the bottom.
struct Rect {
    Vec2 anchorMin{0.f}, anchorMax{1.f};
    Vec2 pivot{0.5f};
    Vec2 position{0.f};
    Vec2 size{0.f};
};

// Returns the widget with its own type, so a caller can go on to set fields such as an Image's
// colour in the same expression.
template <class W>
W& placed(W& widget, const Rect& r) {
    widget.anchorMin = r.anchorMin;
    widget.anchorMax = r.anchorMax;
    widget.pivot = r.pivot;
    widget.anchoredPosition = r.position;
    widget.size = r.size;
    return widget;
}

SceneObject& imageObject(World& world, SceneObject& parent, const std::string& name, const Rect& r,
                         const Vec4& colour) {
    SceneObject& o = world.create(name, &parent);
    placed(o.add<Image>(), r).colour = colour;
    return o;
}

// Text does not take pointer hits, so a caption lying over a button leaves the click to the button
// beneath.
Text& label(World& world, SceneObject& parent, const std::string& name, const std::string& text,
            float fontSize) {
    SceneObject& o = world.create(name, &parent);
    Text& t = placed(o.add<Text>(), Rect{});
    t.raycastTarget = false;
    t.text = text;
    t.fontSize = fontSize;
    return t;
}

SceneObject& button(World& world, SceneObject& parent, const std::string& name, const Rect& r,
                    const std::string& caption, std::function<void()> onClick) {
    SceneObject& o = imageObject(world, parent, name, r, kButtonColour);
    placed(o.add<Button>(), r).addClickListener(std::move(onClick));
    label(world, o, "Label", caption, 26.f);
    return o;
}

// Anchor and pivot both sit at the parent's top right corner, and the offset moves the button 24
// units left and 24 down from there.
Rect cornerButton() {
    Rect r;
    r.anchorMin = r.anchorMax = Vec2(1.f, 0.f);
    r.pivot = Vec2(1.f, 0.f);
    r.position = Vec2(-24.f, 24.f);
    r.size = Vec2(140.f, 64.f);
    return r;
}

}  // namespace

HouseAdvertProvider::HouseAdvertProvider(World& world, HouseAdSettings settings)
    : world_(world), settings_(std::move(settings)) {}

// The buttons call back into this provider: its canvas goes with it.
HouseAdvertProvider::~HouseAdvertProvider() {
    if (SceneObject* root = root_.get()) world_.destroy(*root);
}

void HouseAdvertProvider::init(const std::string& /*appKey*/) {
    // House adverts need no key; a network provider would pass it on.
    if (initialised_) return;
    initialised_ = true;
    startLoad(rewarded_);
}

// A slot that is loading or ready is left alone, so repeated requests neither restart the timer
// nor throw away an advert. Only an empty or failed slot starts again.
void HouseAdvertProvider::startLoad(Slot& slot) {
    if (slot.state == Load::loading || slot.state == Load::ready) return;
    slot.state = Load::loading;
    slot.remaining = settings_.loadSeconds;
}

// Counts the load down and decides its result once. With loadSeconds 1.5 and updates of 0.5 s, the
// third call finishes it. A fill of 0.25 succeeds when the draw is below 0.25; a fill of 1 skips
// the draw, and a fill of 0 cannot succeed because no draw is below 0.
bool HouseAdvertProvider::advanceLoad(Slot& slot, float fill, float dt) {
    if (slot.state != Load::loading) return false;
    slot.remaining -= dt;
    if (slot.remaining > 0.f) return false;
    const bool filled = fill >= 1.f || world_.app().randomFloat(0.f, 1.f) < fill;
    slot.state = filled ? Load::ready : Load::failed;
    return true;
}

void HouseAdvertProvider::loadInterstitial() {
    if (initialised_) startLoad(interstitial_);
}

void HouseAdvertProvider::showInterstitial() {
    if (!isInterstitialReady() || interstitialShowing()) return;
    ensureUi();
    // The load is spent by this showing, so another interstitial needs a new loadInterstitial
    // call.
    interstitial_.state = Load::none;
    interstitialCard_->setActive(true);
    // The button may still be active from the previous showing, so it is hidden again before the
    // delay restarts.
    closeButton_->setActive(false);
    closeButtonIn_ = settings_.closeButtonDelay;
    sinceInterstitial_ = 0.f;
    interstitialShownOnce_ = true;
    // Reported last, so a handler that asks coversScreen() already gets true.
    if (events_) events_->onInterstitialShown();
}

void HouseAdvertProvider::closeInterstitial() {
    // Both the button and Escape lead here; the call does nothing until the close button has
    // appeared.
    if (!interstitialShowing() || !closeButtonShown()) return;
    interstitialCard_->setActive(false);
    if (events_) events_->onInterstitialClosed();
}

void HouseAdvertProvider::loadBanner(BannerPosition position) {
    if (!initialised_) return;
    bannerPosition_ = position;
    startLoad(banner_);
}

void HouseAdvertProvider::displayBanner() {
    bannerWanted_ = true;
    updateBannerVisibility();
}

void HouseAdvertProvider::hideBanner() {
    bannerWanted_ = false;
    updateBannerVisibility();
}

// The banner shows only when it is both wanted and loaded, in whichever order these happen. Hiding
// a banner that was never built returns early, so the UI is not created just to be switched off.
void HouseAdvertProvider::updateBannerVisibility() {
    const bool visible = bannerWanted_ && banner_.state == Load::ready;
    if (!visible && !bannerStrip_) return;
    ensureUi();
    bannerStrip_->setActive(visible);
}

void HouseAdvertProvider::showRewardedVideo() {
    if (!isRewardedVideoAvailable() || rewardedVideoShowing()) return;
    ensureUi();
    rewarded_.state = Load::none;
    rewardedLeft_ = settings_.rewardedVideoSeconds;
    rewardedPanel_->setActive(true);
    // A zero step writes the first countdown text at once, and a video length of 0 finishes here
    // and grants its reward immediately.
    advanceRewardedVideo(0.f);
}

void HouseAdvertProvider::skipRewardedVideo() {
    if (!rewardedVideoShowing()) return;
    rewardedPanel_->setActive(false);
    startLoad(rewarded_);
}

// The panel is hidden and the next load started before the reward is reported, so the handler
// finds the screen uncovered.
void HouseAdvertProvider::finishRewardedVideo() {
    rewardedPanel_->setActive(false);
    startLoad(rewarded_);
    if (events_)
        events_->onRewardedVideoRewarded(
            {settings_.rewardPlacement, settings_.rewardName, settings_.rewardAmount});
}

void HouseAdvertProvider::update(float dt) {
    if (!initialised_) return;
    sinceInterstitial_ += dt;
    // Within the cap a finished load comes back unfilled, as from a network.
    const bool capped =
        interstitialShownOnce_ && sinceInterstitial_ < settings_.interstitialMinInterval;
    // With an interval of 60, a load finishing 59 s after the last showing gets a fill of 0 and
    // fails, while one at 60 s uses the configured chance. The slot is already marked failed when
    // the event fires, so a handler may request another load straight away.
    if (advanceLoad(interstitial_, capped ? 0.f : settings_.interstitialFill, dt) &&
        interstitial_.state == Load::failed && events_)
        events_->onInterstitialLoadFailed();
    if (advanceLoad(banner_, settings_.bannerFill, dt)) {
        // A failed banner is requested again at once, and a banner that is already wanted appears
        // as soon as a load succeeds.
        if (banner_.state == Load::failed) startLoad(banner_);
        updateBannerVisibility();
    }
    // A failed video is asked for again, as networks do.
    if (advanceLoad(rewarded_, settings_.rewardedFill, dt) && rewarded_.state == Load::failed)
        startLoad(rewarded_);
    advanceInterstitial(dt);
    advanceRewardedVideo(dt);
}

void HouseAdvertProvider::advanceInterstitial(float dt) {
    if (!interstitialShowing()) return;
    // Checked before the countdown, so Escape counts from the update after the one that reveals
    // the button.
    if (closeButtonShown()) {
        if (world_.input().keyDown("escape")) closeInterstitial();
        return;
    }
    closeButtonIn_ -= dt;
    if (closeButtonIn_ <= 0.f) closeButton_->setActive(true);
}

void HouseAdvertProvider::advanceRewardedVideo(float dt) {
    if (!rewardedVideoShowing()) return;
    rewardedLeft_ -= dt;
    if (rewardedLeft_ <= 0.f) {
        finishRewardedVideo();
        return;
    }
    // Rounded up, so 4.2 s left reads as 5 and the text does not show 0 while time remains.
    if (Text* t = countdownText_.get())
        t->text = "Reward in " + std::to_string(int(std::ceil(rewardedLeft_))) + " s";
}

// The picture is read once, when the first advert is built; without it the
// adverts show their text alone.
std::shared_ptr<const Texture> HouseAdvertProvider::artwork() {
    // A failed attempt is remembered too: artwork_ stays null and the file is not read again.
    if (artworkTried_) return artwork_;
    artworkTried_ = true;
    if (settings_.artwork.empty()) return nullptr;
    const std::string path = world_.assetPath(settings_.artwork);
    std::string bytes, problem;
    if (!readRegularFile(path, bytes, problem, ImageLimits{}.maxBytes)) {
        logWarning("adverts: no artwork (", problem, ")");
        return nullptr;
    }
    auto texture = std::make_shared<Texture>(1, 1, std::vector<uint8_t>(4, 255));
    if (!loadImageInto(*texture, std::vector<uint8_t>(bytes.begin(), bytes.end()), path))
        return nullptr;
    artwork_ = texture;
    return artwork_;
}

// Builds all three adverts together, hidden, on a canvas that outlives scene loads. Methods that
// switch panels on call this first, because the panel references are empty until then. A root
// already waiting for destruction counts as gone and is replaced.
SceneObject& HouseAdvertProvider::ensureUi() {
    if (SceneObject* root = root_.get(); root && !root->destroyPending()) return *root;
    SceneObject& root = world_.create("-HouseAds");
    world_.keepAcrossLoads(root);
    root.add<Canvas>().sortOrder = kAdvertSortOrder;
    root_ = &root;

    SceneObject& card = imageObject(world_, root, "Interstitial", Rect{}, kCardColour);
    const std::shared_ptr<const Texture> picture = artwork();
    if (picture) {
        // The game's own picture fills the card behind a title band.
        Rect whole;
        SceneObject& art = imageObject(world_, card, "Artwork", whole, Vec4(1.f));
        art.get<Image>()->sprite = Sprite::whole(picture);
        art.get<Image>()->raycastTarget = false;
        Rect band;
        band.anchorMin = Vec2(0.f, 0.f);
        band.anchorMax = Vec2(1.f, 0.f);
        band.pivot = Vec2(0.5f, 0.f);
        band.position = Vec2(0.f, 40.f);
        band.size = Vec2(0.f, 120.f);
        SceneObject& title =
            imageObject(world_, card, "TitleBand", band, Vec4(0.f, 0.f, 0.f, 0.55f));
        title.get<Image>()->raycastTarget = false;
        label(world_, title, "Title", "EMBER PATROL - more fires await!", 48.f);
    } else {
        label(world_, card, "Title", "Ember Patrol: more fires await!", 48.f);
    }
    closeButton_ =
        &button(world_, card, "Close", cornerButton(), "Close", [this] { closeInterstitial(); });
    card.setActive(false);
    interstitialCard_ = &card;

    Rect strip;
    // The same edge value serves as anchor and pivot, so the strip lies inside the screen at
    // either end.
    const float edge = bannerPosition_ == BannerPosition::bottom ? 1.f : 0.f;
    strip.anchorMin = Vec2(0.f, edge);
    strip.anchorMax = Vec2(1.f, edge);
    strip.pivot = Vec2(0.5f, edge);
    strip.size = Vec2(0.f, kBannerHeight);
    SceneObject& banner = imageObject(world_, root, "Banner", strip, kBannerColour);
    if (picture) {
        // A strip of the same picture down the banner's left end.
        Rect thumb;
        thumb.anchorMin = Vec2(0.f, 0.f);
        thumb.anchorMax = Vec2(0.f, 1.f);
        thumb.pivot = Vec2(0.f, 0.5f);
        // Gives a 16:9 thumbnail: 90 units high makes it 160 wide.
        thumb.size = Vec2(kBannerHeight * 16.f / 9.f, 0.f);
        SceneObject& art = imageObject(world_, banner, "Artwork", thumb, Vec4(1.f));
        art.get<Image>()->sprite = Sprite::whole(picture);
        art.get<Image>()->raycastTarget = false;
    }
    label(world_, banner, "Title", "Ember Patrol: fly, spray, save the forest", 30.f);
    banner.setActive(false);
    bannerStrip_ = &banner;

    SceneObject& panel = imageObject(world_, root, "RewardedVideo", Rect{}, kCardColour);
    Text& countdown = label(world_, panel, "Countdown", "", 40.f);
    countdownText_ = &countdown;
    button(world_, panel, "Skip", cornerButton(), "Skip", [this] { skipRewardedVideo(); });
    panel.setActive(false);
    rewardedPanel_ = &panel;
    return root;
}

}  // namespace ember
