#pragma once
// The interface components (canvases, layout rects, groups, images, texts, buttons, toggles, sliders) and their authored fields for content.
// engine::RegisterEngineContentTypes (engine/engine.h) calls it; calling it again is harmless.

namespace engine {

void RegisterUiContentTypes();

}  // namespace engine
