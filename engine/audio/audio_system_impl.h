#pragma once
// Internal: the audio system's state, shared by the system, sources and listeners.
#include <memory>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/math/math.h"

namespace engine {
class Application;
class AudioClip;
class AudioListener;
class AudioSource;
namespace audio::detail {

struct ListenerPose {
  Vec3 position{0.0f};
  Vec3 right{1.0f, 0.0f, 0.0f};
  Vec3 up{0.0f, 1.0f, 0.0f};
  Vec3 forward{0.0f, 0.0f, 1.0f};
  Vec3 velocity{0.0f};
  float volume = 1.0f;
};

class AudioSystemImpl {
 public:
  struct Voice {
    bool inUse = false;
    AudioSource* owner = nullptr;
    bool oneShot = false;
    std::shared_ptr<AudioClip> clip;
    float scale = 1.0f;
    int priority = 128;
    uint64_t seq = 0;
    bool paused = false;
    VoiceParams last;
  };

  static AudioSystemImpl& Get();

  void Install(Application& app, bool headless, int maxVoices);
  void Shutdown();
  // The simulated backend when none is installed, and the frame hooks on the current application.
  Backend& EnsureBackend();

  // Starts a voice for src; returns the voice or -1 when every voice is more important.
  int StartVoice(AudioSource& src, std::shared_ptr<AudioClip> clip, bool oneShot, float scale, double offset);
  void Release(int voice);
  void Pause(int voice);
  void Resume(int voice);
  bool IsPlaying(int voice) const;

  void Advance(double seconds);
  void Update();
  ListenerPose ComputePose();

  void AddListener(AudioListener* l);
  void RemoveListener(AudioListener* l);
  AudioListener* CurrentListener() const;

  std::unique_ptr<Backend> backend;
  std::vector<Voice> voices;
  std::vector<AudioListener*> listeners;
  float masterVolume = 1.0f;
  float reverbLevel = 0.0f;
  int maxVoices = 32;

 private:
  void HookInto(Application& app);
  void UnhookFrame();
  void Announce(bool simulated);
  int Allocate(int priority);

  Application* hookedApp_ = nullptr;
  std::weak_ptr<int> hooksAlive_;  // expires when the hooked application drops its hooks
  int hookIds_[2] = {0, 0};
  uint64_t nextSeq_ = 1;
  ListenerPose pose_;
  Vec3 lastListenerPosition_{0.0f};
  bool hasLastListener_ = false;
  bool announced_ = false;  // the simulated-sound line, once per application
  bool warnedBusy_ = false;
};

}  // namespace audio::detail
}  // namespace engine
