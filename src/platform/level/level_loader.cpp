// Reading and checking level files: scenes, templates and the build list.
//
// A file is read in passes, so that references and parents may name objects
// anywhere in it: the entries and their ids; the parents (any order, cycles
// refused); the objects in scene order, instances expanded from their
// templates; then every field value and override, when each object's
// component types are known; last, the required references.
#include <algorithm>
#include <cmath>

#include "platform/base/limits.h"
#include "platform/core/engine.h"
#include "platform/level/level_json.h"
#include "platform/level/level_loader.h"
#include "platform/level/template_data.h"
#include "platform/storage/file_read.h"
#include "platform/storage/paths.h"

namespace dc {

namespace {

using level::Json;
namespace fs = std::filesystem;

// A file over limits::kDataFileBytes is refused before any of it is read.
bool readText(const fs::path& path, const std::string& label, std::string& text,
              std::string& error) {
  auto bytes = readFileCapped(path, label, limits::kDataFileBytes, &error);
  if (!bytes) return false;
  text = std::move(*bytes);
  return true;
}

// On failure `out` may already be partly written: [1, 2, "x"] stores 1 and 2 before it is refused.
// Callers must give up on the value when this returns false.
bool readVec3(const Json& v, Vec3& out, std::string& problem) {
  if (!v.is_array() || v.size() != 3) {
    problem = "expected [x, y, z]";
    return false;
  }
  for (int i = 0; i < 3; ++i) {
    if (!v[size_t(i)].is_number() || !std::isfinite(v[size_t(i)].get<double>())) {
      problem = "expected [x, y, z] of finite numbers";
      return false;
    }
    out[i] = float(v[size_t(i)].get<double>());
  }
  return true;
}

// Lists of references are not counted here, so firstUnset lets them stay unset or empty.
bool isReference(FieldKind kind) {
  return kind == FieldKind::ObjectRef || kind == FieldKind::ComponentRef ||
         kind == FieldKind::TemplateRef;
}

// Moves every reference of a template's value by `offset` objects, for its
// copy inside a bigger description.
void shiftReferences(FieldData& data, int offset) {
  // Object and component references are both stored as RefTarget. Only the object index moves,
  // since a component index counts within its object: with an offset of 5, object 2 component 1
  // becomes object 7 component 1. Empty references must stay empty.
  if (auto* r = std::get_if<RefTarget>(&data)) {
    if (!r->empty()) r->object += offset;
  } else if (auto* list = std::get_if<std::vector<RefTarget>>(&data)) {
    for (RefTarget& e : *list)
      if (!e.empty()) e.object += offset;
  }
}

// One element of a file's "objects": a plain object or an instance.
struct Entry {
  // Points into the parsed document, which therefore has to outlive the reading and stay unchanged
  // during it.
  const Json* json = nullptr;
  std::string id;
  // Whether this is set is how the passes in Reader tell an instance from a plain object.
  Template templ;  // instances only
  // An index into the Reader's entries, not into its objects; -1 for a root.
  int parentEntry = -1;
  std::string parentPath;  // into the parent instance
  int first = 0;           // its first object in the description
};

// Good for one file: read fills the members without clearing them first and finally moves the
// objects out. Its helpers report a problem through fail, which stores the message and returns
// false, and read stops at the first one.
class Reader {
 public:
  Reader(Engine& engine, std::string file, bool isTemplate)
      : engine_(engine),
        types_(engine.components().types()),
        file_(std::move(file)),
        template_(isTemplate) {}

  // `unset` receives the first required reference left empty instead of
  // refusing the file over it (templates: an instance may still set it).
  bool read(const Json& root, TemplateData& out, std::string* unset);
  const std::string& error() const { return error_; }

 private:
  bool fail(std::string message) {
    error_ = std::move(message);
    return false;
  }
  std::string at(const std::string& object) const { return file_ + ": object '" + object + "': "; }
  // Builds a message prefix such as "a.json: object 'door': field 'Button.interactable': ".
  std::string atField(const std::string& object, const ComponentType& type,
                      const std::string& field) const {
    return at(object) + "field '" + type.name + "." + field + "': ";
  }

  bool readEntries(const Json& list);
  bool readParent(Entry& e);
  bool checkCycles();
  bool checkDepth();
  std::vector<size_t> sceneOrder() const;
  bool placePlain(const Entry& e);
  bool placeInstance(const Entry& e);
  bool readPose(const Entry& e, ObjectDesc& d);
  bool readComponents(const Entry& e, ObjectDesc& d);
  bool readFields(const Entry& e);
  bool applyOverrides(const Entry& e);
  std::string firstUnset() const;

  Engine& engine_;
  // Component types are stored in descriptions as positions in this vector, so its order must not
  // change while a description is in use.
  const std::vector<ComponentType>& types_;
  std::string file_;
  bool template_;
  std::vector<Entry> entries_;
  std::map<std::string, size_t> byId_;
  std::vector<ObjectDesc> objects_;
  // Created late in read, once every object's component types are known. It refers to objects_ and
  // its lookup captures this Reader, so it must not outlive it.
  std::unique_ptr<level::ValueScope> scope_;
  std::string error_;
};

// Runs the passes in an order they depend on. Only `out.objects` is written, and only on success;
// with `unset` given, an empty required reference still counts as success.
bool Reader::read(const Json& root, TemplateData& out, std::string* unset) {
  if (!root.is_object()) return fail(file_ + ": expected a JSON object {\"objects\": [...]}");
  if (const std::string bad = level::unknownKey(root, {"objects"}); !bad.empty())
    return fail(file_ + ": unknown key '" + bad + "'");
  if (!root.contains("objects") || !root["objects"].is_array())
    return fail(file_ + ": expected an \"objects\" list");
  if (!readEntries(root["objects"])) return false;
  // A loop of its own, since a parent may be named before its entry appears in the file.
  for (Entry& e : entries_)
    if (!readParent(e)) return false;
  // Has to come before sceneOrder, whose walk up the parents would never end on a cycle.
  if (!checkCycles()) return false;

  const std::vector<size_t> order = sceneOrder();
  // Counted before anything is placed: an instance brings its template's
  // objects, counted (and held to the same budget) once when that template
  // was read. Each count is at most the budget, so the sum cannot overflow.
  int64_t next = 0;
  // Gives each entry its block of objects. A plain object, an instance of a template with four
  // objects and another plain object get first = 0, 1 and 5, and next ends at 6.
  for (size_t i : order) {
    entries_[i].first = int(next);
    next += entries_[i].templ ? int64_t(entries_[i].templ.data()->objects.size()) : 1;
    if (next > limits::kSceneObjects)
      return fail(file_ + ": expands to more than " + std::to_string(limits::kSceneObjects) +
                  " objects (the limit)");
  }
  // Sized once and not grown afterwards, so the references that the later passes take into it stay
  // valid while they fill their own slots.
  objects_.resize(size_t(next));
  for (size_t i : order)
    if (!(entries_[i].templ ? placeInstance(entries_[i]) : placePlain(entries_[i]))) return false;

  // Roots of instances and plain objects get their parents now that every
  // instance's objects are in place (a parent may be inside one).
  for (size_t i : order) {
    const Entry& e = entries_[i];
    if (e.parentEntry < 0) continue;
    const Entry& p = entries_[size_t(e.parentEntry)];
    // An empty path yields the parent entry's first object. As this loop runs in scene order, a
    // path can also lead through an object that an earlier entry has already hung inside the
    // instance.
    const int parent = level::findPath(objects_, p.first, e.parentPath);
    if (parent < 0)
      return fail(at(e.id) + "parent: no object at path '" + e.parentPath + "' in '" + p.id + "'");
    objects_[size_t(e.first)].parent = parent;
  }
  if (!checkDepth()) return false;

  if (template_) {
    if (objects_.empty()) return fail(file_ + ": a template needs one root object");
    // Starts at 1 because object 0 is always a root: scene order puts parents first.
    for (size_t i = 1; i < objects_.size(); ++i)
      if (objects_[i].parent < 0)
        return fail(file_ + ": a template has one root object; '" + objects_[0].label + "' and '" +
                    objects_[i].label + "' both have no parent");
  }

  scope_ = std::make_unique<level::ValueScope>(
      level::ValueScope{engine_,
                        objects_,
                        [this](const std::string& id) {
                          // The id of an instance stands for its root object, the first in its
                          // block.
                          auto it = byId_.find(id);
                          return it == byId_.end() ? -1 : entries_[it->second].first;
                        },
                        {}});
  for (size_t i : order)
    if (!(entries_[i].templ ? applyOverrides(entries_[i]) : readFields(entries_[i]))) return false;

  // Checked after the overrides, so an instance can fill a reference that its template left empty.
  // Without `unset`, as for scenes, an empty one refuses the file.
  if (std::string problem = firstUnset(); !problem.empty()) {
    if (!unset) return fail(std::move(problem));
    *unset = std::move(problem);
  }
  out.objects = std::move(objects_);
  return true;
}

bool Reader::readEntries(const Json& list) {
  for (size_t k = 0; k < list.size(); ++k) {
    const Json& j = list[k];
    const std::string where = file_ + ": objects[" + std::to_string(k) + "]: ";
    if (!j.is_object()) return fail(where + "expected an object");
    // contains is asked first because operator[] on a const Json is undefined for a missing key.
    // The same order is kept for the other keys.
    if (!j.contains("id") || !j["id"].is_string() || j["id"].get<std::string>().empty())
      return fail(where + "expected an \"id\" string");
    Entry e;
    e.json = &j;
    e.id = j["id"].get<std::string>();
    if (byId_.count(e.id)) return fail(at(e.id) + "duplicate id");
    if (j.contains("instance")) {
      const std::string bad = level::unknownKey(j, {"id", "instance", "name", "active", "parent",
                                                    "position", "rotation", "scale", "overrides"});
      if (!bad.empty()) return fail(at(e.id) + "unknown key '" + bad + "' for an instance");
      if (!j["instance"].is_string())
        return fail(at(e.id) + "\"instance\" must be a template path");
      const std::string path = j["instance"].get<std::string>();
      std::string inner;
      // Loads the template at once, which may read further files in turn. A template with an unset
      // required reference is still handed over, since this entry's overrides may set it.
      e.templ = engine_.templates().getForInstance(path, &inner);
      if (!e.templ) return fail(at(e.id) + inner);
    } else {
      const std::string bad =
          level::unknownKey(j, {"id", "name", "tag", "layer", "active", "parent", "position",
                                "rotation", "scale", "components"});
      if (!bad.empty()) return fail(at(e.id) + "unknown key '" + bad + "'");
    }
    // Must precede the push_back: the size is then the index this entry is about to get, and the
    // id has not been moved away yet.
    byId_.emplace(e.id, entries_.size());
    entries_.push_back(std::move(e));
  }
  return true;
}

bool Reader::readParent(Entry& e) {
  const Json& j = *e.json;
  // A missing parent and an explicit null mean the same: parentEntry stays -1 and the object is a
  // root.
  if (!j.contains("parent") || j["parent"].is_null()) return true;
  const Json& p = j["parent"];
  std::string id;
  // Either "hero", or {"id": "hero", "path": "Body/Hand"} to hang the object on something inside
  // the instance hero.
  if (p.is_string()) {
    id = p.get<std::string>();
  } else if (p.is_object() && level::unknownKey(p, {"id", "path"}).empty() && p.contains("id") &&
             p["id"].is_string() && (!p.contains("path") || p["path"].is_string())) {
    id = p["id"].get<std::string>();
    if (p.contains("path")) e.parentPath = p["path"].get<std::string>();
  } else {
    return fail(at(e.id) + "\"parent\" must be an id or {\"id\": ..., \"path\": ...}");
  }
  auto it = byId_.find(id);
  if (it == byId_.end()) return fail(at(e.id) + "unknown parent '" + id + "'");
  // Only a path that is not empty needs an instance; {"id": "crate", "path": ""} equals naming
  // crate directly.
  if (!e.parentPath.empty() && !entries_[it->second].templ)
    return fail(at(e.id) + "a parent path leads into an instance; '" + id + "' is not one");
  e.parentEntry = int(it->second);
  return true;
}

bool Reader::checkCycles() {
  // Each walk up stops at a root, at an entry already known to reach one, or
  // at an entry of this same walk: a cycle. Linear in the number of entries,
  // however long the chains.
  std::vector<int> walk(entries_.size(), -1);  // the walk that visited it
  std::vector<bool> rooted(entries_.size(), false);
  for (size_t i = 0; i < entries_.size(); ++i) {
    int up = int(i);
    // For a chain A, B, C with C's parent A, the walk from A marks all three with its number,
    // comes back to A, finds its own number there and reports the cycle.
    while (up >= 0 && !rooted[size_t(up)]) {
      if (walk[size_t(up)] == int(i)) return fail(at(entries_[size_t(up)].id) + "parent cycle");
      walk[size_t(up)] = int(i);
      up = entries_[size_t(up)].parentEntry;
    }
    // The walk ended well, so its whole chain is marked. Later walks stop at the first of these
    // entries, and no entry is marked twice.
    for (up = int(i); up >= 0 && !rooted[size_t(up)]; up = entries_[size_t(up)].parentEntry)
      rooted[size_t(up)] = true;
  }
  return true;
}

// Every object's parents counted in one pass: a description lists each parent
// before its children.
bool Reader::checkDepth() {
  std::vector<int> depth(objects_.size(), 0);
  for (size_t i = 0; i < objects_.size(); ++i) {
    const int parent = objects_[i].parent;
    // A root keeps depth 0. Otherwise the parent's count must be final before it is used, which
    // holds only for a parent at a smaller index.
    if (parent < 0 || size_t(parent) >= i) continue;
    depth[i] = depth[size_t(parent)] + 1;
    if (depth[i] > limits::kHierarchyDepth)
      return fail(at(objects_[i].label) + "more than " + std::to_string(limits::kHierarchyDepth) +
                  " parents above it (the limit)");
  }
  return true;
}

// File order, except that an object whose parent comes later in the file is
// moved right after that parent: scene order always has parents first.
std::vector<size_t> Reader::sceneOrder() const {
  std::vector<size_t> order;
  std::vector<bool> placed(entries_.size(), false);
  for (size_t i = 0; i < entries_.size(); ++i) {
    // Gathered from the child upwards and then placed in reverse. For a file listing C (parent B),
    // A, B (parent A), the first round collects C, B, A and places A, B, C; the next two rounds
    // find nothing left to place.
    std::vector<size_t> chain;
    for (int up = int(i); up >= 0 && !placed[size_t(up)]; up = entries_[size_t(up)].parentEntry)
      chain.push_back(size_t(up));
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      placed[*it] = true;
      order.push_back(*it);
    }
  }
  return order;
}

// Touches only what the entry mentions, so absent keys leave `d` as the caller prepared it:
// defaults for a plain object, the template root's values for an instance.
bool Reader::readPose(const Entry& e, ObjectDesc& d) {
  const Json& j = *e.json;
  std::string problem;
  if (j.contains("name")) {
    if (!j["name"].is_string()) return fail(at(e.id) + "\"name\" must be a string");
    d.name = j["name"].get<std::string>();
  }
  if (j.contains("active")) {
    if (!j["active"].is_boolean()) return fail(at(e.id) + "\"active\" must be true or false");
    d.active = j["active"].get<bool>();
  }
  if (j.contains("position") && !readVec3(j["position"], d.position, problem))
    return fail(at(e.id) + "\"position\": " + problem);
  if (j.contains("rotation")) {
    // The file gives Euler angles in degrees; the description holds the converted rotation.
    Vec3 degrees{0};
    if (!readVec3(j["rotation"], degrees, problem))
      return fail(at(e.id) + "\"rotation\": " + problem);
    d.rotation = eulerDegrees(degrees);
  }
  if (j.contains("scale") && !readVec3(j["scale"], d.scale, problem))
    return fail(at(e.id) + "\"scale\": " + problem);
  return true;
}

bool Reader::placePlain(const Entry& e) {
  const Json& j = *e.json;
  ObjectDesc& d = objects_[size_t(e.first)];
  // The id serves as the name until readPose finds a "name". The label remains the id, so messages
  // point at the entry in the file whatever the object is called.
  d.name = e.id;
  d.file = file_;
  d.label = e.id;
  if (!readPose(e, d)) return false;
  if (j.contains("tag")) {
    if (!j["tag"].is_string()) return fail(at(e.id) + "\"tag\" must be a string");
    d.tag = j["tag"].get<std::string>();
  }
  if (j.contains("layer")) {
    const Json& l = j["layer"];
    // The type test must stay first, since get throws on a value that is not a number. An unsigned
    // value too large for int64_t turns negative in the conversion and is refused by the test
    // against 0.
    if (!l.is_number_integer() || l.get<int64_t>() < 0 || l.get<int64_t>() > 31)
      return fail(at(e.id) + "\"layer\" must be an integer in 0..31");
    d.layer = int(l.get<int64_t>());
  }
  return readComponents(e, d);
}

// Records the types only; the fields wait for readFields. Exactly one description is added per
// list element, in list order, because readFields pairs the two by index.
bool Reader::readComponents(const Entry& e, ObjectDesc& d) {
  const Json& j = *e.json;
  if (!j.contains("components")) return true;
  const Json& list = j["components"];
  if (!list.is_array()) return fail(at(e.id) + "\"components\" must be a list");
  for (const Json& c : list) {
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
      return fail(at(e.id) + "a component must be {\"type\": ..., \"fields\": {...}}");
    const std::string name = c["type"].get<std::string>();
    const ComponentType* type = engine_.components().find(name);
    if (!type) return fail(at(e.id) + "unknown component type '" + name + "'");
    // A type registered with a service name, as HudRect is with "HUD", is refused here by an
    // engine that does not install that service.
    if (!type->service.empty() && !engine_.installs(type->service))
      return fail(at(e.id) + name + " needs the " + type->service +
                  " service, which this engine does not install");
    if (const std::string bad = level::unknownKey(c, {"type", "fields"}); !bad.empty())
      return fail(at(e.id) + "component '" + name + "': unknown key '" + bad + "'");
    if (c.contains("fields") && !c["fields"].is_object())
      return fail(at(e.id) + "component '" + name + "': \"fields\" must be an object");
    // The distance from the vector's start is the type's index, so find has to return a pointer
    // into that same vector.
    d.components.push_back(ComponentDesc{size_t(type - types_.data()), {}});
  }
  return true;
}

// Does not test the list's shape again: readComponents has already refused a "components" that is
// no list and "fields" that is no object.
bool Reader::readFields(const Entry& e) {
  const Json& j = *e.json;
  if (!j.contains("components")) return true;
  ObjectDesc& d = objects_[size_t(e.first)];
  const Json& list = j["components"];
  for (size_t k = 0; k < list.size(); ++k) {
    if (!list[k].contains("fields")) continue;
    ComponentDesc& c = d.components[k];
    const ComponentType& type = types_[c.type];
    for (auto it = list[k]["fields"].begin(); it != list[k]["fields"].end(); ++it) {
      const FieldInfo* f = type.field(it.key());
      if (!f) return fail(atField(e.id, type, it.key()) + "unknown field");
      FieldValue v{size_t(f - type.fields.data()), {}};
      std::string problem;
      // References in the value are checked against the component types of other objects, which is
      // why fields are read only after every entry has been placed.
      if (!level::readFieldValue(*scope_, c.type, v.field, it.value(), v.data, problem))
        return fail(atField(e.id, type, it.key()) + problem);
      c.values.push_back(std::move(v));
    }
  }
  return true;
}

bool Reader::placeInstance(const Entry& e) {
  const TemplateData& t = *e.templ.data();
  // Paths by name from the template's root, for messages about its objects.
  std::vector<std::string> rel(t.objects.size());
  for (size_t i = 0; i < t.objects.size(); ++i) {
    // Worked on as a copy, because the template's data is shared by all its instances.
    ObjectDesc d = t.objects[i];
    if (d.parent >= 0) {
      // The parent's path is already there, since parents come first. For an instance hero with
      // Sword under Body under the root, the paths are "", "Body" and "Body/Sword", and the last
      // label is "hero/Body/Sword".
      const std::string& up = rel[size_t(d.parent)];
      rel[i] = up.empty() ? d.name : up + "/" + d.name;
      d.parent += e.first;
    }
    for (ComponentDesc& c : d.components)
      for (FieldValue& v : c.values) shiftReferences(v.data, e.first);
    d.file = file_;
    d.label = rel[i].empty() ? e.id : e.id + "/" + rel[i];
    objects_[size_t(e.first) + i] = std::move(d);
  }
  ObjectDesc& root = objects_[size_t(e.first)];
  // An instance's root drops the template's name and takes the id, unless readPose then finds a
  // "name". Its parent is still unset and is filled in later by read.
  root.name = e.id;
  return readPose(e, root);
}

bool Reader::applyOverrides(const Entry& e) {
  const Json& j = *e.json;
  if (!j.contains("overrides")) return true;
  const Json& list = j["overrides"];
  if (!list.is_array()) return fail(at(e.id) + "\"overrides\" must be a list");
  for (const Json& o : list) {
    if (!o.is_object() || !o.contains("component") || !o["component"].is_string() ||
        !o.contains("field") || !o["field"].is_string() || !o.contains("value") ||
        (o.contains("path") && !o["path"].is_string()))
      return fail(at(e.id) +
                  "an override must be {\"path\": ..., \"component\": ..., \"field\": ..., "
                  "\"value\": ...}");
    if (const std::string bad = level::unknownKey(o, {"path", "component", "field", "value"});
        !bad.empty())
      return fail(at(e.id) + "unknown key '" + bad + "' in an override");
    // Without a path the override applies to the instance's root.
    const std::string path = o.contains("path") ? o["path"].get<std::string>() : "";
    const std::string label = path.empty() ? e.id : e.id + "/" + path;
    const int target = level::findPath(objects_, e.first, path);
    if (target < 0) return fail(at(e.id) + "override: no object at path '" + path + "'");
    ObjectDesc& d = objects_[size_t(target)];
    const std::string typeName = o["component"].get<std::string>();
    // If the object holds several components of this type, the first one takes the override.
    auto c = std::find_if(d.components.begin(), d.components.end(),
                          [&](const ComponentDesc& c) { return types_[c.type].name == typeName; });
    if (c == d.components.end())
      return fail(at(label) + "override: no component '" + typeName + "' on this object");
    const ComponentType& type = types_[c->type];
    const std::string fieldName = o["field"].get<std::string>();
    const FieldInfo* f = type.field(fieldName);
    if (!f) return fail(atField(label, type, fieldName) + "unknown field");
    FieldValue v{size_t(f - type.fields.data()), {}};
    std::string problem;
    if (!level::readFieldValue(*scope_, c->type, v.field, o["value"], v.data, problem))
      return fail(atField(label, type, fieldName) + problem);
    // An override replaces the template's value instead of adding a second one, so a field has one
    // entry here. firstUnset relies on that: it looks at the first value it finds for a field, and
    // a null left by the template would hide the reference set here.
    auto old = std::find_if(c->values.begin(), c->values.end(),
                            [&](const FieldValue& x) { return x.field == v.field; });
    if (old != c->values.end())
      *old = std::move(v);
    else
      c->values.push_back(std::move(v));
  }
  return true;
}

// A required reference must be set by the file: one it never mentions is as
// empty as one it sets to null.
std::string Reader::firstUnset() const {
  // Goes through the objects in scene order and returns the message for the first gap only; an
  // empty string means that every required reference is set.
  for (const ObjectDesc& d : objects_)
    for (const ComponentDesc& c : d.components) {
      const ComponentType& type = types_[c.type];
      for (size_t fi = 0; fi < type.fields.size(); ++fi) {
        const FieldInfo& f = type.fields[fi];
        if (f.optional || !isReference(f.kind)) continue;
        auto v = std::find_if(c.values.begin(), c.values.end(),
                              [&](const FieldValue& x) { return x.field == fi; });
        if (v == c.values.end())
          return d.file + ": object '" + d.label + "': field '" + type.name + "." + f.name +
                 "': required reference is not set";
        if (level::isEmptyReference(v->data))
          return d.file + ": object '" + d.label + "': field '" + type.name + "." + f.name +
                 "': required reference is empty";
      }
    }
  return {};
}

// Reads and checks one file into a description.
bool readFile(Engine& engine, const fs::path& path, const std::string& label, bool isTemplate,
              TemplateData& out, std::string& error, std::string* unset) {
  std::string text, problem;
  if (!readText(path, label, text, error)) return false;
  Json root;
  if (!level::parseJson(text, root, problem)) {
    error = label + ": " + problem;
    return false;
  }
  Reader reader(engine, label, isTemplate);
  if (!reader.read(root, out, unset)) {
    error = reader.error();
    return false;
  }
  return true;
}

// Lets callers pass a null `error` when they only need to know whether the call worked.
void setError(std::string* error, std::string message) {
  if (error) *error = std::move(message);
}

}  // namespace

// [SECTION] Build list

bool readBuildList(const fs::path& assetsDir, std::vector<std::string>& out, std::string* error) {
  const std::string label = "build.json";
  std::string text, problem;
  if (!readText(assetsDir / label, label, text, problem)) {
    setError(error, problem);
    return false;
  }
  Json root;
  if (!level::parseJson(text, root, problem)) {
    setError(error, label + ": " + problem);
    return false;
  }
  if (!root.is_object() || !root.contains("scenes") || !root["scenes"].is_array()) {
    setError(error, label + ": expected {\"scenes\": [...]}");
    return false;
  }
  if (const std::string bad = level::unknownKey(root, {"scenes"}); !bad.empty()) {
    setError(error, label + ": unknown key '" + bad + "'");
    return false;
  }
  // Collected apart, so `out` keeps its old content if a later entry turns out to be bad.
  std::vector<std::string> scenes;
  for (const Json& s : root["scenes"]) {
    if (!s.is_string()) {
      setError(error, label + ": each scene must be a path string");
      return false;
    }
    // A scene path that does not resolve under the assets directory refuses the whole list; the
    // scene file itself is not read here.
    if (!resolveAsset(assetsDir, s.get<std::string>(), &problem)) {
      setError(error, label + ": " + problem);
      return false;
    }
    scenes.push_back(s.get<std::string>());
  }
  out = std::move(scenes);
  return true;
}

// [SECTION] Templates

TemplateCache::Entry* TemplateCache::load(const std::string& path, std::string* error) {
  std::string problem;
  const auto file = resolveAsset(engine_.config().assetsDir, path, &problem);
  if (!file) {
    setError(error, path + ": " + problem);
    return nullptr;
  }
  // Normalised so that different spellings share one entry: "levels/../props/box.json" and
  // "props/box.json" both give "props/box.json".
  const std::string key = fs::path(path).lexically_normal().generic_string();
  // Only successful loads are stored, so a template that failed is read again on the next request.
  if (auto it = cache_.find(key); it != cache_.end()) return &it->second;
  // A template reached again while it is read: an instance of itself, or a
  // template field naming it (the data would own itself and never go).
  if (auto it = std::find(loading_.begin(), loading_.end(), key); it != loading_.end()) {
    std::string chain;
    // The chain starts at the first visit of the repeated template: if a holds b and b holds a,
    // the message reads "a -> b -> a".
    for (; it != loading_.end(); ++it) chain += *it + " -> ";
    setError(error, "template cycle: " + chain + key);
    return nullptr;
  }
  // Bounds the recursion, since reading a template calls back into load for each instance inside
  // it.
  if (loading_.size() >= kMaxDepth) {
    setError(error, key + ": templates nest deeper than " + std::to_string(kMaxDepth));
    return nullptr;
  }
  // Works as a stack of the templates being read. The pop must follow on failure as well, or the
  // next request for this template would be reported as a cycle.
  loading_.push_back(key);
  auto data = std::make_shared<TemplateData>();
  data->path = key;
  std::string unset;
  const bool ok = readFile(engine_, *file, key, true, *data, problem, &unset);
  loading_.pop_back();
  if (!ok) {
    setError(error, problem);
    return nullptr;
  }
  Entry entry;
  entry.templ = Template(std::move(data));
  // An unset required reference does not fail the load; it is kept here, where getForInstance
  // ignores it and get refuses the template over it.
  entry.problem = std::move(unset);
  return &cache_.emplace(key, std::move(entry)).first->second;
}

// Skips the stored problem and the component checks: the instance's overrides may still change the
// values they look at.
Template TemplateCache::getForInstance(const std::string& path, std::string* error) {
  Entry* e = load(path, error);
  return e ? e->templ : Template();
}

// For a template used as it is, with no overrides to complete it, so any stored problem refuses
// it.
Template TemplateCache::get(const std::string& path, std::string* error) {
  Entry* e = load(path, error);
  if (!e) return {};
  if (!e->checked) {
    // Set before the build, so the checks run at most once. Their message stays in the entry, and
    // later calls report it without building again.
    e->checked = true;
    // The components' own checks, once, on a scratch build of the template.
    if (e->problem.empty())
      LevelLoader::buildChecked(engine_, *e->templ.data(), -1, e->templ.path(), &e->problem);
  }
  if (!e->problem.empty()) {
    setError(error, e->problem);
    return {};
  }
  return e->templ;
}

// [SECTION] Scenes

std::unique_ptr<Scene> LevelLoader::loadScene(Engine& engine, const fs::path& file, int buildIndex,
                                              std::string* error) {
  // Reading and building are separate steps, so a caller can also use readScene and buildScene on
  // its own. A failed read has already filled `error`.
  const ParsedScene parsed = readScene(engine, file, error);
  return parsed ? buildScene(engine, parsed, buildIndex, error) : nullptr;
}

ParsedScene LevelLoader::readScene(Engine& engine, const fs::path& file, std::string* error) {
  const std::string label = file.generic_string();
  fs::path path = file;
  // An absolute path is opened as given; a relative one has to resolve inside the assets
  // directory. Messages use the path as the caller wrote it in both cases.
  if (!file.is_absolute()) {
    std::string problem;
    auto resolved = resolveAsset(engine.config().assetsDir, label, &problem);
    if (!resolved) {
      setError(error, label + ": " + problem);
      return {};
    }
    path = *resolved;
  }
  auto data = std::make_shared<TemplateData>();
  std::string problem;
  // The null `unset` makes an empty required reference an error: nothing above a scene could still
  // set it.
  if (!readFile(engine, path, label, false, *data, problem, nullptr)) {
    setError(error, problem);
    return {};
  }
  ParsedScene parsed;
  parsed.data_ = std::move(data);
  parsed.label_ = label;
  return parsed;
}

std::unique_ptr<Scene> LevelLoader::buildScene(Engine& engine, const ParsedScene& parsed,
                                               int buildIndex, std::string* error) {
  // An empty ParsedScene is what readScene returns on failure, so passing its result on unchecked
  // ends in an error here, not in a null dereference.
  if (!parsed) {
    setError(error, "no scene file was read");
    return nullptr;
  }
  return buildChecked(engine, *parsed.data_, buildIndex, parsed.label_, error);
}

// Builds the whole scene and drops it again, so the components' own checks are covered as well as
// the file's format. The build index is -1, as for the scratch build of a template.
bool LevelLoader::checkFile(Engine& engine, const fs::path& file, std::string* error) {
  return loadScene(engine, file, -1, error) != nullptr;
}

}  // namespace dc
