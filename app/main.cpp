// Headless demo of the engine core: a scene with a few behaviours, timed
// calls and a routine, each logging what it does.
#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/test_driver.h"

using namespace ember;

class Beacon : public BehaviourOf<Beacon> {
public:
    Beacon() { expose("Blink", &Beacon::Blink); }
    std::string_view typeName() const override { return "Beacon"; }
    void onStart() override {
        logInfo("beacon: start at ", time().gameTime());
        invokeRepeating("Blink", 0.5, 0.5);
        startRoutine(countdown());
    }
    void Blink() { logInfo("beacon: blink ", ++blinks_, " at t=", time().gameTime()); }

private:
    Routine countdown() {
        for (int i = 3; i > 0; --i) {
            logInfo("beacon: countdown ", i);
            co_await WaitSeconds{1.0};
        }
        cancelInvoke("Blink");
        logInfo("beacon: lift-off after ", blinks_, " blinks");
        app().quit();
    }
    int blinks_ = 0;
};

int main() {
    World world;
    world.scenes().add("Demo", [](World& w) { w.create("Beacon").add<Beacon>(); });
    world.loadScene("Demo");
    TestDriver driver(world);
    while (world.running()) driver.runFrames(1);
    std::printf("demo: done after %llu frames\n", (unsigned long long)world.time().frameCount());
    return 0;
}
