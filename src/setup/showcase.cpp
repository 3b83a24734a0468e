#include "setup/showcase.h"

#include <memory>
#include <string>

#include "platform/base/log.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/hud/text_label.h"
#include "platform/render_data/material.h"
#include "platform/render_data/mesh.h"
#include "platform/render_data/skinned_mesh.h"

namespace dc {

void Showcase::start() {
  GameObject* character = target.get();
  const Shader* shader = findShader("Lumaveil/trail");
  if (!character || !shader) return;
  std::vector<SkinnedMeshRenderer*> skins;
  character->getComponentsInChildren(skins);
  for (size_t i = 0; i < trailAlphas.size(); ++i)
    for (SkinnedMeshRenderer* skin : skins) {
      // A shadow stand-in is never seen, so it leaves no afterimage.
      if (skin->shadowsOnly) continue;
      // The same steps a trail copy takes when it is placed: a frozen pose
      // in a mesh of its own and a material of its own, no shadow.
      GameObject& copy = scene().createObject("trail" + std::to_string(i), &gameObject());
      const GameObject& from = skin->gameObject();
      copy.setPositionAndRotation(from.position() + trailStep * float(i + 1), from.rotation());
      auto mesh = std::make_shared<Mesh>();
      skin->BakeMesh(*mesh);
      copy.addComponent<MeshFilter>().setMesh(mesh);
      auto material = std::make_shared<Material>(*shader);
      if (skin->material()) material->setTexture("main_texture", skin->material()->mainTexture());
      material->setColor("color_fresnel_emission", trailColor);
      material->setFloat("alpha", trailAlphas[i]);
      auto& renderer = copy.addComponent<MeshRenderer>();
      renderer.castShadows = false;
      renderer.setMaterial(material);
    }
}

void Showcase::Press() {
  ++presses_;
  engine().log().line("showcase: button pressed");
  if (GameObject* o = pressLabel.get())
    if (auto* label = o->getComponent<TextLabel>())
      label->setText("PRESSED " + std::to_string(presses_));
}

void registerShowcase(ComponentRegistry& registry) {
  if (!registry.find("Showcase")) registry.add<Showcase>("Showcase");
}

}  // namespace dc
