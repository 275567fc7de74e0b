#pragma once
// The more-games interstitial view: each time it is activated it waits for
// the catalogue, has it pick one game, and shows that game's name, icon,
// screenshot and star rating, with a download button (the game's store
// page) and an exit button (removes the interstitial).
#include <memory>
#include <optional>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/render/texture.h"

namespace ember {

class Button;
class Image;
class Text;

class MoreGames_Loading : public BehaviourOf<MoreGames_Loading> {
  public:
    // The display record of one promoted game; the catalogue makes them.
    struct Data {
        std::string account;
        std::string title;
        std::string downnloadLink;
        std::shared_ptr<const Sprite> icon;
        std::shared_ptr<const Sprite> splash;  // none while the screenshot is missing
        float rateValue = 1.f;                 // star fill amount, 1 = all stars
    };

    MoreGames_Loading();
    std::string_view typeName() const override { return "MoreGames_Loading"; }

    std::optional<Data> myData;
    // Editor-set.
    Ref<Text> account;
    Ref<Text> title;
    Ref<Image> icon;
    Ref<Image> splash;
    Ref<Image> stars;
    Ref<Button> download;
    Ref<Button> ExitButton;   // may be absent
    std::string fallbackUrl;  // opened before the view has a game

    void OnDownloadButtonClick();
    void OnExitButton();

    void onActivate() override;

  private:
    Routine fill();
};

}  // namespace ember
