// The physics world on Bullet.
//
// [SECTION] Nodes     — one record per collider (and per body without one)
// [SECTION] Building  — Bullet objects from components, bodies bound to colliders
// [SECTION] Sync      — code-driven transforms pushed before steps and queries
// [SECTION] Step      — forces, the Bullet step, dynamic poses written back
// [SECTION] Contacts  — swept trigger contacts, delivered one at a time
// [SECTION] Queries   — ray casts
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include <btBulletDynamicsCommon.h>

#include "platform/core/scene.h"
#include "platform/physics/physics.h"

namespace dc {

namespace {

// Collision groups. Triggers pair with nothing inside Bullet (their contacts
// come from our own sweeps), and static objects never pair with each other:
// the default groups would make 1,000 triggers cost milliseconds a step.
constexpr int kStatic = 1, kDynamic = 2, kKinematic = 4, kTrigger = 8, kQuery = 16;
constexpr int kAllShapes = kStatic | kDynamic | kKinematic | kTrigger;

// Rays longer than this are cut: an infinite ray would put NaN into Bullet.
constexpr float kMaxRay = 1e6f;

btVector3 bt(Vec3 v) {
  return {v.x, v.y, v.z};
}
Vec3 dc(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
btQuaternion bt(Quat q) {
  return {q.x, q.y, q.z, q.w};
}
Quat dc(const btQuaternion& q) {
  return Quat(q.w(), q.x(), q.y(), q.z());
}

// Mixes one more object of a parent chain into a pose key.
uint64_t mix(uint64_t key, const GameObject* o) {
  key ^= uint64_t(reinterpret_cast<uintptr_t>(o)) + 0x9e3779b97f4a7c15ull + (key << 6) + (key >> 2);
  key ^= uint64_t(o->transformVersion()) + 0x9e3779b97f4a7c15ull + (key << 6) + (key >> 2);
  return key;
}

}  // namespace

// [SECTION] Nodes

struct PhysicsNode {
  uint64_t id = 0;  // never reused: contact sets hold ids
  // Plain pointers: a node never outlives its components (the world hears
  // of every removal before the component goes, and goes before them).
  Collider* collider = nullptr;        // null for a body without a collider
  Rigidbody* body = nullptr;           // set when this node is that Rigidbody's body
  GameObject* owner = nullptr;         // lives while the node does
  const Rigidbody* moverOf = nullptr;  // nearest body in the chain (identity only)
  bool dynamic = false;
  bool inWorld = false;
  bool dirty = true;  // shape or body settings changed
  bool fresh = true;  // no sweep start or contact set yet (new, or back from inactive)
  uint64_t poseKey = 0;
  size_t hot = 0;  // index in the world's list of nodes to check
  Vec3 scale{1};
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  // a btRigidBody for bodies and movers
  btTransform sweptFrom = btTransform::getIdentity();
  std::vector<uint64_t> touching;  // sorted ids touched at the end of the last step

  bool mover() const { return moverOf != nullptr && collider != nullptr; }
  bool trigger() const {
    const Collider* c = collider;
    return c && c->isTrigger();
  }
  btRigidBody* rigid() const { return object ? btRigidBody::upcast(object.get()) : nullptr; }
};

// Bullet's default pools hold 4,096 contact manifolds and 4,096 pair
// algorithms, 4 MB it clears at every scene start. The game asks contacts
// through sweeps and contact tests, which take one manifold and one
// algorithm at a time and give them back, and its dynamic bodies touch by
// the few: the shipped scenes and a 1,000-enemy arena never hold more than
// one of each between steps. Past the pools Bullet takes the heap.
btDefaultCollisionConstructionInfo poolSizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 128;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 128;
  return info;
}

struct PhysicsWorldImpl {
  explicit PhysicsWorldImpl(Scene& s) : scene(s) {
    dispatcher = std::make_unique<btCollisionDispatcher>(&config);
    world =
        std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), &broadphase, &solver, &config);
    // Static and trigger AABBs change only when we push a pose.
    world->setForceUpdateAllAabbs(false);
    world->setGravity(btVector3(0, -9.81f, 0));
    // Room for a level's worth of moves and contacts: the lists are kept
    // between steps, so play does not grow them.
    constexpr size_t kExpected = 64;
    moved.reserve(kExpected);
    pending.reserve(kExpected);
    hits.reserve(kExpected);
    now.reserve(kExpected);
    contacts.reserve(kExpected);
    movers.reserve(kExpected);
    targets.reserve(kExpected);
  }
  ~PhysicsWorldImpl() {
    for (auto& n : nodes) {
      if (n->inWorld) removeFromWorld(*n);
      if (Collider* c = n->collider) c->node_ = nullptr;
      if (Rigidbody* b = n->body) b->node_ = nullptr;
    }
  }

  Scene& scene;
  btDefaultCollisionConfiguration config{poolSizes()};
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  std::vector<std::unique_ptr<PhysicsNode>> nodes;  // in the order they came
  std::unordered_map<uint64_t, PhysicsNode*> byId;
  uint64_t nextId = 1;
  // What the sync reads of every node, packed in node order. Moves and
  // activity changes are told (the scene lists moved objects, activeChanged
  // reports activity); a component's enabled flag is not, so the sync reads
  // that one flag of each node and nothing else of a node left alone.
  struct Hot {
    const Component* comp;
    PhysicsNode* node;
    bool enabled;  // as the node was last brought in line with
    bool queued;   // in `pending`
  };
  std::vector<Hot> hot;
  // Hot indices of the nodes to bring in line at the next sync.
  std::vector<size_t> pending;
  bool hotStale = true;
  // Scratch list of the objects moved since the last sync.
  std::vector<GameObject*> moved;
  void queue(size_t index) {
    Hot& h = hot[index];
    if (h.queued) return;
    h.queued = true;
    pending.push_back(index);
  }
  void unsettle(PhysicsNode& n) {
    if (!hotStale) queue(n.hot);
  }
  void refreshHot() {
    if (!hotStale) return;
    hot.clear();
    pending.clear();
    for (auto& n : nodes) {
      n->hot = hot.size();
      const Component* comp = n->collider ? static_cast<const Component*>(n->collider)
                                          : static_cast<const Component*>(n->body);
      hot.push_back({comp, n.get(), comp->enabled(), true});
      pending.push_back(n->hot);
    }
    // Reserved whole, so queueing during a step never allocates.
    pending.reserve(hot.size());
    hotStale = false;
  }

  // The nodes a step visits beyond the sync: dynamic bodies and movers in the
  // world, in node order. Remade when a node enters or leaves the world.
  std::vector<PhysicsNode*> dynamics, moving;
  bool listsStale = true;
  void refreshLists() {
    if (!listsStale) return;
    dynamics.clear();
    moving.clear();
    for (auto& n : nodes) {
      if (!n->inWorld) continue;
      if (n->dynamic) dynamics.push_back(n.get());
      if (n->mover()) moving.push_back(n.get());
    }
    listsStale = false;
  }
  // Scratch lists of the contact search, kept so a step does not allocate.
  std::vector<std::pair<uint64_t, float>> hits;
  std::vector<uint64_t> now;

  // --- nodes
  PhysicsNode& makeNode(GameObject& owner) {
    auto n = std::make_unique<PhysicsNode>();
    n->id = nextId++;
    n->owner = &owner;
    // A mover's first contacts must not grow the list in the middle of play.
    n->touching.reserve(8);
    byId[n->id] = n.get();
    nodes.push_back(std::move(n));
    hotStale = true;
    return *nodes.back();
  }
  void eraseNode(PhysicsNode& n) {
    unbuild(n);
    byId.erase(n.id);
    auto it = std::find_if(nodes.begin(), nodes.end(), [&](auto& p) { return p.get() == &n; });
    if (it != nodes.end()) nodes.erase(it);
    hotStale = true;
  }

  // [SECTION] Building

  static const Rigidbody* registeredBody(const GameObject& o) {
    for (auto& c : o.components())
      if (c->alive())
        if (auto* b = engineCast<Rigidbody>(c.get()); b && b->registered_) return b;
    return nullptr;
  }
  static const Rigidbody* nearestBody(const GameObject& o) {
    for (const GameObject* at = &o; at; at = at->parent())
      if (const Rigidbody* b = registeredBody(*at)) return b;
    return nullptr;
  }

  std::unique_ptr<btCollisionShape> makeShape(const Collider* c, Vec3 scale) {
    if (!c) return std::make_unique<btEmptyShape>();
    const Vec3 s = glm::abs(scale);
    switch (c->kind()) {
      case ShapeKind::Box: {
        const Vec3 h = glm::max(static_cast<const BoxCollider*>(c)->size() * s * 0.5f, Vec3(1e-3f));
        auto box = std::make_unique<btBoxShape>(bt(h));
        // A margin wider than the box would turn it inside out.
        box->setMargin(std::min(0.04f, 0.5f * std::min({h.x, h.y, h.z})));
        return box;
      }
      case ShapeKind::Sphere: {
        const float r = static_cast<const SphereCollider*>(c)->radius() * std::max({s.x, s.y, s.z});
        return std::make_unique<btSphereShape>(std::max(r, 1e-3f));
      }
      case ShapeKind::Capsule: {
        auto* cap = static_cast<const CapsuleCollider*>(c);
        const int a = cap->direction();
        const float r = std::max(cap->radius() * std::max(s[(a + 1) % 3], s[(a + 2) % 3]), 1e-3f);
        const float cyl = std::max(0.0f, cap->height() * s[a] - 2 * r);
        if (a == 0) return std::make_unique<btCapsuleShapeX>(r, cyl);
        if (a == 2) return std::make_unique<btCapsuleShapeZ>(r, cyl);
        return std::make_unique<btCapsuleShape>(r, cyl);
      }
    }
    return std::make_unique<btEmptyShape>();
  }

  // The shape's world pose from its object's pose.
  btTransform shapePose(const PhysicsNode& n) const {
    const GameObject& o = *n.owner;
    const Quat q = o.rotation();
    Vec3 p = o.position();
    if (const Collider* c = n.collider) p += q * (c->center() * glm::abs(o.lossyScale()));
    return btTransform(bt(q), bt(p));
  }

  void groups(const PhysicsNode& n, int* group, int* mask) const {
    if (n.trigger()) {
      *group = kTrigger, *mask = kQuery;
    } else if (n.dynamic) {
      *group = kDynamic, *mask = kStatic | kDynamic | kKinematic | kQuery;
    } else if (!n.body && n.moverOf && !n.moverOf->isKinematic()) {
      // Riding along with a dynamic body: pushing would shove its own body.
      *group = kKinematic, *mask = kQuery;
    } else if (n.moverOf || n.body) {
      *group = kKinematic, *mask = kDynamic | kQuery;
    } else {
      *group = kStatic, *mask = kDynamic | kQuery;
    }
  }

  // Makes the node's Bullet object from the components as they are now.
  void build(PhysicsNode& n) {
    const Rigidbody* b = n.body;
    n.scale = n.owner->lossyScale();
    n.shape = makeShape(n.collider, n.scale);
    n.moverOf = n.collider ? nearestBody(*n.owner) : nullptr;
    n.dynamic = b && !b->isKinematic();
    const btTransform pose = shapePose(n);
    if (b || n.moverOf) {
      const float mass = n.dynamic ? b->mass() : 0.0f;
      btVector3 inertia(0, 0, 0);
      if (n.dynamic) n.shape->calculateLocalInertia(mass, inertia);
      btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, n.shape.get(), inertia);
      info.m_startWorldTransform = pose;
      auto body = std::make_unique<btRigidBody>(info);
      if (n.dynamic) {
        if (!b->useGravity()) body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body->setLinearVelocity(bt(b->velocity_));
      } else {
        body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // A sleeping kinematic mover would stop pushing and sensing.
        body->setActivationState(DISABLE_DEACTIVATION);
      }
      n.object = std::move(body);
    } else {
      n.object = std::make_unique<btCollisionObject>();
      n.object->setCollisionShape(n.shape.get());
      n.object->setWorldTransform(pose);
      n.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
      // Asleep, Bullet leaves its AABB alone each step; we update it when we
      // push a pose. Rays and contact tests read the broadphase either way.
      n.object->setActivationState(ISLAND_SLEEPING);
    }
    if (n.trigger())
      n.object->setCollisionFlags(n.object->getCollisionFlags() |
                                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    n.object->setUserPointer(&n);
    if (n.fresh) n.sweptFrom = pose;
    n.dirty = false;
  }

  void unbuild(PhysicsNode& n) {
    if (btRigidBody* r = n.rigid(); r && n.dynamic)
      if (Rigidbody* b = n.body) b->velocity_ = dc(r->getLinearVelocity());
    if (n.inWorld) removeFromWorld(n);
    n.object.reset();
    n.shape.reset();
    n.dirty = true;
    unsettle(n);
  }

  void addToWorld(PhysicsNode& n) {
    int group, mask;
    groups(n, &group, &mask);
    if (btRigidBody* r = n.rigid())
      world->addRigidBody(r, group, mask);
    else
      world->addCollisionObject(n.object.get(), group, mask);
    n.inWorld = true;
    listsStale = true;
    if (n.fresh) {
      n.sweptFrom = n.object->getWorldTransform();
      n.touching.clear();
      n.fresh = false;
    }
  }
  // Out of the world until active and enabled again; it then starts afresh
  // and reports what it touches as new.
  void leave(PhysicsNode& n) {
    removeFromWorld(n);
    n.fresh = true;
    // Movers touching it forget it, so its return is a new contact for them.
    for (auto& m : nodes) {
      auto& t = m->touching;
      auto it = std::lower_bound(t.begin(), t.end(), n.id);
      if (it != t.end() && *it == n.id) t.erase(it);
    }
  }
  void removeFromWorld(PhysicsNode& n) {
    if (btRigidBody* r = n.rigid())
      world->removeRigidBody(r);
    else
      world->removeCollisionObject(n.object.get());
    n.inWorld = false;
    listsStale = true;
    unsettle(n);
  }

  // Re-binds the body of `o` to its first collider (or to a bare node) and
  // rebuilds the nodes whose role may have changed: those of `o`, and of its
  // subtree when a body came or went (their colliders become or stop being
  // movers).
  void resolve(GameObject& o, bool subtree) {
    Rigidbody* rb = const_cast<Rigidbody*>(registeredBody(o));
    PhysicsNode* first = nullptr;
    for (auto& c : o.components())
      if (c->alive())
        if (auto* col = engineCast<Collider>(c.get()); col && col->node_) {
          first = col->node_;
          break;
        }
    // Drop stale bindings on this object.
    for (auto& c : o.components())
      if (auto* col = engineCast<Collider>(c.get()); col && col->node_ && col->node_ != first)
        col->node_->body = nullptr;
    if (rb) {
      PhysicsNode* want = first;
      if (!want) {
        if (rb->node_ && !rb->node_->collider) {
          want = rb->node_;
        } else {
          want = &makeNode(o);
        }
      }
      if (rb->node_ && rb->node_ != want) {
        if (!rb->node_->collider)
          eraseNode(*rb->node_);
        else
          rb->node_->body = nullptr;
      }
      want->body = rb;
      rb->node_ = want;
    } else if (first) {
      first->body = nullptr;
    }
    if (subtree)
      rebuildSubtree(o);
    else
      rebuildObject(o);
  }
  void rebuildObject(GameObject& o) {
    for (auto& c : o.components()) {
      if (auto* col = engineCast<Collider>(c.get()); col && col->node_) unbuild(*col->node_);
      if (auto* b = engineCast<Rigidbody>(c.get()); b && b->node_) unbuild(*b->node_);
    }
  }
  void rebuildSubtree(GameObject& o) {
    forEachInTree(o, [&](GameObject& each) {
      rebuildObject(each);
      return true;
    });
  }

  // [SECTION] Sync

  // Queues the nodes of `o` (activity changed, or it moved).
  void queueObject(const GameObject& o) {
    for (auto& c : o.components()) {
      if (auto* col = engineCast<Collider>(c.get()); col && col->node_)
        unsettle(*col->node_);
      else if (auto* b = engineCast<Rigidbody>(c.get()); b && b->node_)
        unsettle(*b->node_);
    }
  }
  // A write to an object moves everything under it too.
  void queueSubtree(const GameObject& o) {
    forEachInTree(o, [&](const GameObject& each) {
      queueObject(each);
      return true;
    });
  }

  // Once, at the end of the scene's first frame (the clones made ahead are
  // there by then): room for every object to move in one frame, in both of
  // the lists of moves that the scene and this world pass back and forth,
  // and for every node in the lists the first step makes, so the first
  // frames of play do not grow them.
  bool roomForMoves = false;
  void makeRoomForMoves() {
    if (roomForMoves) return;
    roomForMoves = true;
    const size_t room = scene.objects().size();
    scene.trackTransformChanges(room);
    moved.reserve(room);
    hot.reserve(nodes.size());
    pending.reserve(nodes.size());
    dynamics.reserve(nodes.size());
    moving.reserve(nodes.size());
  }

  // Brings every node in line with its components and object: built, in or out
  // of the world, at its object's pose. Only the nodes under objects moved
  // since the last sync, those whose activity, settings or enabled flag
  // changed, are looked at; the rest cost one flag read each.
  void sync() {
    refreshHot();
    scene.takeTransformChanges(moved);
    // Animated skeletons list every bone each frame, and a bone's subtree
    // holds the bones below it: walking them all costs far more than asking
    // each node whether anything on its way to the root has moved, which is
    // what its pose key tells. A node out of the world takes its pose when it
    // comes back.
    if (moved.size() > hot.size()) {
      for (size_t i = 0; i < hot.size(); ++i)
        if (const PhysicsNode& n = *hot[i].node; n.inWorld && poseKeyOf(*n.owner) != n.poseKey)
          queue(i);
    } else {
      for (const GameObject* o : moved)
        if (o->alive()) queueSubtree(*o);
    }
    moved.clear();
    for (size_t i = 0; i < hot.size(); ++i)
      if (hot[i].comp->enabled() != hot[i].enabled) queue(i);
    if (pending.empty()) return;
    // In node order, as a full pass would go: Bullet's broadphase, and so the
    // simulation, depends on the order of updates.
    std::sort(pending.begin(), pending.end());
    for (size_t i : pending) {
      // Still marked queued while it is brought in line, so the removals and
      // rebuilds it goes through do not queue it again.
      bringInLine(hot[i]);
      hot[i].queued = false;
    }
    pending.clear();
  }

  void bringInLine(Hot& h) {
    h.enabled = h.comp->enabled();
    PhysicsNode& n = *h.node;
    const GameObject& o = *n.owner;
    if (!h.enabled || !o.activeInHierarchy()) {
      if (n.inWorld) leave(n);
      return;
    }
    if (n.dirty || !n.object || o.lossyScale() != n.scale) {
      unbuild(n);
      build(n);
    }
    if (!n.inWorld) addToWorld(n);
    // Dynamic bodies wrote their pose back after the last step: that write
    // lists them as moved, but the key tells it is what Bullet has.
    if (const uint64_t key = poseKeyOf(o); key != n.poseKey) {
      const btTransform pose = shapePose(n);
      n.object->setWorldTransform(pose);
      // A dynamic body moved by code is teleported; a kinematic one keeps
      // its previous pose so Bullet gives it the velocity of the move.
      if (btRigidBody* r = n.rigid(); r && n.dynamic) {
        r->setInterpolationWorldTransform(pose);
        r->activate(true);
      }
      world->updateSingleAabb(n.object.get());
      n.poseKey = key;
    }
  }

  uint64_t poseKeyOf(const GameObject& o) const {
    uint64_t key = 0;
    for (const GameObject* at = &o; at; at = at->parent()) key = mix(key, at);
    return key;
  }

  // [SECTION] Step

  void step(double dt) {
    sync();
    refreshLists();
    for (PhysicsNode* n : dynamics) {
      Rigidbody* b = n->body;
      btRigidBody* r = n->rigid();
      if (!b || !r || !n->dynamic || !n->inWorld) continue;
      if (b->pendingForce_ != Vec3(0) || b->pendingImpulse_ != Vec3(0)) {
        // A sleeping body would drop what it is given.
        r->activate(true);
        r->applyCentralForce(bt(b->pendingForce_));
        r->applyCentralImpulse(bt(b->pendingImpulse_));
      }
      b->pendingForce_ = b->pendingImpulse_ = Vec3(0);
    }
    // One substep of exactly dt: Bullet's own fixed stepping would run its
    // clock apart from ours.
    world->stepSimulation(btScalar(dt), 0, btScalar(dt));
    for (PhysicsNode* n : dynamics) {
      btRigidBody* r = n->rigid();
      if (!r->isActive()) continue;
      GameObject& o = *n->owner;
      const btTransform& t = r->getWorldTransform();
      const Quat q = dc(t.getRotation());
      Vec3 p = dc(t.getOrigin());
      if (const Collider* c = n->collider) p -= q * (c->center() * glm::abs(o.lossyScale()));
      o.setPositionAndRotation(p, q);
      n->poseKey = poseKeyOf(o);
    }
  }

  // [SECTION] Contacts

  struct Contact {
    Ref<Collider> mover;
    Ref<Collider> other;
    float fraction;
    uint64_t id;
  };

  bool pairs(const PhysicsNode& mover, const PhysicsNode& other) const {
    if (&mover == &other || !other.collider || !other.inWorld) return false;
    if (other.moverOf && other.moverOf == mover.moverOf) return false;  // same body
    return mover.trigger() || other.trigger();
  }

  struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    const PhysicsWorldImpl* impl;
    const PhysicsNode* mover;
    std::vector<std::pair<uint64_t, float>>* hits;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      if (!ConvexResultCallback::needsCollision(proxy)) return false;
      auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      auto* n = static_cast<const PhysicsNode*>(o->getUserPointer());
      return n && impl->pairs(*mover, *n);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
      auto* n = static_cast<const PhysicsNode*>(r.m_hitCollisionObject->getUserPointer());
      hits->push_back({n->id, float(r.m_hitFraction)});
      // Keep the limit at 1: every collider on the path is wanted, not the first.
      return m_closestHitFraction;
    }
  };

  struct TouchCallback : btCollisionWorld::ContactResultCallback {
    const PhysicsWorldImpl* impl;
    const PhysicsNode* mover;
    std::vector<uint64_t>* ids;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      if (!ContactResultCallback::needsCollision(proxy)) return false;
      auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      auto* n = static_cast<const PhysicsNode*>(o->getUserPointer());
      return n && impl->pairs(*mover, *n);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
      if (cp.getDistance() > 0) return 0;
      const btCollisionObject* other = a->getCollisionObject() == mover->object.get()
                                           ? b->getCollisionObject()
                                           : a->getCollisionObject();
      ids->push_back(static_cast<const PhysicsNode*>(other->getUserPointer())->id);
      return 0;
    }
  };

  // New contacts of one mover since the last step, in the order its motion
  // reached them: (swept ∪ touching now) − touching before, by sweep fraction.
  void findContacts(PhysicsNode& n, std::vector<Contact>& out) {
    const int mask = n.trigger() ? kAllShapes : kTrigger;
    hits.clear();
    const btTransform to = n.object->getWorldTransform();
    auto* convex = dynamic_cast<btConvexShape*>(n.shape.get());
    const bool moved = !(n.sweptFrom.getOrigin() == to.getOrigin()) ||
                       !(n.sweptFrom.getRotation() == to.getRotation());
    if (convex && moved) {
      SweepCallback sweep;
      sweep.impl = this, sweep.mover = &n, sweep.hits = &hits;
      sweep.m_collisionFilterGroup = kQuery;
      sweep.m_collisionFilterMask = mask;
      world->convexSweepTest(convex, n.sweptFrom, to, sweep, 0);
    }
    now.clear();
    TouchCallback touch;
    touch.impl = this, touch.mover = &n, touch.ids = &now;
    touch.m_collisionFilterGroup = kQuery;
    touch.m_collisionFilterMask = mask;
    world->contactTest(n.object.get(), touch);
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end()), now.end());
    for (uint64_t id : now) hits.push_back({id, 1.0f});

    // Earliest fraction per collider, then drop those already touching.
    std::sort(hits.begin(), hits.end());
    size_t first = out.size();
    for (size_t i = 0; i < hits.size(); ++i) {
      if (i > 0 && hits[i].first == hits[i - 1].first) continue;
      if (std::binary_search(n.touching.begin(), n.touching.end(), hits[i].first)) continue;
      PhysicsNode* other = byId.at(hits[i].first);
      out.push_back({Ref<Collider>(n.collider), Ref<Collider>(other->collider), hits[i].second,
                     hits[i].first});
    }
    // The ids are distinct, so the order is total and a plain sort gives what
    // a stable one would, without its temporary buffer.
    std::sort(out.begin() + long(first), out.end(), [](const Contact& a, const Contact& b) {
      return a.fraction != b.fraction ? a.fraction < b.fraction : a.id < b.id;
    });
    // Copied, not swapped: each list keeps the room it has grown.
    n.touching.assign(now.begin(), now.end());
    n.sweptFrom = to;
  }

  // Still there to touch or be touched: a collider destroyed, disabled or
  // deactivated by an earlier delivery gets nothing more.
  static bool present(const Collider* c) {
    return c && c->alive() && c->node_ && c->enabled() && c->gameObject().activeInHierarchy();
  }

  std::vector<Ref<Component>> targets;

  void deliverTo(GameObject& o, Collider& mover, Collider& other) {
    targets.clear();
    for (auto& c : o.components())
      if (c->alive()) targets.emplace_back(c.get());
    for (auto& t : targets) {
      if (!present(&mover) || !present(&other)) return;
      if (Component* c = t.get()) c->onTriggerEnter(other);
    }
  }

  std::vector<Contact> contacts;
  std::vector<PhysicsNode*> movers;

  void deliverContacts() {
    contacts.clear();
    movers.clear();
    // Movers first collected: deliveries may add or remove nodes.
    refreshLists();
    movers = moving;
    for (PhysicsNode* n : movers) findContacts(*n, contacts);
    for (const Contact& c : contacts) {
      Collider* mover = c.mover.get();
      Collider* other = c.other.get();
      if (!present(mover) || !present(other)) continue;
      GameObject& mo = mover->gameObject();
      deliverTo(mo, *mover, *other);
      // The body's own object hears its child colliders' contacts too.
      const Rigidbody* b = mover->node_ ? mover->node_->moverOf : nullptr;
      if (b && present(mover) && present(other)) {
        for (GameObject* at = mo.parent(); at; at = at->parent())
          if (registeredBody(*at) == b) {
            deliverTo(*at, *mover, *other);
            break;
          }
      }
    }
  }

  // [SECTION] Queries

  struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to, LayerMask m)
        : ClosestRayResultCallback(from, to), layers(m) {}
    LayerMask layers;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
      auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      auto* n = static_cast<const PhysicsNode*>(o->getUserPointer());
      return n && n->collider && layers.contains(n->owner->layer());
    }
  };

  bool raycast(const Ray& ray, float maxDistance, LayerMask mask, RaycastHit* hit) {
    const float len = glm::length(ray.direction);
    if (!isFinite(ray.origin) || !std::isfinite(len) || len < 1e-12f || !(maxDistance > 0))
      return false;
    const float dist = std::min(maxDistance, kMaxRay);
    const Vec3 dir = ray.direction / len;
    sync();
    const btVector3 from = bt(ray.origin), to = bt(ray.origin + dir * dist);
    RayCallback cb(from, to, mask);
    cb.m_collisionFilterGroup = kQuery;
    cb.m_collisionFilterMask = kAllShapes;
    world->rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    auto* n = static_cast<const PhysicsNode*>(cb.m_collisionObject->getUserPointer());
    if (hit) {
      hit->collider = Ref<Collider>(n->collider);
      hit->object = Ref<GameObject>(n->owner);
      hit->point = dc(cb.m_hitPointWorld);
      hit->normal = dc(cb.m_hitNormalWorld);
      hit->distance = float(cb.m_closestHitFraction) * dist;
    }
    return true;
  }
};

// [SECTION] PhysicsWorld

PhysicsWorld::PhysicsWorld(Scene& scene) : impl_(std::make_unique<PhysicsWorldImpl>(scene)) {
  scene.trackTransformChanges();
}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::of(Scene& scene) {
  return scene.system<PhysicsWorld>();
}

bool PhysicsWorld::raycast(const Ray& ray, float maxDistance, LayerMask mask, RaycastHit* hit) {
  return impl_->raycast(ray, maxDistance, mask, hit);
}

bool PhysicsWorld::contains(const Collider& c) const {
  return c.node_ && c.node_->inWorld;
}

void PhysicsWorld::fixedStep(double dt) {
  impl_->step(dt);
}

void PhysicsWorld::deliverContacts() {
  impl_->deliverContacts();
}

void PhysicsWorld::frameEnd() {
  impl_->makeRoomForMoves();
}

void PhysicsWorld::componentRemoved(Component& c) {
  if (auto* col = engineCast<Collider>(&c)) {
    if (!col->node_) return;
    PhysicsNode* n = col->node_;
    col->node_ = nullptr;
    Rigidbody* body = n->body;
    if (body) body->node_ = nullptr;  // rebound below, to the next collider or none
    GameObject& o = *n->owner;
    impl_->eraseNode(*n);
    if (body) impl_->resolve(o, false);
  } else if (auto* b = engineCast<Rigidbody>(&c)) {
    if (!b->registered_) return;
    b->registered_ = false;
    PhysicsNode* n = b->node_;
    b->node_ = nullptr;
    if (n && !n->collider)
      impl_->eraseNode(*n);
    else if (n)
      n->body = nullptr;
    impl_->resolve(b->gameObject(), true);
  }
}

void PhysicsWorld::activeChanged(GameObject& o) {
  // Leaving is immediate (a deactivated trigger gets no more contacts);
  // coming back waits for the next sync, which also pushes the pose.
  if (o.activeInHierarchy()) {
    impl_->queueObject(o);
    return;
  }
  for (auto& c : o.components()) {
    PhysicsNode* n = nullptr;
    if (auto* col = engineCast<Collider>(c.get())) n = col->node_;
    if (auto* b = engineCast<Rigidbody>(c.get())) n = b->node_;
    if (n && n->inWorld) impl_->leave(*n);
  }
}

void PhysicsWorld::add(Collider& c) {
  if (c.node_) return;
  PhysicsNode& n = impl_->makeNode(c.gameObject());
  n.collider = &c;
  c.node_ = &n;
  impl_->resolve(c.gameObject(), false);
}

void PhysicsWorld::add(Rigidbody& b) {
  if (b.registered_) return;
  b.registered_ = true;
  impl_->resolve(b.gameObject(), true);
}

void PhysicsWorld::changed(Collider& c) {
  if (c.node_) {
    c.node_->dirty = true;
    impl_->unsettle(*c.node_);
  }
}

void PhysicsWorld::changed(Rigidbody& b) {
  if (b.registered_) impl_->rebuildSubtree(b.gameObject());
}

Vec3 PhysicsWorld::velocity(const Rigidbody& b) const {
  const PhysicsNode* n = b.node_;
  const btRigidBody* r = n ? n->rigid() : nullptr;
  return r ? dc(r->getLinearVelocity()) : b.velocity_;
}

}  // namespace dc
