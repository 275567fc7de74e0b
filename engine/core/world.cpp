#include "engine/core/world.h"

#include <algorithm>
#include <atomic>
#include <filesystem>

#include "engine/core/backend.h"
#include "engine/core/headless_backend.h"
#include "engine/core/log.h"

namespace ember {

size_t detail::nextSubsystemTypeIndex() {
    static std::atomic<size_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

World::World(WorldConfig config)
    : dataDir_(config.dataDir), assetsDir_(config.assetsDir), backend_(std::move(config.backend)) {
    if (!dataDir_.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(dataDir_, ec);
        if (ec) logWarning("data folder '", dataDir_, "' cannot be created: ", ec.message());
        logPath_ = (std::filesystem::path(dataDir_) / "log.txt").string();
        Log::setFile(logPath_);
    }
    if (!backend_) backend_ = std::make_unique<HeadlessBackend>();
    app_ = backend_->makeAppServices();
    app_->seed(config.randomSeed);
    prefs_ = std::make_unique<Prefs>(dataDir_);
    input_.setScreenSize(backend_->screenSize());
    gui_.setScreenSize(backend_->screenSize());
    backend_->attach(*this);
}

World::~World() {
    tearingDown_ = true;
    // Everything still alive is destroyed with its hooks, kept objects too,
    // the objects there are now: whatever a hook makes goes without hooks.
    // Each behaviour's routines go with it, while it is in the cache.
    const size_t existing = objects_.size();
    for (size_t i = 0; i < existing; ++i) {
        prefetchForTeardown(objects_, i, true);
        SceneObject& o = *objects_[i];
        if (!o.parent() && o.live_) destroyNow(o);
    }
    // Routines not ended with their owner: started by a hook, say.
    for (auto& r : routines_) {
        if (!r) continue;
        if (!r->finished) r->root.destroy();
        if (r->owner) r->owner->routines_ = nullptr;
    }
    routines_.clear();
    compactBehaviours(true);
    // Freed in creation order, which the small pools hand out again first.
    for (size_t i = 0; i < objects_.size(); ++i) {
        // Children lists may name objects already freed here: not followed.
        prefetchForTeardown(objects_, i, false);
        objects_[i].reset();
    }
    objects_.clear();
    templates_.clear();
    subsystemsGoing_ = true;
    subsystemLookup_.clear();
    subsystems_.clear();
    // Another world may have taken the log file over since.
    if (!logPath_.empty() && Log::filePath() == logPath_) Log::setFile({});
}

// ---------------------------------------------------------------------------
// The frame. Every frame runs these steps in this order; tests pin it.
//
//  1. events       the backend moves input into Input (keys, pointers, tilt)
//  2. clock        frame time, game time and real time advance; the number
//                  of fixed steps owed is worked out (none at time scale 0)
//  3. start        onStart for behaviours that have not had their first frame
//                  (none on an object already asked to go)
//  4. fixed steps  per step: onFixedUpdate of every behaviour, then the
//                  subsystems' step (physics with contact and trigger
//                  notifications, particles with particle contacts)
//  5. UI           subsystems before update: pointer events reach widgets,
//                  whose click listeners run here; tweens advance
//  6. update       onUpdate of every behaviour
//  7. timers       timed calls that fell due, then waiting routines resume
//  8. late update  onLateUpdate of every behaviour, then subsystems after
//                  update (audio follows its listener and sources)
//  9. drawing      the scene and canvases, then each behaviour's onGui, then
//                  the queued immediate-mode commands; the frame is shown
// 10. end          destruction asked for this frame takes effect (onDeactivate,
//                  onDestroy, refs turn false); then a requested scene
//                  replaces the current one, or a background load moves on
// ---------------------------------------------------------------------------
void World::frame() {
    inFrame_ = true;

    input_.beginFrame();
    if (!backend_->pollEvents(input_)) backendClosed_ = true;
    input_.setScreenSize(backend_->screenSize());
    gui_.setScreenSize(backend_->screenSize());

    const int steps = time_.advance(backend_->frameSeconds());

    startBehaviours();
    fixedSteps(steps);

    for (auto& s : subsystems_) s->beforeUpdate(time_.frameTime());
    updateBehaviours();

    timedCalls_.run(time_.gameTime());
    resumeRoutines();

    lateUpdateBehaviours();
    for (auto& s : subsystems_) s->afterLateUpdate(time_.frameTime());

    drawFrame();
    endOfFrame();

    inFrame_ = false;
}

void World::run() {
    while (running()) frame();
}

// Only behaviours that were activated and have not started are looked at:
// the queue is filled as they become active.
void World::startBehaviours() {
    if (startQueue_.empty()) return;
    // In creation order, as the frame's other passes; mostly it already is.
    auto created = [](Behaviour* a, Behaviour* b) {
        if (!a || !b) return a != nullptr && b == nullptr;
        return a->slot_ < b->slot_;
    };
    // queueStart noted whether they came in out of order, so that a big
    // queue in order is not read twice.
    if (startQueueOutOfOrder_ && !std::is_sorted(startQueue_.begin(), startQueue_.end(), created))
        std::stable_sort(startQueue_.begin(), startQueue_.end(), created);
    // Indexed: behaviours activated by an onStart start in this same pass.
    constexpr size_t kAhead = 16;
    for (size_t i = 0; i < startQueue_.size(); ++i) {
        if (i + kAhead < startQueue_.size()) {
            __builtin_prefetch(startQueue_[i + kAhead]);
            __builtin_prefetch(reinterpret_cast<const char*>(startQueue_[i + kAhead]) + 64);
        }
        if (i + kAhead / 2 < startQueue_.size())
            if (const Behaviour* soon = startQueue_[i + kAhead / 2])
                __builtin_prefetch(soon->object_);
        Behaviour* b = startQueue_[i];
        if (!b) continue;
        b->startQueueIndex_ = Behaviour::kNoIndex;
        startQueue_[i] = nullptr;
        if (b->started_ || !b->created_ || b->pendingCreate_ || !b->isActiveAndEnabled()) continue;
        // An object on its way out (a duplicate that removed itself on
        // creation) never starts, so it never acts.
        if (b->object().destroyPending()) continue;
        b->started_ = true;
        b->onStart();
    }
    startQueue_.clear();
    startQueueOutOfOrder_ = false;
    lastQueuedSlot_ = 0;
}

void World::queueStart(Behaviour& b) {
    if (b.started_ || b.startQueueIndex_ != Behaviour::kNoIndex) return;
    b.startQueueIndex_ = uint32_t(startQueue_.size());
    startQueue_.push_back(&b);
    // Slots only ever move down (compaction keeps their order), so a stale
    // last slot can only make this say "out of order" when it is not.
    if (b.slot_ < lastQueuedSlot_) startQueueOutOfOrder_ = true;
    lastQueuedSlot_ = b.slot_;
}

// Every started behaviour of a class with this hook, active and enabled, in
// creation order. Behaviours added during the pass wait for the next frame.
template <class Call>
void World::eachStarted(uint8_t hook, const Call& call) {
    // A big world's behaviours and objects are far apart in memory: ask for
    // the ones a few places ahead while this one runs.
    constexpr size_t kAhead = 24;
    const size_t count = behaviours_.size();
    for (size_t i = 0; i < count; ++i) {
        if (i + kAhead < count) {
            const Slot& ahead = behaviours_[i + kAhead];
            if (ahead.hooks & hook) {
                __builtin_prefetch(ahead.behaviour);
                __builtin_prefetch(reinterpret_cast<const char*>(ahead.behaviour) + 64);
                __builtin_prefetch(ahead.object);
                __builtin_prefetch(reinterpret_cast<const char*>(ahead.object) + 64);
            }
        }
        const Slot slot = behaviours_[i];
        if (!(slot.hooks & hook)) continue;  // also skips the holes
        Behaviour* b = slot.behaviour;
        if (b->started_ && b->enabled_ && b->object_->activeInHierarchy_) call(*b);
    }
}

void World::fixedSteps(int steps) {
    for (int step = 0; step < steps; ++step) {
        time_.beginFixedStep();
        eachStarted(Behaviour::kFixedUpdate, [](Behaviour& b) { b.onFixedUpdate(); });
        for (auto& s : subsystems_) s->fixedStep(time_.stepLength());
        time_.endFixedStep();
    }
}

void World::updateBehaviours() {
    eachStarted(Behaviour::kUpdate, [](Behaviour& b) { b.onUpdate(); });
}

void World::lateUpdateBehaviours() {
    eachStarted(Behaviour::kLateUpdate, [](Behaviour& b) { b.onLateUpdate(); });
}

void World::drawFrame() {
    // The 2D queue starts empty; canvases add their widgets during render(),
    // behaviours add theirs in onGui, and renderGui draws the whole queue.
    gui_.clear();
    for (auto& s : subsystems_) s->render();
    eachStarted(Behaviour::kGui, [&](Behaviour& b) { b.onGui(gui_); });
    for (auto& s : subsystems_) s->renderGui(gui_);
    backend_->present();
}

void World::endOfFrame() {
    // onDestroy may destroy more; run until nothing is left queued.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        auto components = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (auto& c : components)
            if (c) destroyComponentNow(*c);
        auto queue = std::move(destroyQueue_);
        destroyQueue_.clear();
        // A ref turns false when an earlier entry took this one with it.
        for (auto& o : queue)
            if (o) destroyNow(*o);
    }
    sweepObjects();
    compactBehaviours(false);
    dropFinishedRoutines();

    if (pendingScene_ >= 0) {
        const int index = std::exchange(pendingScene_, -1);
        backgroundLoad_.reset();
        replaceScene(index);
    } else if (backgroundLoad_) {
        advanceBackgroundLoad();
    }
}

// ---------------------------------------------------------------------------
// Objects
// ---------------------------------------------------------------------------
SceneObject& World::create(std::string name, SceneObject* parent) {
    const bool live = !parent || parent->live();
    auto owned = std::make_unique<SceneObject>(*this, std::move(name), live);
    SceneObject& object = *owned;
    (live ? objects_ : templates_).push_back(std::move(owned));
    if (parent) object.setParent(parent, false);
    return object;
}

SceneObject& World::createTemplate(std::string name) {
    templates_.push_back(std::make_unique<SceneObject>(*this, std::move(name), false));
    return *templates_.back();
}

SceneObject& World::instantiate(const SceneObject& original, SceneObject* parent) {
    SceneObject* copy = nullptr;
    ++deferDepth_;
    {
        // The scope re-points refs inside the copy when it closes, before
        // any hook of the copy runs.
        CloneScope scope;
        copy = &cloneInto(original, parent, scope);
    }
    endDeferred();
    return *copy;
}

SceneObject& World::cloneInto(const SceneObject& original, SceneObject* parent, CloneScope& scope) {
    SceneObject& copy = create(original.name(), parent);
    scope.map(original.lifeHandle(), copy.lifeHandle());
    copy.tag_ = original.tag_;
    copy.setLayer(original.layer());
    copy.setLocalPosition(original.localPosition_);
    copy.setLocalRotation(original.localRotation_);
    copy.setLocalScale(original.localScale_);
    if (!parent) {
        copy.setLocalPosition(original.position());
        copy.setLocalRotation(original.rotation());
    }
    copy.setActive(original.activeSelf());
    for (auto& c : original.components_) {
        auto cloned = c->clone();
        scope.map(c->lifeHandle(), cloned->lifeHandle());
        copy.attach(std::move(cloned));
    }
    for (SceneObject* child : original.children_) cloneInto(*child, &copy, scope);
    return copy;
}

void World::destroy(SceneObject& object) {
    if (object.destroyPending_) return;
    if (!object.live()) {
        logWarning("destroy: '", object.name(),
                   "' is a template; templates live as long as the world");
        return;
    }
    std::function<void(SceneObject&)> mark = [&](SceneObject& o) {
        o.destroyPending_ = true;
        for (SceneObject* c : o.children_) mark(*c);
    };
    mark(object);
    destroyQueue_.push_back(Ref<SceneObject>(&object));
}

void World::destroy(Component& component) {
    if (!component.object_ || !component.object_->live()) return;
    if (auto* b = asBehaviour(&component)) {
        if (b->destroyPending_) return;
        b->destroyPending_ = true;
    }
    componentDestroyQueue_.push_back(Ref<Component>(&component));
}

void World::keepAcrossLoads(SceneObject& object) {
    if (object.parent())
        logWarning("keepAcrossLoads: '", object.name(), "' is not a root; keeping its root");
    object.root().keptAcrossLoads_ = true;
}

void World::destroyNow(SceneObject& object) {
    if (!object.live_) return;
    // The scratch list is taken, not shared: a hook may destroy more.
    PoolVector<SceneObject*> subtree = std::move(destroyScratch_);
    subtree.clear();
    subtree.push_back(&object);
    for (size_t i = 0; i < subtree.size(); ++i) {
        subtree[i]->destroyPending_ = true;
        for (SceneObject* c : subtree[i]->children_) subtree.push_back(c);
    }

    for (SceneObject* o : subtree) {
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (auto* b = asBehaviour(c)) {
                if (b->activated_) {
                    b->activated_ = false;
                    b->onDeactivate();
                }
            } else if (c->lastActive_) {
                c->lastActive_ = false;
                c->onActiveChanged(false);
            }
        }
    }
    for (SceneObject* o : subtree) {
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (auto* b = asBehaviour(c)) {
                b->destroyPending_ = true;
                if (b->created_) b->onDestroy();
                stopRoutines(*b);
                forgetTimedCalls(*b);
                unlistBehaviour(*b);
            }
            if (c->attached_) c->onDetach();
        }
    }
    if (object.parent_) {
        auto& siblings = object.parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &object), siblings.end());
        object.parent_ = nullptr;
    }
    // Refs turn false now; the memory goes once the whole batch is done
    // (sweepObjects), so a batch of many objects is one pass over the list.
    for (SceneObject* o : subtree) {
        o->live_ = false;
        o->life_->target = nullptr;
        for (auto& c : o->components_) c->life_->target = nullptr;
        // At the world's end no ref can name these again: the lives are let
        // go of now, while in the cache, and not in the pass that frees.
        if (tearingDown_) {
            o->life_.reset();
            for (auto& c : o->components_) c->life_.reset();
        }
    }
    objectsDestroyed_ = true;
    destroyScratch_ = std::move(subtree);
}

void World::sweepObjects() {
    if (!objectsDestroyed_) return;
    objectsDestroyed_ = false;
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                  [](const std::unique_ptr<SceneObject>& o) { return !o->live_; }),
                   objects_.end());
}

// Calls still waiting for a destroyed behaviour are dropped with a log line,
// except when the whole world goes: then every one of them is, and it says
// nothing.
void World::forgetTimedCalls(Behaviour& b) {
    if (tearingDown_)
        timedCalls_.abandon(b);
    else
        timedCalls_.dropAll(b);
}

void World::destroyComponentNow(Component& component) {
    SceneObject& owner = *component.object_;
    if (!owner.live_) return;  // went with its object
    if (auto* b = asBehaviour(&component)) {
        if (b->activated_) {
            b->activated_ = false;
            b->onDeactivate();
        }
        if (b->created_) b->onDestroy();
        stopRoutines(*b);
        forgetTimedCalls(*b);
        unlistBehaviour(*b);
    } else if (component.lastActive_) {
        component.lastActive_ = false;
        component.onActiveChanged(false);
    }
    if (component.attached_) component.onDetach();
    auto& list = owner.components_;
    list.erase(
        std::remove_if(list.begin(), list.end(),
                       [&](const std::unique_ptr<Component>& c) { return c.get() == &component; }),
        list.end());
}

void World::unlistBehaviour(Behaviour& b) {
    if (b.slot_ != Behaviour::kNoIndex) {
        behaviours_[b.slot_] = {nullptr, nullptr, 0};
        b.slot_ = Behaviour::kNoIndex;
        ++behaviourHoles_;
    }
    if (b.startQueueIndex_ != Behaviour::kNoIndex) {
        startQueue_[b.startQueueIndex_] = nullptr;
        b.startQueueIndex_ = Behaviour::kNoIndex;
    }
}

// Holes are skipped by every pass; closing them is one pass over the list,
// done once they make up a quarter of it, so each costs O(1) on average.
void World::compactBehaviours(bool always) {
    if (behaviourHoles_ == 0) return;
    if (!always && behaviourHoles_ * 4 < behaviours_.size()) return;
    if (behaviourHoles_ == behaviours_.size()) {  // a whole scene went: nothing to read
        behaviours_.clear();
        behaviourHoles_ = 0;
        return;
    }
    size_t kept = 0;
    for (const Slot& slot : behaviours_) {
        if (!slot.behaviour) continue;
        slot.behaviour->slot_ = uint32_t(kept);
        behaviours_[kept++] = slot;
    }
    behaviours_.resize(kept);
    behaviourHoles_ = 0;
}

SceneObject* World::findByName(std::string_view name) const {
    for (auto& o : objects_)
        if (o->name() == name && o->activeInHierarchy() && !o->destroyPending()) return o.get();
    return nullptr;
}

SceneObject* World::findByPath(std::string_view path) const {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    const size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    for (auto& o : objects_) {
        if (o->parent() || o->name() != rootName || o->destroyPending()) continue;
        SceneObject* found =
            slash == std::string_view::npos ? o.get() : o->find(path.substr(slash + 1));
        if (found && found->activeInHierarchy()) return found;
    }
    return nullptr;
}

SceneObject* World::findWithTag(std::string_view tag) const {
    for (auto& o : objects_)
        if (o->compareTag(tag) && o->activeInHierarchy() && !o->destroyPending()) return o.get();
    return nullptr;
}

std::vector<SceneObject*> World::findAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    for (auto& o : objects_)
        if (o->compareTag(tag) && o->activeInHierarchy() && !o->destroyPending())
            out.push_back(o.get());
    return out;
}

std::string World::assetPath(std::string_view relative) const {
    if (assetsDir_.empty()) return std::string(relative);
    return (std::filesystem::path(assetsDir_) / relative).string();
}

// ---------------------------------------------------------------------------
// Creation and activation
// ---------------------------------------------------------------------------
void World::registerBehaviour(Behaviour& b) {
    b.slot_ = uint32_t(behaviours_.size());
    behaviours_.push_back({&b, &b.object(), b.hooks_});
    if (deferring()) {
        b.pendingCreate_ = true;
        pendingCreate_.push_back(&b);
    } else {
        bringToLife(b);
    }
}

void World::bringToLife(Behaviour& b) {
    SceneObject& o = b.object();
    if (!o.activeInHierarchy() || b.destroyPending_) return;
    if (!b.created_) {
        b.created_ = true;
        b.onCreate();
    }
    if (!b.activated_ && b.isActiveAndEnabled()) {
        b.activated_ = true;
        queueStart(b);
        b.onActivate();
    }
}

void World::endDeferred() {
    if (--deferDepth_ > 0) return;
    auto pending = std::move(pendingCreate_);
    pendingCreate_.clear();
    auto objects = std::move(deferredActivation_);
    deferredActivation_.clear();
    for (Behaviour* b : pending) b->pendingCreate_ = false;
    for (Behaviour* b : pending) bringToLife(*b);
    for (SceneObject* o : objects) o->activationQueued_ = false;
    for (SceneObject* o : objects)
        if (o->live_) applyActivation(*o);
}

void World::activationChanged(SceneObject& object) {
    if (deferring()) {
        if (!object.activationQueued_) {
            object.activationQueued_ = true;
            deferredActivation_.push_back(&object);
        }
        return;
    }
    applyActivation(object);
}

void World::applyActivation(SceneObject& object) {
    for (size_t i = 0; i < object.components_.size(); ++i) {
        Component* c = object.components_[i].get();
        auto* b = asBehaviour(c);
        if (!b) {
            const bool want = c->isActiveAndEnabled();
            if (want != c->lastActive_) {
                c->lastActive_ = want;
                c->onActiveChanged(want);
            }
            continue;
        }
        if (b->pendingCreate_ || b->destroyPending_) continue;
        if (object.activeInHierarchy() && !b->created_) {
            b->created_ = true;
            b->onCreate();
        }
        const bool want = b->created_ && b->isActiveAndEnabled();
        if (want && !b->activated_) {
            b->activated_ = true;
            queueStart(*b);
            b->onActivate();
        } else if (!want && b->activated_) {
            b->activated_ = false;
            b->onDeactivate();
        }
        // Routines belong to an active object: deactivating it ends them.
        if (!object.activeInHierarchy()) stopRoutines(*b);
    }
}

void World::forEachBehaviour(SceneObject& object, const std::function<void(Behaviour&)>& fn) {
    for (size_t i = 0; i < object.components_.size(); ++i)
        if (auto* b = asBehaviour(object.components_[i].get())) fn(*b);
}

void World::addSubsystem(std::unique_ptr<Subsystem> s) {
    const int order = s->order();
    auto at = std::find_if(
        subsystems_.begin(), subsystems_.end(),
        [&](const std::unique_ptr<Subsystem>& other) { return other->order() > order; });
    subsystems_.insert(at, std::move(s));
    subsystemLookup_.clear();  // a new one may come first for some type
}

// ---------------------------------------------------------------------------
// Waiting routines
// ---------------------------------------------------------------------------
void World::startRoutine(Behaviour& owner, Routine routine) {
    if (!routine.valid()) return;
    if (!owner.object().activeInHierarchy()) {
        logWarning("routine not started: '", owner.object().name(), "' is inactive");
        return;
    }
    auto running = std::make_unique<RunningRoutine>();
    running->owner = &owner;
    running->nextOfOwner = owner.routines_;
    if (owner.routines_) owner.routines_->prevOfOwner = running.get();
    owner.routines_ = running.get();
    running->root = routine.release();
    running->root.promise().state = &running->state;
    running->state.current = running->root;
    RunningRoutine* r = running.get();
    r->index = uint32_t(routines_.size());
    routines_.push_back(std::move(running));
    ++runningRoutines_;

    // A routine runs up to its first wait at once.
    setRoutineClock(time_.gameTime(), time_.realTime(), time_.frameCount());
    resume(*r);
}

size_t World::routineCount() const {
    return runningRoutines_;
}

void World::resume(RunningRoutine& r) {
    r.onStack = true;
    ++routinesOnStack_;
    r.state.current.resume();
    --routinesOnStack_;
    r.onStack = false;
    if (r.state.done || r.stopRequested) finish(r);
}

void World::stopRoutines(const Behaviour& owner) {
    // Each routine leaves its owner's list here, also one still on the
    // stack: the owner may be gone by the time that one yields.
    for (RunningRoutine* r = owner.routines_; r;) {
        RunningRoutine* next = r->nextOfOwner;
        unlistRoutine(*r);
        if (r->onStack) {
            r->stopRequested = true;  // end it when it yields
        } else {
            finish(*r);
            if (tearingDown_) routines_[r->index].reset();
        }
        r = next;
    }
}

void World::unlistRoutine(RunningRoutine& r) {
    if (!r.owner) return;
    if (r.prevOfOwner)
        r.prevOfOwner->nextOfOwner = r.nextOfOwner;
    else
        r.owner->routines_ = r.nextOfOwner;
    if (r.nextOfOwner) r.nextOfOwner->prevOfOwner = r.prevOfOwner;
    r.prevOfOwner = r.nextOfOwner = nullptr;
    r.owner = nullptr;
}

void World::finish(RunningRoutine& r) {
    if (r.finished) return;
    unlistRoutine(r);
    r.finished = true;
    --runningRoutines_;
    routinesFinished_ = true;
    r.root.destroy();
}

void World::dropFinishedRoutines() {
    if (routinesOnStack_ > 0 || !routinesFinished_) return;
    routinesFinished_ = false;
    size_t kept = 0;
    for (auto& r : routines_) {
        if (r->finished) continue;
        r->index = uint32_t(kept);
        routines_[kept++] = std::move(r);
    }
    routines_.resize(kept);
}

// A torn-down world is far beyond the caches, and each object leads to the
// next thing to read (its lists, its components, their lives): each step of
// that chain is asked for a few objects ahead, the deeper ones nearer.
template <class List>
void World::prefetchForTeardown(const List& objects, size_t i, bool children) {
    auto at = [&](size_t ahead) -> const SceneObject* {
        return i + ahead < objects.size() ? &*objects[i + ahead] : nullptr;
    };
    auto lines = [](const void* p, size_t bytes) {
        for (size_t line = 0; line < bytes; line += 64)
            __builtin_prefetch(static_cast<const char*>(p) + line);
    };
    if (const SceneObject* o = at(16)) lines(o, sizeof(SceneObject));
    if (const SceneObject* o = at(8)) {
        __builtin_prefetch(o->components_.data());
        __builtin_prefetch(o->children_.data());
        if (children) __builtin_prefetch(o->life_.get());  // gone by the freeing pass
    }
    if (const SceneObject* o = at(4)) {
        for (auto& c : o->components_) lines(c.get(), 128);
        if (children)
            for (const SceneObject* c : o->children_) lines(c, sizeof(SceneObject));
    }
    if (const SceneObject* o = at(2)) {
        for (auto& c : o->components_) {
            if (children) __builtin_prefetch(c->life_.get());
            // A behaviour's routines end with it, in the hooks pass.
            const Behaviour* b = children ? asBehaviour(c.get()) : nullptr;
            if (const RunningRoutine* r = b ? b->routines_ : nullptr) __builtin_prefetch(r);
        }
        if (children)
            for (const SceneObject* c : o->children_) __builtin_prefetch(c->components_.data());
    }
}

void World::resumeRoutines() {
    const double epsilon = 1e-6;
    const size_t count = routines_.size();
    constexpr size_t kAhead = 8;
    for (size_t i = 0; i < count; ++i) {
        // Most routines go on waiting: what says so is in their first line.
        if (i + kAhead < count) __builtin_prefetch(routines_[i + kAhead].get());
        RunningRoutine* r = routines_[i].get();
        if (r->finished) continue;
        RoutineState& s = r->state;
        if (s.waitBeganIn(time_.frameCount())) continue;
        // A wait on the clock is over or not without asking the owner; the
        // others run the owner's code, so its state is checked first.
        bool ready = false;
        switch (s.wait) {
            case RoutineState::Wait::none:
            case RoutineState::Wait::frame:
                ready = true;
                break;
            case RoutineState::Wait::scaled:
                ready = time_.gameTime() + epsilon >= s.until;
                break;
            case RoutineState::Wait::real:
                ready = time_.realTime() + epsilon >= s.until;
                break;
            case RoutineState::Wait::until:
                ready = true;  // decided below, once the owner is known to be there
                break;
        }
        if (!ready) continue;
        Behaviour* owner = r->owner;
        if (!owner || !owner->object().activeInHierarchy()) {
            finish(*r);
            continue;
        }
        if (s.wait == RoutineState::Wait::until && !(s.condition && (*s.condition)())) continue;
        s.wait = RoutineState::Wait::none;
        s.clearCondition();
        setRoutineClock(time_.gameTime(), time_.realTime(), time_.frameCount());
        resume(*r);
    }
    dropFinishedRoutines();
}

// ---------------------------------------------------------------------------
// Scenes
// ---------------------------------------------------------------------------
bool World::loadScene(std::string_view name) {
    const int index = scenes_.indexOf(std::string(name));
    if (index < 0) {
        logError("loadScene: no scene named '", name, "'");
        return false;
    }
    return loadScene(index);
}

bool World::loadScene(int buildIndex) {
    if (!scenes_.at(buildIndex)) {
        logError("loadScene: no scene with build index ", buildIndex);
        return false;
    }
    if (!inFrame_) {
        replaceScene(buildIndex);
    } else {
        pendingScene_ = buildIndex;
    }
    return true;
}

std::shared_ptr<SceneLoad> World::loadSceneAsync(std::string_view name) {
    const int index = scenes_.indexOf(std::string(name));
    if (index < 0) {
        logError("loadSceneAsync: no scene named '", name, "'");
        return nullptr;
    }
    return loadSceneAsync(index);
}

std::shared_ptr<SceneLoad> World::loadSceneAsync(int buildIndex) {
    if (!scenes_.at(buildIndex)) {
        logError("loadSceneAsync: no scene with build index ", buildIndex);
        return nullptr;
    }
    if (backgroundLoad_)
        logWarning("loadSceneAsync: a background load was already running; it is replaced");
    backgroundLoad_ = std::make_shared<SceneLoad>();
    backgroundLoad_->index = buildIndex;
    return backgroundLoad_;
}

void World::advanceBackgroundLoad() {
    SceneLoad& load = *backgroundLoad_;
    const SceneEntry& entry = *scenes_.at(load.index);
    const size_t total = std::max<size_t>(entry.preload.size(), 1);
    if (load.stepsDone < total) {
        if (load.stepsDone < entry.preload.size()) entry.preload[load.stepsDone](*this);
        ++load.stepsDone;
        // The last step lands on 0.9f itself, not on a rounding of it.
        load.progress =
            load.stepsDone == total ? 0.9f : 0.9f * float(load.stepsDone) / float(total);
        return;
    }
    load.progress = 0.9f;
    if (!load.allowActivation) return;
    auto finished = std::move(backgroundLoad_);
    replaceScene(finished->index);
    finished->progress = 1.f;
    finished->done = true;
}

void World::replaceScene(int index) {
    std::vector<SceneObject*> doomed;
    for (auto& o : objects_)
        if (!o->parent() && !o->keptAcrossLoads_) doomed.push_back(o.get());
    for (SceneObject* o : doomed) destroyNow(*o);
    sweepObjects();
    compactBehaviours(false);
    for (auto& s : subsystems_) s->sceneUnloaded();

    // A copy: a builder may register more scenes.
    const SceneEntry entry = *scenes_.at(index);
    sceneName_ = entry.name;
    sceneIndex_ = index;
    // A pause belongs to the scene that made it: no scene starts frozen.
    time_.setTimeScale(1.f);
    logInfo("scene '", entry.name, "' loaded");
    buildDeferred([&] { entry.build(*this); });
}

}  // namespace ember
