#pragma once
// The app-wide catalogue of other games the game promotes. Once per run it
// fetches an XML document ("MoreGames/Game" elements), keeps every game but
// this one, fetches each kept game's icon and screenshot, and serves the
// two more-games views. It also places and removes the more-games overlays
// on the ads service's canvas.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/net/xml.h"
#include "engine/render/texture.h"
#include "game/crosspromo/crosspromo_settings.h"
#include "game/crosspromo/more_games_loading.h"

namespace ember {

class MoreGameData : public BehaviourOf<MoreGameData> {
  public:
    MoreGameData();
    // A copy takes the editor-set values; downloads belong to the live one.
    MoreGameData(const MoreGameData& other);
    std::string_view typeName() const override { return "MoreGameData"; }

    static MoreGameData* Instance(World& world);

    // Editor-set: the catalogue's address and the overlay templates.
    std::string URL;
    CrossPromoSettings settings;

    std::vector<std::string> GameIcon;
    std::vector<std::string> GameScreenshot;
    std::vector<std::string> PlayStoreLink;
    std::vector<std::string> GameName;
    std::vector<std::string> GameBundleIds;
    std::vector<std::string> RattingNum;
    XmlDocument xmlDocLocal;
    std::vector<XmlElement> Game;
    std::vector<XmlElement> GameBundleIDS;
    std::vector<std::shared_ptr<Texture>> Icons;
    std::vector<std::shared_ptr<Texture>> ScreenShots_Saved;
    std::string AccountTitle;
    int32_t ElementLength = 0;
    int32_t count = 0;
    int32_t gameIndex = 0;
    int32_t gameRandomCount = 0;
    Ref<SceneObject> InterstitialTop, InterstitialBottom;
    bool IsIntertitial = false;
    Ref<SceneObject> tempInterstitial;
    Ref<SceneObject> BannerTop, BannerBottom;
    bool IsBanner = false;
    Ref<SceneObject> tempBanner;

    void ProcessGames();
    void SetGameIndex();
    int gameMatchLength();
    bool IsReady() const;
    MoreGames_Loading::Data LoadingData() const;
    void ShowMoreGamesInterstitial();
    void HideMoreGamesInterstitial();
    void ShowMoreGamesBanner();
    void HideMoreGamesBanner();
    bool TopPositon(SceneObject* temp) const;
    void OpenUrl(const std::string& URL);
    void SetMoreGamePanel(int index);

    // The document's address as fetched (a setting without a scheme is a
    // file of the assets folder).
    std::string documentAddress() const;
    bool downloadFinished() const { return downloadFinished_; }

    void onCreate() override;
    void onStart() override;

  private:
    struct Statics {
        Ref<MoreGameData> instance;
    };
    Routine download();
    Routine GetGameIcons(std::string URL, int index);
    Routine GetGameScreenShot(std::string URL, int index);
    Routine fetchImage(std::string URL, int index, std::vector<std::shared_ptr<Texture>>* into);
    bool parseCatalogue(const std::string& text);
    void place(Ref<SceneObject>& placed, const Ref<SceneObject>& top,
               const Ref<SceneObject>& bottom);

    bool started_ = false;
    bool downloadFinished_ = false;
};

// Sprite over the whole of a texture, pivot (0, 0), 100 pixels per unit;
// null without a texture.
std::shared_ptr<const Sprite> wholeTextureSprite(const std::shared_ptr<Texture>& texture);

}  // namespace ember
