#pragma once
// The animation classes (controller assets with their records and enums, AnimationController, BlendShapeMesh) for content.
// engine::RegisterEngineContentTypes (engine/engine.h) calls it; calling it again is harmless.

namespace engine {

void RegisterAnimContentTypes();

}  // namespace engine
