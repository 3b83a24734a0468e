// The checked description of a level file, shared by the loader (which reads
// it from JSON) and the builder (which makes scene objects from it).
//
// A description is flat: every object of the file in scene order, instances
// already expanded in place with their overrides applied. Parents and
// references are indices into that list, so building a clone remaps every
// reference to the clone's own objects for free. Everything in it was checked
// when it was read: building never fails.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/base/math.h"
#include "platform/core/fields.h"
#include "platform/core/scene.h"

namespace dc {

// A reference to an object of the description, or to a component on it.
struct RefTarget {
  int object = -1;     // -1: the reference is empty
  int component = -1;  // index in that object's components (component references)
  bool empty() const { return object < 0; }
};

// One value per field kind; std::string serves String and Asset alike.
using FieldData = std::variant<int32_t, float, bool, std::string, Vec2, Vec3, Color, LayerMask,
                               std::vector<std::string>, std::vector<float>, RefTarget,
                               std::vector<RefTarget>, Template>;

struct FieldValue {
  size_t field = 0;  // index in the component type's fields
  FieldData data;
};

struct ComponentDesc {
  size_t type = 0;                 // index in the registry's types
  std::vector<FieldValue> values;  // only the fields the file wrote
};

struct ObjectDesc {
  std::string name;
  std::string tag = "Untagged";
  int layer = 0;
  bool active = true;
  int parent = -1;  // an earlier object, or -1 for a root
  Vec3 position{0};
  Quat rotation = kIdentity;
  Vec3 scale{1};
  std::vector<ComponentDesc> components;
  // For messages: the file that placed the object and how to find it there
  // (its id, or "<instance id>/<path>" for an object of an instance).
  std::string file;
  std::string label;
};

struct TemplateData {
  std::string path;  // relative to the assets folder; empty for a scene
  std::vector<ObjectDesc> objects;
};

// Where a run-time clone goes: its root at this world pose, under `parent`.
struct TemplatePlacement {
  Vec3 position{0};
  Quat rotation = kIdentity;
  GameObject* parent = nullptr;
};

}  // namespace dc
