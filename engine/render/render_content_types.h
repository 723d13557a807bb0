#pragma once
// Camera, ShapeRenderer and BlendShapeMeshRenderer (with the meshes content can name) for content.
// engine::RegisterEngineContentTypes (engine/engine.h) calls it; calling it again is harmless.

namespace engine {

void RegisterRenderContentTypes();

}  // namespace engine
