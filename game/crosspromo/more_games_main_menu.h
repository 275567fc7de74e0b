#pragma once
// The main-menu promotion: the first time it runs it waits for the
// catalogue, builds one item per game whose icon has arrived, and shows one
// of them at random; its download button opens the shown game's store page.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/render/texture.h"

namespace ember {

class Button;
class Image;
class Text;
class MoreGamesList;

class MoreGames_MainMenu : public BehaviourOf<MoreGames_MainMenu> {
  public:
    // One item's own record.
    struct Data {
        std::string name;
        std::shared_ptr<const Sprite> sprite;
        std::string path;
        std::string bundleId;  // the store page the download button opens
    };

    MoreGames_MainMenu();
    std::string_view typeName() const override { return "MoreGames_MainMenu"; }

    std::array<int, 100> randomGames{};
    int32_t currentRandomGame = 0;
    // Editor-set.
    Ref<SceneObject> itemPrefab;      // template of a MoreGamesList item
    Ref<SceneObject> itemsParent;     // where items are created
    std::string developerPageUrl;     // opened while no game is shown
    std::string appDetailsUrlPrefix;  // ends in "id="

    std::vector<Ref<MoreGamesList>> gamesList;
    Ref<MoreGamesList> currentGame;

    void DownloadGameButton();
    void Create(const std::string& Name, const std::shared_ptr<Texture>& Icon,
                const std::string& Link, const std::string& BundleId);
    void ShowItems();

    void onStart() override;

  private:
    Routine build();
    bool built_ = false;
};

// One promoted game in the main-menu view.
class MoreGamesList : public BehaviourOf<MoreGamesList> {
  public:
    MoreGamesList();
    std::string_view typeName() const override { return "MoreGamesList"; }

    // Editor-set.
    Ref<Text> title;
    Ref<Image> icon;
    Ref<Button> Download;
    std::optional<MoreGames_MainMenu::Data> myData;

    void SetDetail();
    void OnButtonClick();
};

}  // namespace ember
