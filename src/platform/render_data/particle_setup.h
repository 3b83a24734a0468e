// Hooking particle effects into an engine.
#pragma once

namespace dc {

class ComponentRegistry;
class Engine;

// The service's name: components that need it give it at registration, and
// a level refusal names it.
inline constexpr const char* kParticleService = "particle";

// "ParticleSystem" for level files; it needs the particle service.
void registerParticleComponents(ComponentRegistry& registry);

// Gives every scene started from now on a ParticleWorld, which steps the
// effects at the end of each frame.
void installParticles(Engine& engine);

}  // namespace dc
