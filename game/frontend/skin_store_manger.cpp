/*
 * Browses three skins by index and keeps ownership and the chosen skin in the preferences. The
 * arrow handlers change the index, adjust the arrows and run the ownership check, which picks
 * between the buy and select buttons, while the update shows the matching picture. Buying
 * registers a reward callback before showing the ad, and the bought skin is recorded as owned only
 * when that callback runs.
 */
#include "game/frontend/skin_store_manger.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "game/services/ads_manager.h"

namespace ember {
namespace {

constexpr std::string_view kRewardHandler = "SkinStoreReward";

void setActive(const Ref<SceneObject>& o, bool on) {
    if (o) o->setActive(on);
}

}  // namespace

const std::array<const char*, 3> SkinStoreManger::kDisplayNames{
    "Hero Sky 199", "Boeing Sea Knight 40", "Rescue Falcon 17"};
const std::array<const char*, 3> SkinStoreManger::kOwnershipKeys{"Heli_01", "Heli_02", "Heli_03"};

void SkinStoreManger::onStart() {
    current = 0;
    // The first skin is marked as owned at every start, so the ownership check finds it without a
    // purchase.
    prefs().setString(kOwnershipKeys[0], "Purchased");
    setActive(BuyBtn, false);
    setActive(SelectBtn, true);
    setActive(prvBtn, false);
}

void SkinStoreManger::onUpdate() {
    // Both flags are false until the first arrow press, so the pictures keep their scene state
    // until then. Afterwards one flag stays set and the pictures are refreshed on each update.
    if (!(moveF || moveB) || current < 0 || current > 2) return;
    for (int i = 0; i < 3; ++i) setActive(HeliPopupImg[size_t(i)], i == current);
}

bool SkinStoreManger::isPurchased(int index) const {
    return prefs().getString(kOwnershipKeys[size_t(index)]) == "Purchased";
}

void SkinStoreManger::CheckItemPurchased(int index) {
    if (index < 0 || index > 2) return;
    if (isPurchased(index)) {
        if (Text* t = msg.get()) t->text = kDisplayNames[size_t(index)];
        setActive(BuyBtn, false);
        setActive(SelectBtn, true);
    } else if (index > 0) {
        setActive(BuyBtn, true);
        setActive(SelectBtn, false);
    }
}

void SkinStoreManger::UpdateUI() {
    CheckItemPurchased(current);
}

void SkinStoreManger::NextBtnClick() {
    if (current >= 2) return;
    ++current;
    // The previous arrow was already shown on the step to index 1, so reaching the end only has to
    // hide the next arrow.
    if (current == 2) {
        setActive(nextBtn, false);
    } else {
        setActive(nextBtn, true);
        setActive(prvBtn, true);
    }
    moveF = true;
    moveB = false;
    CheckItemPurchased(current);
}

void SkinStoreManger::prvBtnClick() {
    if (current <= 0) return;
    --current;
    moveF = false;
    moveB = true;
    if (current == 0) {
        setActive(prvBtn, false);
        CheckItemPurchased(0);
        setActive(BuyBtn, false);
        setActive(SelectBtn, true);
    } else {
        setActive(prvBtn, true);
        setActive(nextBtn, true);
        CheckItemPurchased(current);
    }
}

void SkinStoreManger::OnBuy_Clicked() {
    AdsManager* ads = AdsManager::Instance(world());
    if (!ads) return;
    // The product is remembered now because the player may browse to another skin before the
    // reward arrives.
    _productID = Selectable_Heli[size_t(current)];
    // One registration per store, so a second press before the reward
    // does not grant twice.
    Ref<SkinStoreManger> self(this);
    ads->addRewardedVideoCallBack(*this, std::string(kRewardHandler), [self](const RewardRecord&) {
        if (self) self->Instance_OnPurchaseSucceedCallBack();
    });
    ads->ShowRewardedAd();
}

void SkinStoreManger::Instance_OnPurchaseSucceedCallBack() {
    int granted = 0;
    // The granted number counts from 1: "heli_2" gives 2, which writes key index 1, "Heli_02", and
    // stores 2 as "Owned". Any other product leaves 0 and grants nothing, but the callback is
    // still removed.
    if (_productID == "heli_2") granted = 2;
    if (_productID == "heli_3") granted = 3;
    if (granted) {
        prefs().setString(kOwnershipKeys[size_t(granted - 1)], "Purchased");
        prefs().setInt("Owned", granted);
        if (SkinStoreManger* store = world().findFirst<SkinStoreManger>())
            store->CheckItemPurchased(store->current);
    }
    if (AdsManager* ads = AdsManager::Instance(world()))
        ads->removeRewardedVideoCallBack(*this, kRewardHandler);
}

void SkinStoreManger::Select_Clicked() {
    if (current < 0 || current > 2) return;
    prefs().setInt("Owned", current + 1);
    if (Text* t = price.get()) t->text = "Selected";
}

}  // namespace ember
