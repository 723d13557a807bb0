#pragma once
// AudioSource, AudioListener, AudioMixerGroup, AudioRolloffMode and the rolloff curve records for content.
// engine::RegisterEngineContentTypes (engine/engine.h) calls it; calling it again is harmless.

namespace engine {

void RegisterAudioContentTypes();

}  // namespace engine
