/*
 * Ties the effect component to the world that steps it through one shared service name.
 */
#include "platform/render_data/particle_setup.h"

#include "platform/core/engine.h"
#include "platform/core/fields.h"
#include "platform/render_data/particles.h"

namespace dc {

void registerParticleComponents(ComponentRegistry& registry) {
  registry.add<ParticleSystem>("ParticleSystem", kParticleService);
}

void installParticles(Engine& engine) {
  // Built per scene because the constructor mixes that scene's build index into its seed.
  engine.addSystemFactory(kParticleService,
                          [](Scene& scene) { return std::make_unique<ParticleWorld>(scene); });
}

}  // namespace dc
