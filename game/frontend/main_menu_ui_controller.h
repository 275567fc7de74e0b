#pragma once
// The main menu: Play (through mission selection), the settings and quit
// dialogs, the skin store, more games, rating this game, and two rewards for
// a rewarded video (no interstitials until the next visit, everything
// unlocked). Keeps the screen awake and reports the visit.
#include <string>
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace ember {

class MainMenuUiController : public BehaviourOf<MainMenuUiController> {
  public:
    std::string_view typeName() const override { return "MainMenuUiController"; }

    // Editor-set.
    Ref<SceneObject> ExitUI;
    Ref<SceneObject> SettingsUI;
    Ref<SceneObject> StoreUI;
    Ref<SceneObject> MoreGamesPanel;
    Ref<SceneObject> canvas;
    std::string storePageUrl;  // this game's store page, from the links settings

    void Play();
    void PlayFaderCompleteCB();
    void ratePressed();
    void settingPressed();
    void storePressed();
    void CrossPressed();
    void MoreGamesPressed();
    void BackMoreGamesPressed();
    void RemoveAds(const std::string& id);
    void UnlockAll(const std::string& val);

    void onActivate() override;
    void onStart() override;
    void onUpdate() override;

    // The reward awaited from the current rewarded video.
    const std::string& productId() const { return _productID; }

  private:
    Routine waitforSound(int id);
    void requestReward(std::string id);
    void Instance_OnPurchaseSucceedCallBack();

    std::string _productID;
};

}  // namespace ember
