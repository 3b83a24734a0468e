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

// Each phrase is written to follow "expected " in `expected`, so it shows the shape the file must
// hold and not the name of the C++ type. A new FieldKind needs a phrase here and a case in
// `readFieldValue`; without a phrase its messages read "expected ?".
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

// Short text for a found value, to go after "got " in a message. Its length stays bounded for
// strings, lists and objects; numbers, booleans and null are printed as they are.
std::string describe(const Json& v) {
  // Never dumps a whole list or object: a value nested thousands deep would
  // take the stack with it, and the message would drown the problem.
  if (v.is_string()) {
    std::string s = v.get<std::string>();
    // The cut counts bytes, so it can split a multi-byte UTF-8 character.
    if (s.size() > 40) s = s.substr(0, 40) + "...";
    // Dumping through Json adds the quotes and escapes. The `replace` handler turns a broken UTF-8
    // sequence, such as one split by the cut above, into a replacement character, where the
    // default handler would throw.
    return Json(s).dump(-1, ' ', false, Json::error_handler_t::replace);
  }
  if (v.is_array()) {
    // A list is printed in full only when it has at most four elements and each is a number, a
    // boolean or null: [1, 2] gives "[1,2]", while five numbers give "a list of 5" and ["a", 2]
    // gives "a list of 2".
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
  // The range is tested while the value is still a double, because converting a double beyond
  // float's range is undefined. 1e39 is refused here; a tiny value such as 1e-60 passes and
  // becomes 0.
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
  // Unsigned values must be tested before `is_number_integer`, which is true for them too. Read as
  // int64_t, a value above that type's maximum would wrap negative and could slip past the range
  // check.
  if (v.is_number_unsigned()) {
    if (v.get<uint64_t>() > uint64_t(std::numeric_limits<int32_t>::max())) {
      problem = "integer out of range: " + v.dump();
      return false;
    }
    out = int32_t(v.get<uint64_t>());
    return true;
  }
  // Parsed negative numbers arrive here. -2147483648 is accepted and -2147483649 is refused.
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

// Reads a list of minSize to maxSize numbers into consecutive floats at `out`, which must have
// room for maxSize of them. Elements are written as they are read, so a failure at the third
// leaves the first two changed; callers pass a local and copy it only on success. Floats past the
// end of a shorter list keep their earlier value.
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

// Accepts either a list of layer numbers or the raw mask: [0, 3] sets bits 0 and 3, the same bits
// as {"bits": 9}. Repeating a layer in the list changes nothing.
bool readLayers(const Json& v, LayerMask& out, std::string& problem) {
  LayerMask mask;
  if (v.is_object()) {
    // The size test refuses any key beside "bits". `contains` has to come before the lookups,
    // since indexing a const Json object with a missing key is undefined. Negative and fractional
    // numbers fail the unsigned test.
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
      // Checked before the shift below, because shifting a 32-bit value by a negative count or by
      // 32 and more is undefined.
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
    // With no `component` to fill, a "component" key counts as unknown, so a plain object
    // reference that names one is refused and not quietly accepted.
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
  // Both forms meet here. The id is looked up first, and `path`, empty for the string form, is
  // then followed from that object. `object` can be left negative on failure, so callers pass a
  // local target.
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

// Null is a valid value and gives an empty target. Whether the field may stay empty is not decided
// here; `isEmptyReference` lets a caller find out afterwards.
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

// Tells whether a component of `targetType` can be assigned to the given field of `ownerType`. All
// three are indices, and the answer is kept in `scope.fits` under them, so the two instances are
// made once per combination however many references ask.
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

// Resolves a reference to an object and to the index of one component on it. Without a "component"
// key the first component that fits the field wins, in the object's component order: if the first
// does not fit and the second does, `r.component` becomes 1. With the key, only components of that
// type name are considered.
bool readComponentRef(ValueScope& scope, size_t ownerType, size_t fieldIndex, const Json& v,
                      RefTarget& out, std::string& problem) {
  if (v.is_null()) {
    out = RefTarget{};
    return true;
  }
  const auto& types = scope.engine.components().types();
  const FieldInfo& f = types[ownerType].fields[fieldIndex];
  // The lookup serves only the wording of messages; what fits is decided by `fits`. A target type
  // the registry does not find gets the general phrase.
  const ComponentType* wanted = scope.engine.components().find(f.targetType);
  const std::string wantedName =
      wanted ? "'" + wanted->name + "'" : std::string("of the field's type");
  std::string typeName;
  RefTarget r;
  if (!readObjectTarget(scope, v, r.object, &typeName, problem)) return false;
  const ObjectDesc& target = scope.objects[size_t(r.object)];
  // A negative `r.component` means nothing has been found yet, so the loop ends at the first
  // match.
  for (size_t j = 0; j < target.components.size() && r.component < 0; ++j) {
    const size_t t = target.components[j].type;
    if (!typeName.empty() && types[t].name != typeName) continue;
    // A component of the named type that does not fit ends the search at once: any other of the
    // same type would fail too, and this message says more than "has no component".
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

// One value in the file and the field it is read for.
struct FieldValue {
  // Holds references only, so it must not outlive the `readFieldValue` call that fills it. `scope`
  // stays modifiable through a const FieldValue, which `readComponentRef` needs to store its
  // `fits` results.
  ValueScope& scope;
  size_t ownerType;
  size_t fieldIndex;
  FieldKind kind;
  const Json& v;
};

// Each reader below assigns `out` only once the whole value has read.

bool wrongKind(const FieldValue& in, std::string& problem) {
  // Always returns false, so a reader can set the message and refuse in one statement.
  problem = expected(in.kind, in.v);
  return false;
}

bool readIntField(const FieldValue& in, FieldData& out, std::string& problem) {
  int32_t i = 0;
  if (!readInt(in.v, i, problem)) return false;
  out = i;
  return true;
}

bool readFloatField(const FieldValue& in, FieldData& out, std::string& problem) {
  float x = 0;
  if (!readFloat(in.v, x, problem)) return false;
  out = x;
  return true;
}

bool readBoolField(const FieldValue& in, FieldData& out, std::string& problem) {
  if (!in.v.is_boolean()) return wrongKind(in, problem);
  out = in.v.get<bool>();
  return true;
}

bool readStringField(const FieldValue& in, FieldData& out, std::string& problem) {
  if (!in.v.is_string()) return wrongKind(in, problem);
  out = in.v.get<std::string>();
  return true;
}

// `resolveAsset` is used only as a check here: the field keeps the path as the file wrote it, not
// a resolved one.
bool readAssetField(const FieldValue& in, FieldData& out, std::string& problem) {
  if (!in.v.is_string()) return wrongKind(in, problem);
  const std::string path = in.v.get<std::string>();
  // An empty path is an asset left unset, as a written-back default is.
  if (!path.empty() && !resolveAsset(in.scope.engine.config().assetsDir, path, &problem))
    return false;
  out = path;
  return true;
}

bool readVec2Field(const FieldValue& in, FieldData& out, std::string& problem) {
  Vec2 p{0};
  // The numbers are written through `&p.x`, so x and y must stay adjacent floats in that order.
  // The Vec3 and Color readers depend on the same layout.
  if (!readFloats(in.v, 2, 2, in.kind, &p.x, problem)) return false;
  out = p;
  return true;
}

bool readVec3Field(const FieldValue& in, FieldData& out, std::string& problem) {
  Vec3 p{0};
  if (!readFloats(in.v, 3, 3, in.kind, &p.x, problem)) return false;
  out = p;
  return true;
}

// Three numbers leave the colour opaque.
bool readColorField(const FieldValue& in, FieldData& out, std::string& problem) {
  Color c;
  // With three numbers `readFloats` never touches the fourth float, so alpha keeps the value
  // Color's default gave it.
  if (!readFloats(in.v, 3, 4, in.kind, &c.r, problem)) return false;
  out = c;
  return true;
}

bool readLayersField(const FieldValue& in, FieldData& out, std::string& problem) {
  LayerMask m;
  if (!readLayers(in.v, m, problem)) return false;
  out = m;
  return true;
}

// One element that is not a string refuses the whole list, and the message describes the list, not
// the element.
bool readStringListField(const FieldValue& in, FieldData& out, std::string& problem) {
  if (!in.v.is_array()) return wrongKind(in, problem);
  std::vector<std::string> list;
  for (const Json& e : in.v) {
    if (!e.is_string()) return wrongKind(in, problem);
    list.push_back(e.get<std::string>());
  }
  out = std::move(list);
  return true;
}

// Here a bad element is described by itself: [1, "x"] gives "expected a number, got "x"".
bool readFloatListField(const FieldValue& in, FieldData& out, std::string& problem) {
  if (!in.v.is_array()) return wrongKind(in, problem);
  std::vector<float> list(in.v.size());
  for (size_t i = 0; i < in.v.size(); ++i)
    if (!readFloat(in.v[i], list[i], problem)) return false;
  out = std::move(list);
  return true;
}

bool readObjectRefField(const FieldValue& in, FieldData& out, std::string& problem) {
  RefTarget r;
  if (!readObjectRef(in.scope, in.v, r, problem)) return false;
  out = r;
  return true;
}

// A null element is kept as an empty target, so positions in the list match the file.
bool readObjectRefListField(const FieldValue& in, FieldData& out, std::string& problem) {
  if (!in.v.is_array()) return wrongKind(in, problem);
  std::vector<RefTarget> list(in.v.size());
  for (size_t i = 0; i < in.v.size(); ++i)
    if (!readObjectRef(in.scope, in.v[i], list[i], problem)) return false;
  out = std::move(list);
  return true;
}

bool readComponentRefField(const FieldValue& in, FieldData& out, std::string& problem) {
  RefTarget r;
  if (!readComponentRef(in.scope, in.ownerType, in.fieldIndex, in.v, r, problem)) return false;
  out = r;
  return true;
}

bool readTemplateRefField(const FieldValue& in, FieldData& out, std::string& problem) {
  if (in.v.is_null()) {
    out = Template();
    return true;
  }
  if (!in.v.is_string()) return wrongKind(in, problem);
  std::string inner;
  // `get` and not `getForInstance`: a template held by a field has no overrides to fill in what it
  // leaves empty, so it must be ready to clone as it is. This may read another file, and a
  // template still being read is refused as a cycle.
  Template t = in.scope.engine.templates().get(in.v.get<std::string>(), &inner);
  if (!t) {
    problem = inner;
    return false;
  }
  out = std::move(t);
  return true;
}

}  // namespace

// Reads `v` as the field's declared kind. `ownerType` and `fieldIndex` must be valid, as they
// index the registry unchecked. On false, `problem` holds the message without file, object or
// field name, and `out` is as it was.
bool readFieldValue(ValueScope& scope, size_t ownerType, size_t fieldIndex, const Json& v,
                    FieldData& out, std::string& problem) {
  const FieldInfo& f = scope.engine.components().types()[ownerType].fields[fieldIndex];
  const FieldValue in{scope, ownerType, fieldIndex, f.kind, v};
  switch (f.kind) {
    case FieldKind::Int:
      return readIntField(in, out, problem);
    case FieldKind::Float:
      return readFloatField(in, out, problem);
    case FieldKind::Bool:
      return readBoolField(in, out, problem);
    case FieldKind::String:
      return readStringField(in, out, problem);
    case FieldKind::Asset:
      return readAssetField(in, out, problem);
    case FieldKind::Vec2:
      return readVec2Field(in, out, problem);
    case FieldKind::Vec3:
      return readVec3Field(in, out, problem);
    case FieldKind::Color:
      return readColorField(in, out, problem);
    case FieldKind::Layers:
      return readLayersField(in, out, problem);
    case FieldKind::StringList:
      return readStringListField(in, out, problem);
    case FieldKind::FloatList:
      return readFloatListField(in, out, problem);
    case FieldKind::ObjectRef:
      return readObjectRefField(in, out, problem);
    case FieldKind::ObjectRefList:
      return readObjectRefListField(in, out, problem);
    case FieldKind::ComponentRef:
      return readComponentRefField(in, out, problem);
    case FieldKind::TemplateRef:
      return readTemplateRefField(in, out, problem);
  }
  return wrongKind(in, problem);
}

// True for a null object, component or template reference. Other kinds give false, including an
// empty string, an empty reference list and a list holding null elements.
bool isEmptyReference(const FieldData& data) {
  if (const auto* r = std::get_if<RefTarget>(&data)) return r->empty();
  if (const auto* t = std::get_if<Template>(&data)) return !*t;
  return false;
}

}  // namespace dc::level
