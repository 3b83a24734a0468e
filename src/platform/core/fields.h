// Field declarations: how level files reach a component's members.
//
// Each component class declares its editor fields once:
//
//   static void declareFields(FieldList<TapController>& f) {
//     f.add("turns", &TapController::turns);
//     f.add("hologramTrail", &TapController::hologramTrail);            // required
//     f.add("tempIndicator", &TapController::tempIndicator, kOptional); // may stay empty
//   }
//
// The same declaration reads level files, checks them (`dashcut check`) and
// writes them back, so the file format cannot drift from the code.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/base/math.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace dc {

class GameObject;
class Template;

// A set of the 32 physics layers.
struct LayerMask {
  uint32_t bits = 0;
  bool contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
  bool operator==(const LayerMask&) const = default;
};

enum class FieldKind {
  Int,            // int32_t
  Float,          // float
  Bool,           // bool
  String,         // std::string
  Vec2,           // Vec2, written [x, y]
  Vec3,           // Vec3, written [x, y, z]
  Color,          // Color, written [r, g, b] or [r, g, b, a]
  Layers,         // LayerMask, written as a list of layer numbers or {"bits": n}
  StringList,     // std::vector<std::string>
  FloatList,      // std::vector<float>
  ObjectRef,      // Ref<GameObject>
  ObjectRefList,  // std::vector<Ref<GameObject>>
  ComponentRef,   // Ref<T> for a component type T
  TemplateRef,    // Template, written as a template file path
  Asset,          // std::string holding a path inside the assets folder
};

inline constexpr bool kOptional = true;

struct FieldInfo {
  std::string name;
  FieldKind kind = FieldKind::Int;
  bool optional = false;  // a reference that may stay empty
  // Address of the member inside a component of the declaring type.
  std::function<void*(Component&)> address;
  // ComponentRef only: the target type's check and assignment.
  std::type_index targetType = typeid(void);
  std::function<bool(Component& self, Component* target)> assignComponent;
  std::function<Component*(Component& self)> readComponent;
};

struct OperationInfo {
  std::string name;
  std::function<void(Component&)> call;
};

// Marks a std::string member as an asset path (checked to stay inside assets/).
struct AssetPath {
  std::string value;
};

template <class C>
class FieldList {
 public:
  FieldList(std::vector<FieldInfo>& out, std::vector<OperationInfo>& operations)
      : out_(out), operations_(operations) {}

  void add(const char* name, int32_t C::*m) { plain(name, FieldKind::Int, m); }
  void add(const char* name, float C::*m) { plain(name, FieldKind::Float, m); }
  void add(const char* name, bool C::*m) { plain(name, FieldKind::Bool, m); }
  void add(const char* name, std::string C::*m) { plain(name, FieldKind::String, m); }
  void add(const char* name, AssetPath C::*m) { plain(name, FieldKind::Asset, m); }
  void add(const char* name, Vec2 C::*m) { plain(name, FieldKind::Vec2, m); }
  void add(const char* name, Vec3 C::*m) { plain(name, FieldKind::Vec3, m); }
  void add(const char* name, Color C::*m) { plain(name, FieldKind::Color, m); }
  void add(const char* name, LayerMask C::*m) { plain(name, FieldKind::Layers, m); }
  void add(const char* name, std::vector<std::string> C::*m) {
    plain(name, FieldKind::StringList, m);
  }
  void add(const char* name, std::vector<float> C::*m) { plain(name, FieldKind::FloatList, m); }
  void add(const char* name, Ref<GameObject> C::*m, bool optional = false) {
    plain(name, FieldKind::ObjectRef, m, optional);
  }
  void add(const char* name, std::vector<Ref<GameObject>> C::*m) {
    plain(name, FieldKind::ObjectRefList, m, true);
  }
  void add(const char* name, Template C::*m, bool optional = false) {
    plain(name, FieldKind::TemplateRef, m, optional);
  }
  // An operation that level data may bind by name (a HUD button's press).
  void operation(const char* name, void (C::*op)()) {
    operations_.push_back({name, [op](Component& self) { (static_cast<C&>(self).*op)(); }});
  }

  template <class T>
  void add(const char* name, Ref<T> C::*m, bool optional = false) {
    FieldInfo f = makeField(name, FieldKind::ComponentRef, optional, addressOf(m));
    f.targetType = typeid(T);
    f.assignComponent = [m](Component& self, Component* target) {
      T* t = target ? dynamic_cast<T*>(target) : nullptr;
      if (target && !t) return false;
      static_cast<C&>(self).*m = Ref<T>(t);
      return true;
    };
    f.readComponent = [m](Component& self) -> Component* {
      return (static_cast<C&>(self).*m).get();
    };
    out_.push_back(std::move(f));
  }

 private:
  static FieldInfo makeField(const char* name, FieldKind kind, bool optional,
                             std::function<void*(Component&)> address) {
    FieldInfo f;
    f.name = name;
    f.kind = kind;
    f.optional = optional;
    f.address = std::move(address);
    return f;
  }
  template <class M>
  static std::function<void*(Component&)> addressOf(M C::*m) {
    return [m](Component& self) -> void* { return &(static_cast<C&>(self).*m); };
  }
  template <class M>
  void plain(const char* name, FieldKind kind, M C::*m, bool optional = false) {
    out_.push_back(makeField(name, kind, optional, addressOf(m)));
  }
  std::vector<FieldInfo>& out_;
  std::vector<OperationInfo>& operations_;
};

// What the level loader knows of one component class.
struct ComponentType {
  std::string name;
  // The engine service that runs it (the physics world for a collider); empty
  // for a component that works on its own. A level placing it in an engine
  // without that service is refused: it would load and quietly do nothing.
  std::string service;
  std::type_index type = typeid(void);
  std::function<std::shared_ptr<Component>()> make;
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;
  // Checks values the field kinds cannot (an ease name, a range); returns the
  // problem, or an empty string. Runs at load, after the fields are set.
  std::function<std::string(Component&)> validate;
  const FieldInfo* field(std::string_view fieldName) const {
    for (auto& f : fields)
      if (f.name == fieldName) return &f;
    return nullptr;
  }
  const OperationInfo* operation(std::string_view opName) const {
    for (auto& o : operations)
      if (o.name == opName) return &o;
    return nullptr;
  }
};

// The component classes that level files may name. Filled once at start-up by
// the platform and the game; read-only afterwards. A class may also have
// `std::string validateFields()` for checks beyond the field types.
class ComponentRegistry {
 public:
  template <class C>
  void add(std::string name, std::string service = {}) {
    ComponentType t;
    t.name = std::move(name);
    t.service = std::move(service);
    t.type = typeid(C);
    t.make = [] {
      auto c = std::make_shared<C>();
      c->stepsEachFrame_ = Component::hasOwnUpdate<C>();
      return c;
    };
    FieldList<C> list(t.fields, t.operations);
    C::declareFields(list);
    if constexpr (requires(C & c) { c.validateFields(); })
      t.validate = [](Component& c) { return static_cast<C&>(c).validateFields(); };
    types_.push_back(std::move(t));
  }
  const ComponentType* find(std::string_view name) const {
    for (auto& t : types_)
      if (t.name == name) return &t;
    return nullptr;
  }
  const ComponentType* find(std::type_index type) const {
    for (auto& t : types_)
      if (t.type == type) return &t;
    return nullptr;
  }
  const std::vector<ComponentType>& types() const { return types_; }

 private:
  std::vector<ComponentType> types_;
};

}  // namespace dc
