#pragma once
// Performs the switch between an outgoing and an incoming camera. The
// cameras are left as a cut within the call; the outgoing camera's last
// image then fades out over the new view (see ScreenWipeFade). One instance
// registers itself per world; it rests switched off between switches.
#include <memory>
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace ember {

class Camera;
class RenderTexture;
class Texture;
class ScreenWipe;
class ScreenWipeFade;

struct ScreenWipeStatics {
    Ref<ScreenWipe> use;
};

class ScreenWipe : public BehaviourOf<ScreenWipe> {
  public:
    // The registered instance, null when none is alive.
    static ScreenWipe* use(World& world);

    void CrossFadePro(Camera& cam1, Camera& cam2, float time);

    void onCreate() override;
    std::string_view typeName() const override { return "ScreenWipe"; }

    bool reEnableListener = false;
    std::shared_ptr<RenderTexture> renderTex;
    std::shared_ptr<const Texture> tex;

    // The visible fade's current strength, 1 at a switch down to 0.
    float alpha() const;
    ScreenWipeFade* fade() const;

  private:
    void prepareOverlay(Camera& outgoing, float time);
    ScreenWipeFade& fadeOverlay();

    Ref<ScreenWipeFade> fade_;
};

}  // namespace ember
