// Authored fields of the audio classes. In a template:
//   { "type": "AudioSource", "clip": "sounds/click.wav", "volume": 0.8, "spatialBlend": 1,
//     "rolloffMode": "Custom", "customRolloffCurve": { "keys": [ {"distance": 0, "gain": 1},
//     {"distance": 1, "gain": 0} ] }, "outputAudioMixerGroup": "audio/Sounds.asset", "playOnAwake": false }
// A mixer group asset: { "type": "AudioMixerGroup", "volume": 0.5, "parent": "audio/Master.asset" }
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer_group.h"
#include "engine/audio/audio_source.h"
#include "engine/content/content_types.h"

namespace engine {

// Ties the names used in content to the audio classes. Most source fields go through the setters
// that code also calls, so authored values meet the same limits: a volume of 3 is stored as 1. The
// strings are the authored format, so changing one breaks the content that uses it.
void RegisterAudioContentTypes() {
  ContentTypes::Enum<AudioRolloffMode>("AudioRolloffMode", {{"Logarithmic", AudioRolloffMode::Logarithmic},
                                                            {"Linear", AudioRolloffMode::Linear},
                                                            {"Custom", AudioRolloffMode::Custom}});
  // Keys are written straight into the record without clamping. Distance is a fraction of the
  // source's far limit, since RolloffGain divides by that limit before evaluating: with a maximum
  // of 500, a key at 0.5 applies at 250 units.
  ContentTypes::Struct<AudioRolloffKey>("AudioRolloffKey")
      .Field("distance", &AudioRolloffKey::distance)
      .Field("gain", &AudioRolloffKey::gain);
  // The keys need no sorting, because Evaluate scans the whole list for the neighbours of a
  // distance. An empty list makes it use the default curve.
  ContentTypes::Struct<AudioRolloffCurve>("AudioRolloffCurve").Field("keys", &AudioRolloffCurve::keys);

  ContentTypes::Asset<AudioMixerGroup>("AudioMixerGroup")
      .Property<float>("volume", [](AudioMixerGroup& g, const float& v) { g.SetVolume(v); })
      .Property<std::shared_ptr<AudioMixerGroup>>("parent",
                                                  [](AudioMixerGroup& g, const std::shared_ptr<AudioMixerGroup>& p) {
                                                    // The loop check runs in CheckFields, once every field is read.
                                                    g.parentAsset_ = p;
                                                    // Gain is computed through this raw pointer, while
                                                    // the shared pointer set beside it keeps the parent
                                                    // alive, so the two have to change together. A null
                                                    // parent clears both.
                                                    g.parent_ = p.get();
                                                  });

  ContentTypes::Component<AudioListener>("AudioListener");

  using S = AudioSource;
  // Each setter limits its own value without looking at the others, so minDistance and maxDistance
  // may come in either order; RolloffGain raises the far limit to the near one when it is used.
  // OnEnable reads playOnAwake and the clip, so both must be set before the source is enabled for
  // it to start by itself.
  ContentTypes::Component<AudioSource>("AudioSource")
      .Property<std::shared_ptr<AudioClip>>("clip", [](S& s, const std::shared_ptr<AudioClip>& c) { s.SetClip(c); })
      .Property<std::shared_ptr<AudioMixerGroup>>(
          "outputAudioMixerGroup", [](S& s, const std::shared_ptr<AudioMixerGroup>& g) { s.SetOutputAudioMixerGroup(g); })
      .Property<float>("volume", [](S& s, const float& v) { s.SetVolume(v); })
      .Property<float>("pitch", [](S& s, const float& v) { s.SetPitch(v); })
      .Property<int>("priority", [](S& s, const int& v) { s.SetPriority(v); })
      .Property<float>("stereoPan", [](S& s, const float& v) { s.SetStereoPan(v); })
      .Property<float>("spatialBlend", [](S& s, const float& v) { s.SetSpatialBlend(v); })
      .Property<float>("reverbZoneMix", [](S& s, const float& v) { s.SetReverbZoneMix(v); })
      .Property<float>("dopplerLevel", [](S& s, const float& v) { s.SetDopplerLevel(v); })
      .Property<float>("spread", [](S& s, const float& v) { s.SetSpread(v); })
      .Property<float>("minDistance", [](S& s, const float& v) { s.SetMinDistance(v); })
      .Property<float>("maxDistance", [](S& s, const float& v) { s.SetMaxDistance(v); })
      .Property<AudioRolloffMode>("rolloffMode", [](S& s, const AudioRolloffMode& v) { s.SetRolloffMode(v); })
      .Property<AudioRolloffCurve>("customRolloffCurve",
                                   [](S& s, const AudioRolloffCurve& v) { s.SetCustomRolloffCurve(v); })
      .Property<bool>("loop", [](S& s, const bool& v) { s.SetLoop(v); })
      .Property<bool>("mute", [](S& s, const bool& v) { s.SetMute(v); })
      .Property<bool>("playOnAwake", [](S& s, const bool& v) { s.SetPlayOnAwake(v); });
}

}  // namespace engine
