#pragma once
// The World owns the loaded scene, the objects kept across scene loads, the
// clock, the timed calls, the waiting routines and the subsystems, and runs
// the frame loop (World::frame, documented in world.cpp).
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/app_services.h"
#include "engine/core/behaviour.h"
#include "engine/core/gui_pass.h"
#include "engine/core/input.h"
#include "engine/core/prefs.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "engine/core/scenes.h"
#include "engine/core/subsystem.h"
#include "engine/core/time.h"
#include "engine/core/timed_calls.h"
// Complete, so that code filling a WorldConfig can also destroy one.
#include "engine/core/backend.h"

namespace ember {

// A routine the world is running, listed with its owner's others: one
// cache line. What a frame reads of a routine that goes on waiting comes
// first. A routine is on its owner's list until it is finished or asked to
// stop, and every way a behaviour goes takes its routines off first, so
// an owner on record is always there.
struct RunningRoutine {
    EMBER_SMALL_BLOCKS
    bool finished = false;
    bool stopRequested = false;
    bool onStack = false;  // being resumed, perhaps below another routine
    uint32_t index = 0;    // its place in the world's list
    RoutineState state;
    Routine::Handle root;
    Behaviour* owner = nullptr;  // null once off its owner's list
    RunningRoutine* prevOfOwner = nullptr;
    RunningRoutine* nextOfOwner = nullptr;
};

namespace detail {
size_t nextSubsystemTypeIndex();
// A small number per subsystem type, for the world's lookup table.
template <class T>
size_t subsystemTypeIndex() {
    static const size_t index = nextSubsystemTypeIndex();
    return index;
}
}  // namespace detail

struct WorldConfig {
    // Folder for prefs.json, log.txt and other files the game writes.
    // Empty keeps preferences in memory and writes no files.
    std::string dataDir;
    // Folder the game's data files are read from.
    std::string assetsDir;
    // Null means a headless backend.
    std::unique_ptr<Backend> backend;
    uint32_t randomSeed = 20261223u;
};

class World {
  public:
    explicit World(WorldConfig config = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // --- the frame loop ---
    void frame();
    // Runs frames until quit is asked or the backend closes.
    void run();
    bool running() const { return !app_->quitRequested() && !backendClosed_; }

    // --- objects ---
    SceneObject& create(std::string name, SceneObject* parent = nullptr);
    // A template is stored outside the scene: no hook runs on it until it is
    // copied into the scene with instantiate.
    SceneObject& createTemplate(std::string name);
    SceneObject& instantiate(const SceneObject& original, SceneObject* parent = nullptr);
    // Takes effect at the end of the frame, with the object's children.
    void destroy(SceneObject& object);
    void destroy(Component& component);
    void keepAcrossLoads(SceneObject& object);

    SceneObject* findByName(std::string_view name) const;  // active objects only
    SceneObject* findByPath(std::string_view path) const;  // "Canvas/Panel/Play"
    SceneObject* findWithTag(std::string_view tag) const;
    std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
    template <class T>
    T* findFirst() const {  // first T on an active object, in creation order
        for (auto& o : objects_) {
            if (!o->activeInHierarchy() || o->destroyPending()) continue;
            if (T* t = o->get<T>()) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> findAll() const {
        std::vector<T*> out;
        for (auto& o : objects_) {
            if (!o->activeInHierarchy() || o->destroyPending()) continue;
            for (T* t : o->getAll<T>()) out.push_back(t);
        }
        return out;
    }
    size_t objectCount() const { return objects_.size(); }
    using ObjectList = PoolVector<std::unique_ptr<SceneObject>>;
    const ObjectList& objects() const { return objects_; }

    // --- scenes ---
    SceneRegistry& scenes() { return scenes_; }
    // Replaces the current scene at the end of this frame. False (and a log
    // line) when the scene is not registered.
    bool loadScene(std::string_view name);
    bool loadScene(int buildIndex);
    // Background load; null when the scene is not registered.
    std::shared_ptr<SceneLoad> loadSceneAsync(std::string_view name);
    std::shared_ptr<SceneLoad> loadSceneAsync(int buildIndex);
    const std::string& sceneName() const { return sceneName_; }
    int sceneIndex() const { return sceneIndex_; }
    // Runs a builder with creation deferred: every behaviour it adds gets
    // onCreate and onActivate after the builder returns, in creation order.
    template <class F>
    void buildDeferred(F&& build) {
        ++deferDepth_;
        build();
        endDeferred();
    }

    // --- services ---
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Input& input() { return input_; }
    Prefs& prefs() { return *prefs_; }
    AppServices& app() { return *app_; }
    Backend& backend() { return *backend_; }
    GuiPass& gui() { return gui_; }
    const std::string& dataDir() const { return dataDir_; }
    const std::string& assetsDir() const { return assetsDir_; }
    std::string assetPath(std::string_view relative) const;

    // The first subsystem that is a T, in running order; made on first use.
    template <class T>
    T& subsystem() {
        if (T* t = findSubsystem<T>()) return *t;
        auto owned = std::make_unique<T>(*this);
        T& ref = *owned;
        addSubsystem(std::move(owned));
        return ref;
    }
    template <class T>
    T* findSubsystem() const {
        // Each type's answer is looked up once and kept until the list changes.
        const size_t type = detail::subsystemTypeIndex<T>();
        if (!subsystemsGoing_ && type < subsystemLookup_.size() && subsystemLookup_[type].known)
            return static_cast<T*>(subsystemLookup_[type].found);
        T* found = nullptr;
        for (auto& s : subsystems_)
            if ((found = dynamic_cast<T*>(s.get()))) break;
        if (!subsystemsGoing_) {
            if (type >= subsystemLookup_.size()) subsystemLookup_.resize(type + 1);
            subsystemLookup_[type] = {found, true};
        }
        return found;
    }

    // Class-wide state of the game (single instances, static flags) lives
    // here, one per world, so every test world starts clean.
    template <class T>
    T& statics() {
        auto& slot = statics_[std::type_index(typeid(T))];
        if (!slot)
            slot = std::shared_ptr<void>(new T(), [](void* p) { delete static_cast<T*>(p); });
        return *static_cast<T*>(slot.get());
    }

    // --- used by Behaviour and SceneObject ---
    TimedCalls& timedCalls() { return timedCalls_; }
    void startRoutine(Behaviour& owner, Routine routine);
    void stopRoutines(const Behaviour& owner);
    size_t routineCount() const;  // routines still running
    bool deferring() const { return deferDepth_ > 0; }
    uint64_t allocateObjectId() { return nextObjectId_++; }
    void registerBehaviour(Behaviour& b);
    void activationChanged(SceneObject& object);
    void forEachBehaviour(SceneObject& object, const std::function<void(Behaviour&)>& fn);

  private:
    // A behaviour in the frame's list, with its class's hooks beside it so
    // a pass can skip it without touching it.
    struct Slot {
        Behaviour* behaviour;
        SceneObject* object;  // the behaviour's, so a pass can fetch it ahead
        uint8_t hooks;
    };
    template <class Call>
    void eachStarted(uint8_t hook, const Call& call);
    void resume(RunningRoutine& r);
    void finish(RunningRoutine& r);
    void unlistRoutine(RunningRoutine& r);
    void dropFinishedRoutines();
    template <class List>
    static void prefetchForTeardown(const List& objects, size_t i, bool children);

    void startBehaviours();
    void fixedSteps(int steps);
    void updateBehaviours();
    void lateUpdateBehaviours();
    void resumeRoutines();
    void drawFrame();
    void endOfFrame();

    void addSubsystem(std::unique_ptr<Subsystem> s);
    void endDeferred();
    void bringToLife(Behaviour& b);
    void applyActivation(SceneObject& object);
    SceneObject& cloneInto(const SceneObject& original, SceneObject* parent, CloneScope& scope);
    void destroyNow(SceneObject& object);
    void destroyComponentNow(Component& component);
    void forgetTimedCalls(Behaviour& b);
    void replaceScene(int index);
    void advanceBackgroundLoad();
    void compactBehaviours(bool always);
    void unlistBehaviour(Behaviour& b);
    void queueStart(Behaviour& b);
    void sweepObjects();

    WorldConfig config_;
    std::string dataDir_;
    std::string logPath_;  // the log file this world opened
    std::string assetsDir_;
    std::unique_ptr<Backend> backend_;
    std::unique_ptr<AppServices> app_;
    std::unique_ptr<Prefs> prefs_;
    Time time_;
    Input input_;
    GuiPass gui_;
    TimedCalls timedCalls_;
    SceneRegistry scenes_;

    // The lists that grow with the world come from the pools, which keep
    // their memory for the next world.
    ObjectList objects_;
    ObjectList templates_;
    PoolVector<Slot> behaviours_;        // creation order; null once destroyed
    size_t behaviourHoles_ = 0;          // null slots not yet compacted away
    PoolVector<Behaviour*> startQueue_;  // activated, not started; null once gone
    uint32_t lastQueuedSlot_ = 0;
    bool startQueueOutOfOrder_ = false;
    PoolVector<Behaviour*> pendingCreate_;
    PoolVector<SceneObject*> deferredActivation_;
    int routinesOnStack_ = 0;
    std::vector<Ref<SceneObject>> destroyQueue_;
    PoolVector<SceneObject*> destroyScratch_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    PoolVector<std::unique_ptr<RunningRoutine>> routines_;
    std::vector<std::unique_ptr<Subsystem>> subsystems_;
    struct SubsystemLookup {
        void* found = nullptr;  // the T*, null when there is none
        bool known = false;
    };
    mutable std::vector<SubsystemLookup> subsystemLookup_;  // by subsystemTypeIndex
    bool subsystemsGoing_ = false;                          // the world's end: nothing is kept
    std::unordered_map<std::type_index, std::shared_ptr<void>> statics_;

    std::string sceneName_;
    int sceneIndex_ = -1;
    int pendingScene_ = -1;
    std::shared_ptr<SceneLoad> backgroundLoad_;
    int deferDepth_ = 0;
    uint64_t nextObjectId_ = 1;
    bool objectsDestroyed_ = false;  // some objects_ are no longer live
    bool routinesFinished_ = false;
    size_t runningRoutines_ = 0;  // routines_ not finished
    bool backendClosed_ = false;
    bool inFrame_ = false;
    bool tearingDown_ = false;
};

}  // namespace ember
