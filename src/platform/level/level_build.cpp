// Scene objects from a checked level description: scene loads and run-time
// clones take the same path, so a clone is exactly what a loaded scene holds.
#include <cassert>

#include "platform/core/engine.h"
#include "platform/level/level_loader.h"
#include "platform/level/template_data.h"

namespace dc {

// Returns a reference, so a template without data needs a string that outlives the call: the one
// static empty string.
const std::string& Template::path() const {
  static const std::string kNone;
  return data_ ? data_->path : kNone;
}

namespace {

using ComponentTable = std::vector<std::vector<std::shared_ptr<Component>>>;

// The index is used unchecked: it must come from a description whose objects are the ones in this
// list. An empty target becomes a null reference.
Ref<GameObject> objectRef(const RefTarget& r, const std::vector<GameObject*>& objects) {
  return r.empty() ? Ref<GameObject>() : Ref<GameObject>(objects[size_t(r.object)]);
}

// Writes one value into the member it was read for.
void assign(Component& c, const FieldInfo& f, const FieldData& data,
            const std::vector<GameObject*>& objects, const ComponentTable& components) {
  // The address is untyped, so the field's kind alone decides the cast. The kind, the member's
  // real type and the alternative held in the data must agree; std::get throws if the data holds
  // another alternative.
  void* at = f.address(c);
  switch (f.kind) {
    case FieldKind::Int:
      *static_cast<int32_t*>(at) = std::get<int32_t>(data);
      break;
    case FieldKind::Float:
      *static_cast<float*>(at) = std::get<float>(data);
      break;
    case FieldKind::Bool:
      *static_cast<bool*>(at) = std::get<bool>(data);
      break;
    case FieldKind::String:
      *static_cast<std::string*>(at) = std::get<std::string>(data);
      break;
    case FieldKind::Asset:
      static_cast<AssetPath*>(at)->value = std::get<std::string>(data);
      break;
    case FieldKind::Vec2:
      *static_cast<Vec2*>(at) = std::get<Vec2>(data);
      break;
    case FieldKind::Vec3:
      *static_cast<Vec3*>(at) = std::get<Vec3>(data);
      break;
    case FieldKind::Color:
      *static_cast<Color*>(at) = std::get<Color>(data);
      break;
    case FieldKind::Layers:
      *static_cast<LayerMask*>(at) = std::get<LayerMask>(data);
      break;
    case FieldKind::StringList:
      *static_cast<std::vector<std::string>*>(at) = std::get<std::vector<std::string>>(data);
      break;
    case FieldKind::FloatList:
      *static_cast<std::vector<float>*>(at) = std::get<std::vector<float>>(data);
      break;
    case FieldKind::ObjectRef:
      *static_cast<Ref<GameObject>*>(at) = objectRef(std::get<RefTarget>(data), objects);
      break;
    case FieldKind::ObjectRefList: {
      auto& list = *static_cast<std::vector<Ref<GameObject>>*>(at);
      // The file's list replaces whatever the component's constructor put there instead of adding
      // to it.
      list.clear();
      for (const RefTarget& r : std::get<std::vector<RefTarget>>(data))
        list.push_back(objectRef(r, objects));
      break;
    }
    case FieldKind::ComponentRef: {
      // The member is a reference to some concrete component type, which this function does not
      // know, so the field's own assignComponent does the conversion. It reports false if the
      // target does not fit; with asserts compiled out, that result goes unused.
      const RefTarget& r = std::get<RefTarget>(data);
      Component* target =
          r.empty() ? nullptr : components[size_t(r.object)][size_t(r.component)].get();
      [[maybe_unused]] const bool fits = f.assignComponent(c, target);
      assert(fits && "the loader checked the target's type");
      break;
    }
    case FieldKind::TemplateRef:
      *static_cast<Template*>(at) = std::get<Template>(data);
      break;
  }
}

}  // namespace

// A null `place` means a scene load, where roots keep the pose of the description. A clone passes
// its placement instead. Returned pointers follow the order of data.objects, so index i means the
// same object in both.
std::vector<GameObject*> LevelLoader::build(Scene& scene, const TemplateData& data,
                                            const TemplatePlacement* place) {
  const auto& types = scene.engine().components().types();
  const size_t n = data.objects.size();
  std::vector<GameObject*> objects;
  objects.reserve(n);
  // Entry [i][j] is the component described by data.objects[i].components[j]. Components wait
  // here, unattached, until every field is written.
  ComponentTable components(n);

  // Objects first, all held inactive while they are put together: no
  // activity change is reported for a half-built object, and in a running
  // scene nothing registers before every reference is set.
  for (size_t i = 0; i < n; ++i) {
    const ObjectDesc& d = data.objects[i];
    auto made = std::make_shared<GameObject>(scene, d.name);
    // Taken before `made` is moved into the scene, since the pointer is empty afterwards.
    GameObject& o = *made;
    scene.adopt(std::move(made));
    o.activeSelf_ = false;
    o.setTag(d.tag);
    o.setLayer(d.layer);
    // Parent first: setParent keeps the world pose, the file gives local ones.
    if (d.parent >= 0) {
      // Reads a list that is still being filled, so a parent must stand before its children in the
      // description.
      o.setParent(objects[size_t(d.parent)]);
    } else if (place && place->parent) {
      o.setParent(place->parent);
    }
    // A clone's root takes position and rotation from the placement and keeps only its scale from
    // the template. Objects below it use their described local pose.
    if (place && d.parent < 0) {
      o.setLocalScale(d.scale);
      o.setPositionAndRotation(place->position, place->rotation);
    } else {
      o.setLocalPosition(d.position);
      o.setLocalRotation(d.rotation);
      o.setLocalScale(d.scale);
    }
    objects.push_back(&o);
    for (const ComponentDesc& c : d.components) components[i].push_back(types[c.type].make());
  }

  // Then every field, references included, so each component is complete
  // before any of them is seen by the scene.
  for (size_t i = 0; i < n; ++i)
    for (size_t j = 0; j < data.objects[i].components.size(); ++j) {
      // Only the values listed in the description are written; a field it does not mention keeps
      // what make() gave it.
      const ComponentDesc& c = data.objects[i].components[j];
      for (const FieldValue& v : c.values)
        assign(*components[i][j], types[c.type].fields[v.field], v.data, objects, components);
    }

  // The pointers are moved out here and the table is left holding nulls, so this must follow the
  // pass above, which looks up component references in it.
  for (size_t i = 0; i < n; ++i)
    for (auto& c : components[i]) objects[i]->attach(std::move(c));
  // Set directly on the member, like the earlier false, so that no activity change is reported
  // here either.
  for (size_t i = 0; i < n; ++i) objects[i]->activeSelf_ = data.objects[i].active;

  // A clone in a running scene registers as a whole, in scene order.
  if (scene.running())
    for (GameObject* o : objects)
      if (o->activeInHierarchy())
        for (size_t j = 0; j < o->components_.size(); ++j) scene.awakeComponent(*o->components_[j]);
  return objects;
}

// Validation runs after the whole build, so a component's check sees its fields and references
// set. The first problem ends it: the scene is dropped and null returned, with the message written
// only if the caller passed `error`.
std::unique_ptr<Scene> LevelLoader::buildChecked(Engine& engine, const TemplateData& data,
                                                 int buildIndex, std::string scenePath,
                                                 std::string* error) {
  auto scene = std::make_unique<Scene>(engine, buildIndex, std::move(scenePath));
  const std::vector<GameObject*> objects = build(*scene, data, nullptr);
  const auto& types = engine.components().types();
  for (size_t i = 0; i < objects.size(); ++i) {
    const ObjectDesc& d = data.objects[i];
    for (size_t j = 0; j < d.components.size(); ++j) {
      const ComponentType& type = types[d.components[j].type];
      if (!type.validate) continue;
      // Pairs by position: this relies on build having attached the components in the
      // description's order.
      const std::string problem = type.validate(*objects[i]->components()[j]);
      if (problem.empty()) continue;
      if (error)
        *error = d.file + ": object '" + d.label + "': component '" + type.name + "': " + problem;
      return nullptr;
    }
  }
  return scene;
}

GameObject& LevelLoader::instantiate(Scene& scene, const Template& templ, Vec3 position,
                                     Quat rotation, GameObject* parent) {
  // The function returns a reference, so it cannot answer with nothing: an empty template is
  // logged and a named placeholder object stands at the requested pose.
  if (!templ || templ.data()->objects.empty()) {
    scene.engine().log().line("instantiate: the template is empty");
    GameObject& o = scene.createObject("(empty template)", parent);
    o.setPositionAndRotation(position, rotation);
    return o;
  }
  const TemplatePlacement place{position, rotation, parent};
  // The first object is the clone's root, because parents come before children in a description.
  return *build(scene, *templ.data(), &place).front();
}

}  // namespace dc
