// One fixed step of a play-like world (height-grid terrain, 100 static
// boxes, one helicopter body, a hose keeping a few hundred to a few thousand
// colliding particles alive), stepped through our World and, for
// comparison, built and stepped with bare Bullet calls doing the same work.
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/log.h"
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
const Vec3 kGridOrigin{-64.f, 0.f, -64.f};
const Vec3 kHeliStart{0.f, kHoverHeight, 0.f};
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

// Lift that holds the hover height, a slow yaw, and the nose pitched by
// code every step the way the flight model does it.
Vec3 liftForce(float height, float verticalSpeed) {
    return {0.f, kHeliMass * (9.81f + (kHoverHeight - height) * 2.f - verticalSpeed * 1.5f), 0.f};
}
float pitchAt(int step) {
    return 5.f * std::sin(float(step) * 0.05f);
}

// --- through our World ---
class Hover : public BehaviourOf<Hover> {
  public:
    void onFixedUpdate() override {
        auto& body = *object().get<RigidBody>();
        body.addRelativeForce(liftForce(object().position().y, body.velocity().y));
        body.addRelativeTorque({0.f, 2.f, 0.f});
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
                            .lifetime = 3.f,
                            .startSpeed = kSpraySpeed,
                            .spreadAngle = kSprayCone,
                            .maxParticles = maxParticles,
                            .collides = true});
        hose->play();
        driver.runFrames(150);  // the spray reaches the ground
    }
    void step() { world.frame(); }
    size_t liveParticles() const { return hose->particleCount(); }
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
    float debt = 0.f;
    uint32_t random = 0x9e3779b9u;
    int steps = 0;
    int maxParticles;
    float sprayRate;

    explicit BareLevel(int budget = kDefaultParticles)
        : maxParticles(budget), sprayRate(kSprayRatePerParticle * float(budget)) {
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
        for (int i = 0; i < 150; ++i) step();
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

    void flyHeli() {
        btTransform t = heli->getWorldTransform();
        btScalar yaw, pitch, roll;
        t.getBasis().getEulerYPR(yaw, pitch, roll);
        btQuaternion q;
        q.setEulerZYX(yaw, 0, btScalar(pitchAt(steps++) * SIMD_RADS_PER_DEG));
        t.setRotation(q);
        heli->setWorldTransform(t);
        heli->activate(true);
        const Vec3 f = liftForce(t.getOrigin().y(), heli->getLinearVelocity().y());
        heli->applyCentralForce(t.getBasis() * btVector3(f.x, f.y, f.z));
        heli->applyTorque(t.getBasis() * btVector3(0, 2, 0));
    }

    void spray() {
        const btTransform at = heli->getWorldTransform() * nozzle;
        debt += sprayRate * kStep;
        const int due = std::min(int(debt), maxParticles - int(particles.size()));
        debt -= float(int(debt));
        const float cosMax = std::cos(kSprayCone * SIMD_RADS_PER_DEG);
        for (int i = 0; i < due; ++i) {
            const float c = 1.f - random01() * (1.f - cosMax), s = std::sqrt(1.f - c * c);
            const float phi = SIMD_2_PI * random01();
            const btVector3 dir =
                at.getBasis() * btVector3(s * std::cos(phi), s * std::sin(phi), c);
            particles.push_back({at.getOrigin(), dir * kSpraySpeed, 0.f});
            starts.push_back(at.getOrigin());
        }
        const btVector3 fall(0, -9.81f * kStep, 0);
        btVector3 lo = particles.empty() ? btVector3(0, 0, 0) : particles[0].position, hi = lo;
        size_t kept = 0;
        for (size_t i = 0; i < particles.size(); ++i) {
            BareParticle p = particles[i];
            p.age += kStep;
            if (p.age >= 3.f) continue;
            starts[kept] = p.position;
            p.velocity += fall;
            p.position += p.velocity * kStep;
            lo.setMin(starts[kept]);
            lo.setMin(p.position);
            hi.setMax(starts[kept]);
            hi.setMax(p.position);
            particles[kept++] = p;
        }
        particles.resize(kept);
        starts.resize(kept);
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

    void collide(const btVector3& lo, const btVector3& hi) {
        candidates.clear();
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
            bool hit = false;
            for (const btCollisionObject* o : candidates) {
                btVector3 mn, mx;
                mn = o->getBroadphaseHandle()->m_aabbMin;
                mx = o->getBroadphaseHandle()->m_aabbMax;
                if (a.x() > mx.x() || b.x() < mn.x() || a.y() > mx.y() || b.y() < mn.y() ||
                    a.z() > mx.z() || b.z() < mn.z())
                    continue;
                btCollisionWorld::ClosestRayResultCallback cb(from, to);
                btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                                btTransform(btQuaternion::getIdentity(), to),
                                                const_cast<btCollisionObject*>(o),
                                                o->getCollisionShape(), o->getWorldTransform(), cb);
                hit = hit || cb.hasHit();
            }
            if (hit) continue;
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
};

template <class Level>
void stepLevel(benchmark::State& state) {
    Level level;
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
    BareLevel bare(budget);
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
    state.counters["world_us"] = std::chrono::duration<double, std::micro>(engineTime).count() / n;
    state.counters["bare_us"] = std::chrono::duration<double, std::micro>(bareTime).count() / n;
    state.counters["ratio"] = double(engineTime.count()) / double(bareTime.count());
}

BENCHMARK(BM_WorldStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareBulletStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorldOverBareBullet)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
