// Writing a component's fields back as level data (editor tools, tests).
#include <cstdio>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/scene.h"
#include "platform/level/level_loader.h"

namespace dc {

namespace {

// Declared order matters to people reading the file: keep insertion order.
using Out = nlohmann::ordered_json;

// The shortest decimal that reads back as the same float, so 0.3f is
// written 0.3 and not 0.30000001192092896.
Out number(float x) {
  char text[32];
  for (int digits = 6; digits <= 9; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, double(x));
    if (std::strtof(text, nullptr) == x) break;
  }
  return Out(std::strtod(text, nullptr));
}

Out floats(const float* x, size_t n) {
  Out list = Out::array();
  for (size_t i = 0; i < n; ++i) list.push_back(number(x[i]));
  return list;
}

// "enemy1/Body/Sword" (an object inside an instance) is written as
// {"id": "enemy1", "path": "Body/Sword"}.
Out objectRef(const GameObject* o, const LevelLoader::ObjectIds& ids) {
  if (!o || !ids) return nullptr;
  const std::string id = ids(*o);
  if (id.empty()) return nullptr;
  const size_t slash = id.find('/');
  if (slash == std::string::npos) return id;
  Out r = Out::object();
  r["id"] = id.substr(0, slash);
  r["path"] = id.substr(slash + 1);
  return r;
}

Out componentRef(const ComponentRegistry& registry, const ComponentType& owner, const FieldInfo& f,
                 Component* target, const LevelLoader::ObjectIds& ids) {
  if (!target || !target->alive()) return nullptr;
  Out r = objectRef(&target->gameObject(), ids);
  if (r.is_null()) return r;
  // Without a type the reader takes the first component that fits the
  // field; name the type when the target is not that one.
  auto scratch = owner.make();
  Component* first = nullptr;
  for (auto& c : target->gameObject().components())
    if (!first && c->alive() && f.assignComponent(*scratch, c.get())) first = c.get();
  if (first == target) return r;
  const ComponentType* type = registry.find(typeid(*target));
  if (!type) return nullptr;
  if (r.is_string()) {
    const std::string id = r.get<std::string>();
    r = Out::object();
    r["id"] = id;
  }
  r["component"] = type->name;
  return r;
}

}  // namespace

std::string LevelLoader::writeComponentFields(const ComponentRegistry& registry,
                                              const Component& component, const ObjectIds& ids) {
  const ComponentType* type = registry.find(typeid(component));
  if (!type) return {};
  // Field addresses are reached through a non-const component; nothing is
  // written through them here.
  Component& c = const_cast<Component&>(component);
  Out out = Out::object();
  for (const FieldInfo& f : type->fields) {
    void* at = f.address(c);
    Out& v = out[f.name];
    switch (f.kind) {
      case FieldKind::Int:
        v = *static_cast<int32_t*>(at);
        break;
      case FieldKind::Float:
        v = number(*static_cast<float*>(at));
        break;
      case FieldKind::Bool:
        v = *static_cast<bool*>(at);
        break;
      case FieldKind::String:
        v = *static_cast<std::string*>(at);
        break;
      case FieldKind::Asset:
        v = static_cast<AssetPath*>(at)->value;
        break;
      case FieldKind::Vec2:
        v = floats(&static_cast<Vec2*>(at)->x, 2);
        break;
      case FieldKind::Vec3:
        v = floats(&static_cast<Vec3*>(at)->x, 3);
        break;
      case FieldKind::Color:
        v = floats(&static_cast<Color*>(at)->r, 4);
        break;
      case FieldKind::Layers: {
        const uint32_t bits = static_cast<LayerMask*>(at)->bits;
        v = Out::array();
        for (int layer = 0; layer < 32; ++layer)
          if ((bits >> layer) & 1u) v.push_back(layer);
        break;
      }
      case FieldKind::StringList:
        v = *static_cast<std::vector<std::string>*>(at);
        break;
      case FieldKind::FloatList: {
        const auto& list = *static_cast<std::vector<float>*>(at);
        v = floats(list.data(), list.size());
        break;
      }
      case FieldKind::ObjectRef:
        v = objectRef(static_cast<Ref<GameObject>*>(at)->get(), ids);
        break;
      case FieldKind::ObjectRefList:
        v = Out::array();
        for (const Ref<GameObject>& r : *static_cast<std::vector<Ref<GameObject>>*>(at))
          v.push_back(objectRef(r.get(), ids));
        break;
      case FieldKind::ComponentRef:
        v = componentRef(registry, *type, f, f.readComponent(c), ids);
        break;
      case FieldKind::TemplateRef: {
        const Template& t = *static_cast<Template*>(at);
        v = t ? Out(t.path()) : Out(nullptr);
        break;
      }
    }
  }
  // Strings set by code may hold bytes that are not UTF-8: replace them
  // rather than fail.
  return out.dump(-1, ' ', false, Out::error_handler_t::replace);
}

}  // namespace dc
