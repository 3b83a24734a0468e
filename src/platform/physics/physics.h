// Physics: colliders, rigid bodies, ray casts and trigger contacts.
//
// [SECTION] Ray and hits — what a ray cast takes and gives
// [SECTION] Colliders    — box, sphere and capsule shapes, solid or trigger
// [SECTION] Rigidbody    — dynamic or kinematic bodies, forces and impulses
// [SECTION] PhysicsWorld — the per-scene world: stepping, queries, contacts
//
// Each collider lives on the layer of its object (0..31). A collider whose
// object (or an ancestor) carries a Rigidbody is a *mover*: it reports the
// trigger contacts it begins. Contacts need a trigger on at least one side;
// they are delivered to the components of the mover's object (and of the
// Rigidbody's object when that is an ancestor) by `onTriggerEnter(other)`.
//
// Movers are swept: a contact is found along the whole path moved since the
// previous step, so a dash of 10 units in one step touches everything on its
// line, in the order the motion reaches it. Each step's contacts are delivered
// right after that step, one at a time; each delivery sees what the ones before
// did, and a collider destroyed or deactivated in a delivery is gone at once.
//
// Transforms written by code (tweens, direct writes, agents) are pushed to the
// world before each step and before each query; dynamic bodies write theirs
// back after the step. The world is made new with each scene, so two runs of
// the same scene give the same positions to the bit.
#pragma once

#include <memory>
#include <string>

#include "platform/base/math.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/ref.h"
#include "platform/core/scene_system.h"

namespace dc {

class PhysicsWorld;
class Rigidbody;
class Scene;
struct PhysicsNode;  // the world's record of one collider or body

// [SECTION] Ray and hits

struct Ray {
  Vec3 origin{0};
  Vec3 direction{0, 0, 1};  // unit length
  Vec3 at(float distance) const { return origin + direction * distance; }
};

struct RaycastHit {
  Ref<Collider> collider;
  Ref<GameObject> object;  // the collider's object
  Vec3 point{0};           // world point on the collider's surface
  Vec3 normal{0};
  float distance = 0;  // from the ray's origin
};

// [SECTION] Colliders

enum class ShapeKind { Box, Sphere, Capsule };

// A collider's shape in its object's space: `center` offsets it from the
// object's origin and the object's scale scales it (a sphere takes the largest
// axis, a capsule its largest cross axis for the radius). Level files set the
// fields before the collider registers; code changes them through the setters,
// so the world knows to rebuild the shape.
class Collider : public Component {
 public:
  static constexpr EngineBase kEngineBase = EngineBase::Collider;
  Collider() : Component(kEngineBase) {}

  bool isTrigger() const { return isTrigger_; }
  void setTrigger(bool trigger);
  Vec3 center() const { return center_; }

  virtual ShapeKind kind() const = 0;
  // The shape's triangles in world space, outward-facing (navigation bakes
  // walkable ground from them). Curved shapes are approximated.
  virtual void appendWorldTriangles(std::vector<Vec3>& out) const = 0;

  // In the physics world as of the last step or query: awake, enabled, on
  // an active object, in a scene that has a world.
  bool inWorld() const;

  void awake() override;

 protected:
  void shapeChanged();
  // The collider's world pose (object pose with `center` applied) and the
  // object's absolute scale.
  Mat4 shapeToWorld() const;

  bool isTrigger_ = false;
  Vec3 center_{0};

 private:
  friend class PhysicsWorld;
  friend struct PhysicsWorldImpl;
  PhysicsNode* node_ = nullptr;  // owned by the world; cleared when it goes
};

class BoxCollider : public Collider {
 public:
  static void declareFields(FieldList<BoxCollider>& f);
  std::string validateFields();

  Vec3 size() const { return size_; }
  void setSize(Vec3 size);
  ShapeKind kind() const override { return ShapeKind::Box; }
  void appendWorldTriangles(std::vector<Vec3>& out) const override;

 private:
  Vec3 size_{1};
};

class SphereCollider : public Collider {
 public:
  static void declareFields(FieldList<SphereCollider>& f);
  std::string validateFields();

  float radius() const { return radius_; }
  void setRadius(float radius);
  ShapeKind kind() const override { return ShapeKind::Sphere; }
  void appendWorldTriangles(std::vector<Vec3>& out) const override;

 private:
  float radius_ = 0.5f;
};

// Height is the full length, caps included; `direction` 0, 1, 2 is the axis
// (x, y, z) it stands along.
class CapsuleCollider : public Collider {
 public:
  static void declareFields(FieldList<CapsuleCollider>& f);
  std::string validateFields();

  float radius() const { return radius_; }
  float height() const { return height_; }
  int direction() const { return direction_; }
  ShapeKind kind() const override { return ShapeKind::Capsule; }
  void appendWorldTriangles(std::vector<Vec3>& out) const override;

 private:
  float radius_ = 0.5f;
  float height_ = 2;
  int direction_ = 1;
};

// [SECTION] Rigidbody

enum class ForceMode {
  Force,    // continuous: velocity changes by force × step ÷ mass at the next step
  Impulse,  // velocity changes by impulse ÷ mass at the next step
};

// Makes the first collider on its object a body. Dynamic bodies move under
// gravity, forces and collisions and write their pose back to the object;
// kinematic ones follow their object and push dynamic bodies aside. Either
// way the colliders on and under the object become movers.
class Rigidbody : public Component {
 public:
  static constexpr EngineBase kEngineBase = EngineBase::Rigidbody;
  Rigidbody() : Component(kEngineBase) {}

  static void declareFields(FieldList<Rigidbody>& f);
  std::string validateFields();

  float mass() const { return mass_; }
  void setMass(float mass);
  bool useGravity() const { return useGravity_; }
  void setUseGravity(bool on);
  bool isKinematic() const { return isKinematic_; }
  void setKinematic(bool on);

  // Forces add up until the next step, which applies and clears them.
  void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
  Vec3 velocity() const;

  void awake() override;

 private:
  friend class PhysicsWorld;
  friend struct PhysicsWorldImpl;
  void changed();

  float mass_ = 1;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  Vec3 pendingForce_{0};
  Vec3 pendingImpulse_{0};
  Vec3 velocity_{0};         // kept while the body is out of the world
  bool registered_ = false;  // known to the world, with or without a node
  PhysicsNode* node_ = nullptr;
};

// [SECTION] PhysicsWorld

struct PhysicsWorldImpl;

class PhysicsWorld : public SceneSystem {
 public:
  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld() override;

  // The scene's world, or null when physics is not installed.
  static PhysicsWorld* of(Scene& scene);

  // The first collider on a layer of `mask` that the ray meets within
  // `maxDistance`, triggers included. A ray that starts inside a collider
  // does not hit that collider. False (and `hit` untouched) when none.
  bool raycast(const Ray& ray, float maxDistance, LayerMask mask, RaycastHit* hit);

  // Whether the collider is in the world now (Collider::inWorld asks).
  bool contains(const Collider& c) const;

  // --- SceneSystem
  void fixedStep(double dt) override;
  void deliverContacts() override;
  void frameEnd() override;
  void componentRemoved(Component& c) override;
  void activeChanged(GameObject& o) override;

  // --- for Collider and Rigidbody
  void add(Collider& c);
  void add(Rigidbody& b);
  void changed(Collider& c);
  void changed(Rigidbody& b);
  Vec3 velocity(const Rigidbody& b) const;

 private:
  std::unique_ptr<PhysicsWorldImpl> impl_;
};

}  // namespace dc
