#pragma once
// StaticAudioSource<T>: the one audio source a service plays its music or interface sounds on.
//
// The source lives on an object of its own that survives scene unloads. It is two-dimensional, so
// where it stands does not change what is heard; it starts at the main camera's position when there
// is a main camera, and is made all the same when there is none (the start-up scene may not have
// one yet). When the object is gone (the application quit), AudioSource() reads nullptr and Play
// does nothing.
#include <memory>
#include <string>

#include "engine/audio/audio_mixer_group.h"
#include "engine/audio/audio_source.h"
#include "engine/core/ref.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "game/audio/audio_data.h"
#include "game/framework/services/string_extentions.h"

namespace vorn {

template <class T>
class StaticAudioSource {
 public:
  // The object's name: T's short class name followed by this suffix ("Music_AudioSource").
  static constexpr const char* kNameSuffix = "_AudioSource";

  explicit StaticAudioSource(std::shared_ptr<engine::AudioMixerGroup> mixerGroup)
      : audioMixerGroup(std::move(mixerGroup)) {
    auto* object = engine::SceneObject::Create(StringExtentions::GetLastType(FullTypeName<T>()) + kNameSuffix);
    if (auto* camera = engine::Camera::Main()) object->transform().SetPosition(camera->transform().Position());
    engine::SceneManager::DontDestroyOnLoad(object);
    auto& source = object->template AddComponent<engine::AudioSource>();
    source.SetPlayOnAwake(false);
    source.SetOutputAudioMixerGroup(audioMixerGroup);
    audioSource = engine::Ref<engine::AudioSource>(&source);
  }

  engine::AudioSource* AudioSource() const { return audioSource.Get(); }

  void Play(const IListenableData& data, bool playOneShot) {
    auto* source = AudioSource();
    if (!source) return;
    if (playOneShot) {
      source->PlayOneShot(data.Clip(), data.Volume());
    } else {
      SetSourceToListenableData(data);
      source->Play();
    }
  }

  void SetSourceToListenableData(const IListenableData& data) {
    auto* source = AudioSource();
    if (!source) return;
    source->SetClip(data.Clip());
    source->SetVolume(data.Volume());
    source->SetPitch(data.Pitch());
  }

 private:
  engine::Ref<engine::AudioSource> audioSource;
  std::shared_ptr<engine::AudioMixerGroup> audioMixerGroup;
};

}  // namespace vorn
