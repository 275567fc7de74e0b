#pragma once
// Services of the device the game runs on. The platform backend supplies the
// real ones; the headless default records what was asked.
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace ember {

class AppServices {
  public:
    virtual ~AppServices() = default;

    std::string packageId() const { return "io.emberpatrol.game"; }
    std::string productName() const { return "Ember Patrol"; }

    // Opens an address in the browser or store. Only http, https, market and
    // itms-apps addresses are passed on; anything else is refused and logged.
    bool openUrl(const std::string& url);
    const std::vector<std::string>& openedUrls() const { return opened_; }
    static bool isAllowedUrl(const std::string& url);

    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    void keepScreenAwake(bool awake);
    bool screenKeptAwake() const { return keepAwake_; }

    // Subsystems holding caches (textures, clips) register a releaser.
    void releaseUnusedAssets();
    void addAssetReleaser(std::function<void()> release) {
        releasers_.push_back(std::move(release));
    }

    // Uniform integer in [min, max); min when the range is empty.
    int randomInt(int min, int max);
    float randomFloat(float min, float max);
    void seed(uint32_t seed) { random_.seed(seed); }

  protected:
    // Platform hooks; the headless versions do nothing.
    virtual void launchUrl(const std::string& /*url*/) {}
    virtual void applyKeepAwake(bool /*awake*/) {}

  private:
    std::vector<std::string> opened_;
    std::vector<std::function<void()>> releasers_;
    std::mt19937 random_{20261223u};
    bool quitRequested_ = false;
    bool keepAwake_ = false;
};

}  // namespace ember
