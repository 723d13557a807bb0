// Authored fields of the audio classes. In a template:
//   { "type": "AudioSource", "clip": "sounds/click.wav", "volume": 0.8, "spatialBlend": 1,
//     "rolloffMode": "Custom", "customRolloffCurve": { "keys": [ {"distance": 0, "gain": 1},
//     {"distance": 1, "gain": 0} ] }, "outputAudioMixerGroup": "audio/Sounds.asset", "playOnAwake": false }
// A mixer group asset: { "type": "AudioMixerGroup", "volume": 0.5, "parent": "audio/Master.asset" }
#include "engine/audio/audio_content_types.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer_group.h"
#include "engine/audio/audio_source.h"
#include "engine/content/content_types.h"

namespace engine {

// Where a setter's address is passed, no value type is written out, because it follows from the
// setter's parameter; changing that parameter therefore changes what the content field accepts.
// Lambdas remain where a single setter address can't do the job.
void RegisterAudioContentTypes() {
  ContentTypes::Enum<AudioRolloffMode>("AudioRolloffMode", {{"Logarithmic", AudioRolloffMode::Logarithmic},
                                                            {"Linear", AudioRolloffMode::Linear},
                                                            {"Custom", AudioRolloffMode::Custom}});
  // Negative gains are stored as written; RolloffGain raises the evaluated result to 0, so a curve
  // that dips below zero is silent there.
  ContentTypes::Struct<AudioRolloffKey>("AudioRolloffKey")
      .Field("distance", &AudioRolloffKey::distance)
      .Field("gain", &AudioRolloffKey::gain);
  ContentTypes::Struct<AudioRolloffCurve>("AudioRolloffCurve").Field("keys", &AudioRolloffCurve::keys);

  // Volume takes the clamping setter, but parent writes two private members, which the friend
  // declaration in AudioMixerGroup allows. Going through SetParent would take only a raw pointer
  // and leave parentAsset_ unset.
  ContentTypes::Asset<AudioMixerGroup>("AudioMixerGroup")
      .Property("volume", &AudioMixerGroup::SetVolume)
      .Property<std::shared_ptr<AudioMixerGroup>>("parent",
                                                  [](AudioMixerGroup& g, const std::shared_ptr<AudioMixerGroup>& p) {
                                                    // The loop check runs in CheckFields, once every field is read.
                                                    g.parentAsset_ = p;
                                                    // Must point to the same group as parentAsset_,
                                                    // since SetParent compares the two to decide whether
                                                    // ownership is still needed.
                                                    g.parent_ = p.get();
                                                  });

  // No fields are listed because the listener's one setting, the master volume, is static and
  // shared by the whole audio system.
  ContentTypes::Component<AudioListener>("AudioListener");

  using S = AudioSource;
  // The mixer group needs a lambda because its setter is overloaded for raw and shared pointers,
  // so its bare address would be ambiguous. The shared overload is the one wanted here, as it
  // makes the source keep the authored group alive.
  ContentTypes::Component<AudioSource>("AudioSource")
      .Property("clip", &S::SetClip)
      .Property<std::shared_ptr<AudioMixerGroup>>(
          "outputAudioMixerGroup", [](S& s, const std::shared_ptr<AudioMixerGroup>& g) { s.SetOutputAudioMixerGroup(g); })
      .Property("volume", &S::SetVolume)
      .Property("pitch", &S::SetPitch)
      .Property("priority", &S::SetPriority)
      .Property("stereoPan", &S::SetStereoPan)
      .Property("spatialBlend", &S::SetSpatialBlend)
      .Property("reverbZoneMix", &S::SetReverbZoneMix)
      .Property("dopplerLevel", &S::SetDopplerLevel)
      .Property("spread", &S::SetSpread)
      .Property("minDistance", &S::SetMinDistance)
      .Property("maxDistance", &S::SetMaxDistance)
      .Property("rolloffMode", &S::SetRolloffMode)
      .Property("customRolloffCurve", &S::SetCustomRolloffCurve)
      .Property("loop", &S::SetLoop)
      .Property("mute", &S::SetMute)
      .Property("playOnAwake", &S::SetPlayOnAwake);
}

}  // namespace engine
