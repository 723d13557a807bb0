#pragma once
// AudioListener: the ears of the scene, normally on the main camera. The audio system places the
// listener at the most recently enabled listener's transform every frame; with none, the listener
// stays at the origin looking along +Z.
#include "engine/core/component.h"

namespace engine {

class AudioListener : public Component {
 public:
  ~AudioListener() override;
  // The master volume of all audio (linear, clamped to [0, 1]).
  static float Volume();
  static void SetVolume(float v);
  // The listener the audio system follows now, or nullptr.
  static AudioListener* Current();

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
