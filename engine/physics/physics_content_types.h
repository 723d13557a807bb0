#pragma once
// RigidBody and the colliders with their authored fields for content.
// engine::RegisterEngineContentTypes (engine/engine.h) calls it; calling it again is harmless.

namespace engine {

void RegisterPhysicsContentTypes();

}  // namespace engine
