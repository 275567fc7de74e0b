// One fixed step of a play-like world (height-grid terrain, 100 static
// boxes, one helicopter body, a hose keeping a few hundred to a few thousand
// colliding particles alive), stepped through our World and, for
// comparison, built and stepped with bare Bullet calls doing the same work:
// the same flight, the same spray (the same random sequence), the same
// collision tests and the same hits.
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/particles/particle_emitter.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/platform/test_driver.h"

namespace {

using namespace ember;

// --- the level, shared by both versions ---
constexpr int kGrid = 65;
constexpr float kCell = 2.f;
constexpr float kStep = 0.02f;
constexpr float kHeliMass = 20.f;
constexpr float kHoverHeight = 10.f;
// The hose's budget is the benchmark's argument; it sprays faster than the
// particles die, so the budget is what stays alive.
constexpr int kDefaultParticles = 500;
constexpr float kSprayRatePerParticle = 1.2f;  // per second, per particle of budget
constexpr float kSpraySpeed = 8.f;
constexpr float kSprayCone = 8.f;
constexpr float kSprayPitch = 60.f;  // nose-down angle of the hose
constexpr float kSprayLifetime = 3.f;
constexpr float kYawRate = 0.5f;  // radians per second: the spray sweeps a circle
constexpr int kSettleSteps = 250;
const Vec3 kGridOrigin{-64.f, 0.f, -64.f};
// Beside the middle crate, so each turn of the spray crosses its top as
// well as the ground.
const Vec3 kHeliStart{2.5f, kHoverHeight, 0.f};
const Vec3 kHeliSize{2.f, 1.5f, 4.f};

float groundHeight(int x, int z) {
    return 2.f * std::sin(float(x) * 0.3f) * std::cos(float(z) * 0.2f);
}

std::vector<float> heights() {
    std::vector<float> h(size_t(kGrid * kGrid));
    for (int z = 0; z < kGrid; ++z)
        for (int x = 0; x < kGrid; ++x) h[size_t(z * kGrid + x)] = groundHeight(x, z);
    return h;
}

struct Crate {
    Vec3 position, size;
};

std::vector<Crate> crates() {
    std::vector<Crate> out;
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) {
            const Vec3 size(2.f, 2.f + float((i + j) % 5), 2.f);
            const float x = -55.f + 11.f * float(i), z = -55.f + 11.f * float(j);
            out.push_back({{x, 2.f + size.y * 0.5f, z}, size});
        }
    return out;
}

// The flight both sides fly, the same every step for as long as the
// benchmark runs: lift along the body's up that holds the hover height, a
// pull back over the hover point, a torque that holds a steady yaw rate, and
// the nose pitched by code every step the way the flight model does it.
// Held in place, the helicopter sprays over the same ground however many
// steps a run takes.
Vec3 liftForce(float height, float verticalSpeed) {
    return {0.f, kHeliMass * (9.81f + (kHoverHeight - height) * 2.f - verticalSpeed * 1.5f), 0.f};
}
Vec3 holdForce(const Vec3& position, const Vec3& velocity) {
    const Vec3 pull = (kHeliStart - position) * 2.f - velocity * 3.f;
    return {kHeliMass * pull.x, 0.f, kHeliMass * pull.z};
}
float yawTorque(float yawRate) {
    return 60.f * (kYawRate - yawRate);
}
float pitchAt(int step) {
    return 5.f * std::sin(float(step) * 0.05f);
}

// --- through our World ---
class Hover : public BehaviourOf<Hover> {
  public:
    void onFixedUpdate() override {
        auto& body = *object().get<RigidBody>();
        const Vec3 position = object().position(), velocity = body.velocity();
        body.addRelativeForce(liftForce(position.y, velocity.y));
        body.addForce(holdForce(position, velocity));
        body.addTorque({0.f, yawTorque(body.angularVelocity().y), 0.f});
        const Vec3 e = object().localEulerAngles();
        object().setLocalEulerAngles({pitchAt(step_++), e.y, 0.f});
    }

  private:
    int step_ = 0;
};

struct EngineLevel {
    World world;
    TestDriver driver{world};
    ParticleEmitter* hose = nullptr;

    explicit EngineLevel(int maxParticles = kDefaultParticles) {
        Log::setQuiet(true);
        driver.setFrameTime(kStep);
        SceneObject& land = world.create("Ground");
        land.setPosition(kGridOrigin);
        land.add<TerrainCollider>(TerrainColliderDef{
            .columns = kGrid, .rows = kGrid, .cellSize = kCell, .heights = heights()});
        for (const Crate& c : crates()) {
            SceneObject& o = world.create("Crate");
            o.setPosition(c.position);
            o.add<BoxCollider>(BoxColliderDef{.size = c.size});
        }
        SceneObject& heli = world.create("Heli");
        heli.setPosition(kHeliStart);
        heli.add<BoxCollider>(BoxColliderDef{.size = kHeliSize});
        heli.add<RigidBody>(RigidBodyDef{.mass = kHeliMass});
        heli.add<Hover>();
        SceneObject& nozzle = world.create("Hose", &heli);
        nozzle.setLocalEulerAngles({kSprayPitch, 0.f, 0.f});
        hose = &nozzle.add<ParticleEmitter>(
            EmitterSettings{.rate = kSprayRatePerParticle * float(maxParticles),
                            .lifetime = kSprayLifetime,
                            .startSpeed = kSpraySpeed,
                            .spreadAngle = kSprayCone,
                            .maxParticles = maxParticles,
                            .collides = true});
        hose->play();
        driver.runFrames(kSettleSteps);  // the yaw rate and the spray settle
    }
    void step() { world.frame(); }
    size_t liveParticles() const { return hose->particleCount(); }
    uint64_t hits() const { return hose->contactCount(); }
    // The emitter's random sequence is seeded from its object's id.
    uint32_t spraySeed() const { return uint32_t(hose->object().id() * 0x85ebca6bu) | 1u; }
};

// --- bare Bullet, the same level and the same work ---
struct BareParticle {
    btVector3 position, velocity;
    float age;
};

struct BareLevel {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<float> terrainHeights = heights();
    std::unique_ptr<btHeightfieldTerrainShape> terrainShape;
    btCollisionObject terrain;
    std::vector<std::unique_ptr<btBoxShape>> boxShapes;
    std::vector<std::unique_ptr<btCollisionObject>> boxes;
    btBoxShape heliShape{btVector3(kHeliSize.x, kHeliSize.y, kHeliSize.z) * 0.5f};
    std::unique_ptr<btRigidBody> heli;
    btTransform nozzle;
    std::vector<BareParticle> particles;
    std::vector<btVector3> starts;
    std::vector<const btCollisionObject*> candidates;
    std::vector<const btCollisionObject*> hitObjects;  // this step's, one per hit
    uint64_t hitCount = 0;
    float debt = 0.f;
    uint32_t random = 0x9e3779b9u;
    int steps = 0;
    int maxParticles;
    float sprayRate;

    explicit BareLevel(int budget = kDefaultParticles, uint32_t seed = 1u)
        : maxParticles(budget), sprayRate(kSprayRatePerParticle * float(budget)) {
        random ^= seed;
        dynamics.setGravity(btVector3(0, -9.81f, 0));
        dynamics.setForceUpdateAllAabbs(false);  // static bounds never change here
        const float lo = *std::min_element(terrainHeights.begin(), terrainHeights.end());
        const float hi = *std::max_element(terrainHeights.begin(), terrainHeights.end());
        terrainShape = std::make_unique<btHeightfieldTerrainShape>(
            kGrid, kGrid, terrainHeights.data(), lo, hi, 1, false);
        terrainShape->setLocalScaling(btVector3(kCell, 1, kCell));
        terrainShape->buildAccelerator();
        terrain.setCollisionShape(terrainShape.get());
        const float half = float(kGrid - 1) * 0.5f * kCell;
        terrain.setWorldTransform(
            btTransform(btQuaternion::getIdentity(),
                        btVector3(kGridOrigin.x + half, (lo + hi) * 0.5f, kGridOrigin.z + half)));
        addStatic(terrain);
        for (const Crate& c : crates()) {
            boxShapes.push_back(
                std::make_unique<btBoxShape>(btVector3(c.size.x, c.size.y, c.size.z) * 0.5f));
            boxes.push_back(std::make_unique<btCollisionObject>());
            boxes.back()->setCollisionShape(boxShapes.back().get());
            boxes.back()->setWorldTransform(btTransform(
                btQuaternion::getIdentity(), btVector3(c.position.x, c.position.y, c.position.z)));
            addStatic(*boxes.back());
        }
        btVector3 inertia;
        heliShape.calculateLocalInertia(kHeliMass, inertia);
        heli = std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(kHeliMass, nullptr, &heliShape, inertia));
        heli->setWorldTransform(btTransform(btQuaternion::getIdentity(),
                                            btVector3(kHeliStart.x, kHeliStart.y, kHeliStart.z)));
        heli->setDamping(0.f, 1.f - std::pow(1.f - 0.05f * kStep, 1.f / kStep));
        dynamics.addRigidBody(heli.get());
        const Quat q = fromEuler({kSprayPitch, 0.f, 0.f});
        nozzle = btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(0, 0, 0));
        particles.reserve(size_t(maxParticles));
        starts.reserve(size_t(maxParticles));
        hitObjects.reserve(size_t(maxParticles));
        for (int i = 0; i < kSettleSteps; ++i) step();
    }

    void addStatic(btCollisionObject& o) {
        o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        o.setActivationState(ISLAND_SLEEPING);
        dynamics.addCollisionObject(&o, btBroadphaseProxy::StaticFilter,
                                    btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    }

    float random01() {
        random ^= random << 13;
        random ^= random >> 17;
        random ^= random << 5;
        return float(random >> 8) * (1.f / 16777216.f);
    }

    // The forces from the pose going into the step, then the nose pitched
    // with the heading kept (yaw about up, then pitch about right).
    void flyHeli() {
        btTransform t = heli->getWorldTransform();
        const btVector3 p = t.getOrigin(), v = heli->getLinearVelocity();
        const Vec3 lift = liftForce(p.y(), v.y());
        const Vec3 hold = holdForce({p.x(), p.y(), p.z()}, {v.x(), v.y(), v.z()});
        heli->activate(true);
        heli->applyCentralForce(t.getBasis() * btVector3(lift.x, lift.y, lift.z) +
                                btVector3(hold.x, hold.y, hold.z));
        heli->applyTorque(btVector3(0, yawTorque(heli->getAngularVelocity().y()), 0));
        const btVector3 forward = t.getBasis().getColumn(2);
        const btScalar yaw = std::atan2(forward.x(), forward.z());
        t.setRotation(btQuaternion(btVector3(0, 1, 0), yaw) *
                      btQuaternion(btVector3(1, 0, 0), pitchAt(steps++) * SIMD_RADS_PER_DEG));
        heli->setWorldTransform(t);
    }

    void fly(BareParticle& p, size_t i, const btVector3& fall) {
        starts[i] = p.position;
        p.velocity += fall;
        p.position += p.velocity * kStep;
    }

    // Age and move, then emit up to the budget, newborns flying their first
    // step too: the emitter's order, so both sides keep the same count alive.
    void spray() {
        const btVector3 fall(0, -9.81f * kStep, 0);
        size_t kept = 0;
        for (size_t i = 0; i < particles.size(); ++i) {
            BareParticle p = particles[i];
            p.age += kStep;
            if (p.age >= kSprayLifetime) continue;
            fly(p, kept, fall);
            particles[kept++] = p;
        }
        particles.resize(kept);
        starts.resize(kept);

        const btTransform at = heli->getWorldTransform() * nozzle;
        debt += sprayRate * kStep;
        const int due = int(debt + 1e-4f);
        debt = std::max(0.f, debt - float(due));
        const int count = std::min(due, maxParticles - int(particles.size()));
        const float cosMax = std::cos(kSprayCone * SIMD_RADS_PER_DEG);
        for (int i = 0; i < count; ++i) {
            const float c = 1.f - random01() * (1.f - cosMax), s = std::sqrt(1.f - c * c);
            const float phi = SIMD_2_PI * random01();
            const btVector3 dir =
                at.getBasis() * btVector3(s * std::cos(phi), s * std::sin(phi), c);
            particles.push_back({at.getOrigin(), dir * kSpraySpeed, 0.f});
            starts.push_back(at.getOrigin());
            fly(particles.back(), particles.size() - 1, fall);
        }
        if (particles.empty()) return;
        btVector3 lo = starts[0], hi = lo;
        for (size_t i = 0; i < particles.size(); ++i) {
            lo.setMin(starts[i]);
            lo.setMin(particles[i].position);
            hi.setMax(starts[i]);
            hi.setMax(particles[i].position);
        }
        collide(lo, hi);
    }

    struct Gather : btBroadphaseAabbCallback {
        std::vector<const btCollisionObject*>* out;
        const btCollisionObject* skip;
        bool process(const btBroadphaseProxy* p) override {
            auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
            if (o != skip) out->push_back(o);
            return true;
        }
    };

    // Each particle's path against every candidate whose bounds it meets;
    // a particle that hits dies, and the nearest thing it hit is reported.
    void collide(const btVector3& lo, const btVector3& hi) {
        candidates.clear();
        hitObjects.clear();
        Gather g;
        g.out = &candidates;
        g.skip = heli.get();
        broadphase.aabbTest(lo, hi, g);
        size_t kept = 0;
        for (size_t i = 0; i < particles.size(); ++i) {
            const btVector3 from = starts[i], to = particles[i].position;
            btVector3 a = from, b = from;
            a.setMin(to);
            b.setMax(to);
            const btCollisionObject* hit = nullptr;
            btScalar nearest = 1;
            for (const btCollisionObject* o : candidates) {
                const btVector3& mn = o->getBroadphaseHandle()->m_aabbMin;
                const btVector3& mx = o->getBroadphaseHandle()->m_aabbMax;
                if (a.x() > mx.x() || b.x() < mn.x() || a.y() > mx.y() || b.y() < mn.y() ||
                    a.z() > mx.z() || b.z() < mn.z())
                    continue;
                btCollisionWorld::ClosestRayResultCallback cb(from, to);
                btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                                btTransform(btQuaternion::getIdentity(), to),
                                                const_cast<btCollisionObject*>(o),
                                                o->getCollisionShape(), o->getWorldTransform(), cb);
                if (cb.hasHit() && cb.m_closestHitFraction < nearest) {
                    hit = o;
                    nearest = cb.m_closestHitFraction;
                }
            }
            if (hit) {
                hitObjects.push_back(hit);
                ++hitCount;
                continue;
            }
            particles[kept] = particles[i];
            starts[kept] = starts[i];
            ++kept;
        }
        particles.resize(kept);
        starts.resize(kept);
    }

    void step() {
        flyHeli();
        dynamics.stepSimulation(kStep, 1, kStep);
        spray();
    }
    size_t liveParticles() const { return particles.size(); }
    uint64_t hits() const { return hitCount; }
};

template <class Level>
void stepLevel(benchmark::State& state) {
    Level level(int(state.range(0)));
    double live = 0;
    for (auto _ : state) {
        level.step();
        live += double(level.liveParticles());
    }
    state.counters["live_particles"] = live / double(state.iterations());
}

void BM_WorldStep(benchmark::State& state) {
    stepLevel<EngineLevel>(state);
}
void BM_BareBulletStep(benchmark::State& state) {
    stepLevel<BareLevel>(state);
}

// Both levels stepped in turn, a block of steps each, so the ratio comes
// from one stretch of time on a shared machine without either level
// evicting the other's code and data at every step.
void BM_WorldOverBareBullet(benchmark::State& state) {
    constexpr int kBlock = 50;
    const int budget = int(state.range(0));
    EngineLevel engine(budget);
    BareLevel bare(budget, engine.spraySeed());
    const uint64_t hitsEngine0 = engine.hits(), hitsBare0 = bare.hits();
    double liveEngine = 0, liveBare = 0;
    using Clock = std::chrono::steady_clock;
    Clock::duration engineTime{}, bareTime{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int i = 0; i < kBlock; ++i) engine.step();
        auto t1 = Clock::now();
        for (int i = 0; i < kBlock; ++i) bare.step();
        auto t2 = Clock::now();
        engineTime += t1 - t0;
        bareTime += t2 - t1;
        liveEngine += double(engine.liveParticles());
        liveBare += double(bare.liveParticles());
    }
    const double n = double(state.iterations()) * kBlock;
    state.counters["live_world"] = liveEngine / double(state.iterations());
    state.counters["live_bare"] = liveBare / double(state.iterations());
    state.counters["hits_world"] = double(engine.hits() - hitsEngine0) / n;
    state.counters["hits_bare"] = double(bare.hits() - hitsBare0) / n;
    state.counters["world_us"] = std::chrono::duration<double, std::micro>(engineTime).count() / n;
    state.counters["bare_us"] = std::chrono::duration<double, std::micro>(bareTime).count() / n;
    state.counters["ratio"] = double(engineTime.count()) / double(bareTime.count());
}

BENCHMARK(BM_WorldStep)
    ->Arg(kDefaultParticles)
    ->Arg(2000)
    ->Arg(8000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareBulletStep)
    ->Arg(kDefaultParticles)
    ->Arg(2000)
    ->Arg(8000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorldOverBareBullet)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
