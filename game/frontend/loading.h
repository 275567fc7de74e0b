#pragma once
// Loads a scene in the background behind a progress bar and a percentage
// text, holds the new scene until loading is ready (progress 0.9), may show
// one interstitial half-way, and in the first scene of the build loads
// "MainMenu" by itself.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace ember {

class Image;
class Text;
struct SceneLoad;

class Loading : public BehaviourOf<Loading> {
  public:
    std::string_view typeName() const override { return "Loading"; }

    Ref<Text> LoadingPercentage;  // editor-set
    Ref<Image> LoadingFiller;     // editor-set, a filled image
    bool ShowAds = false;

    void LoadScene(const std::string& SceneName);
    void LoadScene(int SceneIndex);

    void onStart() override;
    void onUpdate() override;

    // "53.33 %": the progress in percent to two decimals, no trailing zeros.
    static std::string percentText(float progress);
    const SceneLoad* operation() const { return asynchOperation.get(); }

  private:
    void begin(std::shared_ptr<SceneLoad> load, const std::string& sceneName);
    std::shared_ptr<SceneLoad> asynchOperation;
};

}  // namespace ember
