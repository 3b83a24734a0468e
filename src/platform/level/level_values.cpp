// Reading one field value from level data, by the field's kind.
#include <cfloat>
#include <cmath>
#include <limits>

#include "platform/core/engine.h"
#include "platform/level/level_json.h"
#include "platform/level/level_loader.h"
#include "platform/storage/paths.h"

namespace dc::level {

namespace {

const char* kindName(FieldKind kind) {
  switch (kind) {
    case FieldKind::Int:
      return "an integer";
    case FieldKind::Float:
      return "a number";
    case FieldKind::Bool:
      return "true or false";
    case FieldKind::String:
      return "a string";
    case FieldKind::Vec2:
      return "[x, y]";
    case FieldKind::Vec3:
      return "[x, y, z]";
    case FieldKind::Color:
      return "[r, g, b] or [r, g, b, a]";
    case FieldKind::Layers:
      return "a list of layer numbers or {\"bits\": n}";
    case FieldKind::StringList:
      return "a list of strings";
    case FieldKind::FloatList:
      return "a list of numbers";
    case FieldKind::ObjectRef:
      return "an object reference or null";
    case FieldKind::ObjectRefList:
      return "a list of object references";
    case FieldKind::ComponentRef:
      return "a component reference or null";
    case FieldKind::TemplateRef:
      return "a template path or null";
    case FieldKind::Asset:
      return "an asset path";
  }
  return "?";
}

}  // namespace

std::string describe(const Json& v) {
  // Never dumps a whole list or object: a value nested thousands deep would
  // take the stack with it, and the message would drown the problem.
  if (v.is_string()) {
    std::string s = v.get<std::string>();
    if (s.size() > 40) s = s.substr(0, 40) + "...";
    return Json(s).dump(-1, ' ', false, Json::error_handler_t::replace);
  }
  if (v.is_array()) {
    bool flat = v.size() <= 4;
    for (const Json& e : v) flat = flat && (e.is_number() || e.is_boolean() || e.is_null());
    return flat ? v.dump() : "a list of " + std::to_string(v.size());
  }
  if (v.is_object()) return "an object";
  return v.dump();
}

namespace {

std::string expected(FieldKind kind, const Json& got) {
  return std::string("expected ") + kindName(kind) + ", got " + describe(got);
}

// A 32-bit float: any JSON number that is finite and fits.
bool readFloat(const Json& v, float& out, std::string& problem) {
  if (!v.is_number()) {
    problem = "expected a number, got " + describe(v);
    return false;
  }
  const double d = v.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > double(FLT_MAX)) {
    problem = "number out of range: " + v.dump();
    return false;
  }
  out = float(d);
  return true;
}

// A 32-bit integer: a float (even 5.0) is refused, so a value written as
// 2.5 never silently becomes 2.
bool readInt(const Json& v, int32_t& out, std::string& problem) {
  if (v.is_number_float()) {
    problem = "expected an integer, got " + v.dump();
    return false;
  }
  if (v.is_number_unsigned()) {
    if (v.get<uint64_t>() > uint64_t(std::numeric_limits<int32_t>::max())) {
      problem = "integer out of range: " + v.dump();
      return false;
    }
    out = int32_t(v.get<uint64_t>());
    return true;
  }
  if (v.is_number_integer()) {
    const int64_t i = v.get<int64_t>();
    if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max()) {
      problem = "integer out of range: " + v.dump();
      return false;
    }
    out = int32_t(i);
    return true;
  }
  problem = "expected an integer, got " + describe(v);
  return false;
}

bool readFloats(const Json& v, size_t minSize, size_t maxSize, FieldKind kind, float* out,
                std::string& problem) {
  if (!v.is_array() || v.size() < minSize || v.size() > maxSize) {
    problem = expected(kind, v);
    return false;
  }
  for (size_t i = 0; i < v.size(); ++i)
    if (!readFloat(v[i], out[i], problem)) return false;
  return true;
}

bool readLayers(const Json& v, LayerMask& out, std::string& problem) {
  LayerMask mask;
  if (v.is_object()) {
    if (v.size() != 1 || !v.contains("bits") || !v["bits"].is_number_unsigned() ||
        v["bits"].get<uint64_t>() > 0xffffffffull) {
      problem = expected(FieldKind::Layers, v);
      return false;
    }
    mask.bits = uint32_t(v["bits"].get<uint64_t>());
  } else if (v.is_array()) {
    for (const Json& e : v) {
      int32_t layer = 0;
      if (!readInt(e, layer, problem)) return false;
      if (layer < 0 || layer > 31) {
        problem = "layer " + std::to_string(layer) + " is not in 0..31";
        return false;
      }
      mask.bits |= 1u << layer;
    }
  } else {
    problem = expected(FieldKind::Layers, v);
    return false;
  }
  out = mask;
  return true;
}

// An object reference: "id", or {"id": ..., "path": ...} for an object
// below it (inside an instance). `component` receives a "component" key
// when the caller allows one.
bool readObjectTarget(const ValueScope& scope, const Json& v, int& object, std::string* component,
                      std::string& problem) {
  std::string id, path;
  if (v.is_string()) {
    id = v.get<std::string>();
  } else if (v.is_object()) {
    const std::string bad =
        component ? unknownKey(v, {"id", "path", "component"}) : unknownKey(v, {"id", "path"});
    if (!bad.empty()) {
      problem = "unknown key '" + bad + "' in a reference";
      return false;
    }
    if (!v.contains("id") || !v["id"].is_string()) {
      problem = "a reference needs an \"id\" string";
      return false;
    }
    id = v["id"].get<std::string>();
    if (v.contains("path")) {
      if (!v["path"].is_string()) {
        problem = "a reference's \"path\" must be a string";
        return false;
      }
      path = v["path"].get<std::string>();
    }
    if (component && v.contains("component")) {
      if (!v["component"].is_string()) {
        problem = "a reference's \"component\" must be a type name";
        return false;
      }
      *component = v["component"].get<std::string>();
    }
  } else {
    problem = "expected a reference, got " + describe(v);
    return false;
  }
  const int base = scope.objectById(id);
  if (base < 0) {
    problem = "reference to unknown object '" + id + "'";
    return false;
  }
  object = findPath(scope.objects, base, path);
  if (object < 0) {
    problem = "no object at path '" + path + "' in '" + id + "'";
    return false;
  }
  return true;
}

bool readObjectRef(const ValueScope& scope, const Json& v, RefTarget& out, std::string& problem) {
  if (v.is_null()) {
    out = RefTarget{};
    return true;
  }
  RefTarget r;
  if (!readObjectTarget(scope, v, r.object, nullptr, problem)) return false;
  out = r;
  return true;
}

bool fits(ValueScope& scope, size_t ownerType, size_t fieldIndex, size_t targetType) {
  const auto key = std::make_tuple(ownerType, fieldIndex, targetType);
  auto it = scope.fits.find(key);
  if (it != scope.fits.end()) return it->second;
  // The field knows its target only as a cast: try it on throw-away instances.
  const auto& types = scope.engine.components().types();
  auto owner = types[ownerType].make();
  auto target = types[targetType].make();
  const bool ok = types[ownerType].fields[fieldIndex].assignComponent(*owner, target.get());
  scope.fits.emplace(key, ok);
  return ok;
}

bool readComponentRef(ValueScope& scope, size_t ownerType, size_t fieldIndex, const Json& v,
                      RefTarget& out, std::string& problem) {
  if (v.is_null()) {
    out = RefTarget{};
    return true;
  }
  const auto& types = scope.engine.components().types();
  const FieldInfo& f = types[ownerType].fields[fieldIndex];
  const ComponentType* wanted = scope.engine.components().find(f.targetType);
  const std::string wantedName =
      wanted ? "'" + wanted->name + "'" : std::string("of the field's type");
  std::string typeName;
  RefTarget r;
  if (!readObjectTarget(scope, v, r.object, &typeName, problem)) return false;
  const ObjectDesc& target = scope.objects[size_t(r.object)];
  for (size_t j = 0; j < target.components.size() && r.component < 0; ++j) {
    const size_t t = target.components[j].type;
    if (!typeName.empty() && types[t].name != typeName) continue;
    if (!typeName.empty() && !fits(scope, ownerType, fieldIndex, t)) {
      problem = "component '" + typeName + "' is not " + wantedName;
      return false;
    }
    if (fits(scope, ownerType, fieldIndex, t)) r.component = int(j);
  }
  if (r.component < 0) {
    problem = "object '" + target.label + "' has no component " +
              (typeName.empty() ? wantedName : "'" + typeName + "'");
    return false;
  }
  out = r;
  return true;
}

}  // namespace

bool isEmptyReference(const FieldData& data) {
  if (const auto* r = std::get_if<RefTarget>(&data)) return r->empty();
  if (const auto* t = std::get_if<Template>(&data)) return !*t;
  return false;
}

bool readFieldValue(ValueScope& scope, size_t ownerType, size_t fieldIndex, const Json& v,
                    FieldData& out, std::string& problem) {
  const FieldInfo& f = scope.engine.components().types()[ownerType].fields[fieldIndex];
  switch (f.kind) {
    case FieldKind::Int: {
      int32_t i = 0;
      if (!readInt(v, i, problem)) return false;
      out = i;
      return true;
    }
    case FieldKind::Float: {
      float x = 0;
      if (!readFloat(v, x, problem)) return false;
      out = x;
      return true;
    }
    case FieldKind::Bool:
      if (!v.is_boolean()) break;
      out = v.get<bool>();
      return true;
    case FieldKind::String:
      if (!v.is_string()) break;
      out = v.get<std::string>();
      return true;
    case FieldKind::Asset: {
      if (!v.is_string()) break;
      const std::string path = v.get<std::string>();
      // An empty path is an asset left unset, as a written-back default is.
      if (!path.empty() && !resolveAsset(scope.engine.config().assetsDir, path, &problem))
        return false;
      out = path;
      return true;
    }
    case FieldKind::Vec2: {
      Vec2 p{0};
      if (!readFloats(v, 2, 2, f.kind, &p.x, problem)) return false;
      out = p;
      return true;
    }
    case FieldKind::Vec3: {
      Vec3 p{0};
      if (!readFloats(v, 3, 3, f.kind, &p.x, problem)) return false;
      out = p;
      return true;
    }
    case FieldKind::Color: {
      Color c;
      if (!readFloats(v, 3, 4, f.kind, &c.r, problem)) return false;
      out = c;
      return true;
    }
    case FieldKind::Layers: {
      LayerMask m;
      if (!readLayers(v, m, problem)) return false;
      out = m;
      return true;
    }
    case FieldKind::StringList: {
      if (!v.is_array()) break;
      std::vector<std::string> list;
      for (const Json& e : v) {
        if (!e.is_string()) {
          problem = expected(f.kind, v);
          return false;
        }
        list.push_back(e.get<std::string>());
      }
      out = std::move(list);
      return true;
    }
    case FieldKind::FloatList: {
      if (!v.is_array()) break;
      std::vector<float> list(v.size());
      for (size_t i = 0; i < v.size(); ++i)
        if (!readFloat(v[i], list[i], problem)) return false;
      out = std::move(list);
      return true;
    }
    case FieldKind::ObjectRef: {
      RefTarget r;
      if (!readObjectRef(scope, v, r, problem)) return false;
      out = r;
      return true;
    }
    case FieldKind::ObjectRefList: {
      if (!v.is_array()) break;
      std::vector<RefTarget> list(v.size());
      for (size_t i = 0; i < v.size(); ++i)
        if (!readObjectRef(scope, v[i], list[i], problem)) return false;
      out = std::move(list);
      return true;
    }
    case FieldKind::ComponentRef: {
      RefTarget r;
      if (!readComponentRef(scope, ownerType, fieldIndex, v, r, problem)) return false;
      out = r;
      return true;
    }
    case FieldKind::TemplateRef: {
      if (v.is_null()) {
        out = Template();
        return true;
      }
      if (!v.is_string()) break;
      std::string inner;
      Template t = scope.engine.templates().get(v.get<std::string>(), &inner);
      if (!t) {
        problem = inner;
        return false;
      }
      out = std::move(t);
      return true;
    }
  }
  problem = expected(f.kind, v);
  return false;
}

}  // namespace dc::level
