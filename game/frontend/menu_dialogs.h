#pragma once
// The settings, quit and privacy-policy dialogs of the main menu.
//
// The settings dialog: music and sound-effects toggles over the stored
// "music" and "sound" flags (0 on, 1 off), which are the only state.
#include <array>
#include <memory>
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/render/texture.h"

namespace ember {

class Image;

class OptionsUIController : public BehaviourOf<OptionsUIController> {
  public:
    std::string_view typeName() const override { return "OptionsUIController"; }

    // Editor-set: element 0 the on picture, element 1 the off picture.
    std::array<std::shared_ptr<const Sprite>, 2> onOffSprite;
    Ref<Image> Music;
    Ref<Image> Sound;

    void MusicClicked();
    void SoundClicked();
    void BackPressed();

    void onStart() override;

  private:
    void setBtns();
    void show(Image* toggle, bool on) const;
};

class QuitUIController : public BehaviourOf<QuitUIController> {
  public:
    std::string_view typeName() const override { return "QuitUIController"; }

    // Settings (from the links file).
    std::string developerPageUrl;
    std::string rateUsUrl;
    std::array<std::string, 3> promotedGameUrls;

    void YesPressed();
    void NoPressed();
    void MoreGamesPressed();
    void RateUsPressed();
    void Game1Pressed();
    void Game2Pressed();
    void Game3Pressed();

    void onStart() override;
};

enum class Accounts {
    None = 0,
    Account1,
    Account2,
    Account3,
    Account4,
    Account5,
    Account6,
    Account7,
    Account8,
    Account9
};

class PolicyUI : public BehaviourOf<PolicyUI> {
  public:
    std::string_view typeName() const override { return "PolicyUI"; }

    Accounts accountName = Accounts::None;  // editor-set
    // Privacy policy per account 1..9, from the links file.
    std::array<std::string, 9> privacyPolicyUrls;

    void PrivacyPolicyBtn();
};

}  // namespace ember
