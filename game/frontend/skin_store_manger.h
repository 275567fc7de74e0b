#pragma once
// The helicopter skin store: browses the three skins with Previous and Next,
// shows whether each is owned, unlocks skins 2 and 3 by a rewarded video and
// stores the skin chosen for play ("Owned" = index + 1).
#include <array>
#include <string>
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace ember {

class Text;

class SkinStoreManger : public BehaviourOf<SkinStoreManger> {
  public:
    std::string_view typeName() const override { return "SkinStoreManger"; }

    // Editor-set.
    Ref<Text> msg;
    std::array<std::string, 3> Selectable_Heli{"", "heli_2", "heli_3"};
    Ref<Text> price;
    std::array<Ref<SceneObject>, 3> HeliPopupImg;
    Ref<SceneObject> BuyBtn;
    Ref<SceneObject> SelectBtn;
    Ref<SceneObject> nextBtn;
    Ref<SceneObject> prvBtn;

    int current = 0;

    void NextBtnClick();
    void prvBtnClick();
    void OnBuy_Clicked();
    void Select_Clicked();
    void UpdateUI();

    void onStart() override;
    void onUpdate() override;

    static const std::array<const char*, 3> kDisplayNames;
    static const std::array<const char*, 3> kOwnershipKeys;

  private:
    void CheckItemPurchased(int index);
    void Instance_OnPurchaseSucceedCallBack();
    bool isPurchased(int index) const;

    bool moveF = false;
    bool moveB = false;
    std::string _productID;
};

}  // namespace ember
