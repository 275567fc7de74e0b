// Contact and trigger notifications. After each step the touching pairs are
// read from Bullet's manifolds (a pair touches while one of its points is at
// distance <= 0) and compared with the previous step's; the differences go
// to the behaviours, ends before begins, each ordered by object id.
#include <algorithm>

#include "engine/core/behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/physics/physics_internal.h"

namespace ember {
namespace {

const btManifoldPoint* deepestTouching(const btPersistentManifold& m) {
    const btManifoldPoint* deepest = nullptr;
    for (int i = 0; i < m.getNumContacts(); ++i) {
        const btManifoldPoint& p = m.getContactPoint(i);
        if (p.getDistance() <= 0 && (!deepest || p.getDistance() < deepest->getDistance()))
            deepest = &p;
    }
    return deepest;
}

btVector3 velocityOf(const PhysicsOwner& o) {
    return o.body && !o.trigger ? o.body->impl()->velocityBefore : btVector3(0, 0, 0);
}

template <class F>
void eachListener(SceneObject& object, F&& call) {
    if (object.destroyPending()) return;
    // By index: a listener may add components.
    for (size_t i = 0; i < object.components().size(); ++i) {
        Behaviour* b = asBehaviour(object.components()[i].get());
        if (b && b->created() && b->isActiveAndEnabled()) call(*b);
    }
}

}  // namespace

void PhysicsWorld::Impl::collectPairs() {
    touching.clear();
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold& m = *dispatcher.getManifoldByIndexInternal(i);
        const btManifoldPoint* point = deepestTouching(m);
        if (!point) continue;
        const auto* o0 = static_cast<const PhysicsOwner*>(m.getBody0()->getUserPointer());
        const auto* o1 = static_cast<const PhysicsOwner*>(m.getBody1()->getUserPointer());
        if (!o0 || !o1 || o0->object == o1->object || (o0->trigger && o1->trigger)) continue;
        const bool zeroFirst = o0->object->id() < o1->object->id();
        const PhysicsOwner& a = zeroFirst ? *o0 : *o1;
        const PhysicsOwner& b = zeroFirst ? *o1 : *o0;
        // Bullet's normal points from body 1 towards body 0.
        const btVector3 normal = zeroFirst ? point->m_normalWorldOnB : -point->m_normalWorldOnB;
        Pair p;
        p.idA = a.object->id();
        p.idB = b.object->id();
        p.trigger = a.trigger || b.trigger;
        p.a = Ref<SceneObject>(a.object);
        p.b = Ref<SceneObject>(b.object);
        p.seenByA.point =
            fromBt((point->getPositionWorldOnA() + point->getPositionWorldOnB()) * 0.5f);
        p.seenByA.normal = fromBt(normal);
        p.seenByA.relativeSpeed = (velocityOf(a) - velocityOf(b)).length();
        touching.push_back(std::move(p));
    }
    // Manifold order is deterministic, so the first of duplicates is too.
    std::stable_sort(touching.begin(), touching.end());
    touching.erase(std::unique(touching.begin(), touching.end(),
                               [](const Pair& x, const Pair& y) { return x.sameAs(y); }),
                   touching.end());
}

void PhysicsWorld::Impl::deliverContacts() {
    ended.clear();
    begun.clear();
    size_t i = 0, j = 0;
    while (i < previous.size() || j < touching.size()) {
        if (j == touching.size() || (i < previous.size() && previous[i] < touching[j])) {
            ended.push_back(&previous[i++]);
        } else if (i == previous.size() || touching[j] < previous[i]) {
            begun.push_back(&touching[j++]);
        } else {
            ++i;
            ++j;
        }
    }
    auto deliver = [](const Pair& p, bool begin) {
        SceneObject* a = p.a.get();
        SceneObject* b = p.b.get();
        if (!a || !b) return;  // one side is gone: nobody to tell about the other
        if (p.trigger) {
            eachListener(*a,
                         [&](Behaviour& h) { begin ? h.onTriggerEnter(*b) : h.onTriggerExit(*b); });
            eachListener(*b,
                         [&](Behaviour& h) { begin ? h.onTriggerEnter(*a) : h.onTriggerExit(*a); });
            return;
        }
        Contact forA = p.seenByA;
        forA.other = b;
        Contact forB = p.seenByA;
        forB.other = a;
        forB.normal = -forB.normal;
        eachListener(*a,
                     [&](Behaviour& h) { begin ? h.onContactBegin(forA) : h.onContactEnd(forA); });
        eachListener(*b,
                     [&](Behaviour& h) { begin ? h.onContactBegin(forB) : h.onContactEnd(forB); });
    };
    for (const Pair* p : ended) deliver(*p, false);
    for (const Pair* p : begun) deliver(*p, true);
    std::swap(previous, touching);
}

}  // namespace ember
