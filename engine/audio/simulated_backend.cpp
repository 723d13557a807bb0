// The backend for runs without a sound card: voices keep their playing state and position in
// time exactly as a device would (pitch scales the rate, non-looping voices end at the clip's
// end), but nothing is mixed.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"

namespace engine::audio::detail {
namespace {

class SimulatedBackend final : public Backend {
 public:
  explicit SimulatedBackend(int voices) : voices_(static_cast<size_t>(voices)) {}
  std::string Name() const override { return "simulated"; }
  bool Simulated() const override { return true; }
  int VoiceCount() const override { return static_cast<int>(voices_.size()); }

  void Start(int v, const AudioClip& clip, double offset, const VoiceParams& p) override {
    auto& s = voices_[static_cast<size_t>(v)];
    s.length = clip.LengthSeconds();
    s.offset = std::clamp(offset, 0.0, s.length);
    s.params = p;
    s.state = s.offset < s.length || p.loop ? State::Playing : State::Stopped;
  }
  void Pause(int v) override {
    auto& s = voices_[static_cast<size_t>(v)];
    if (s.state == State::Playing) s.state = State::Paused;
  }
  void Resume(int v) override {
    auto& s = voices_[static_cast<size_t>(v)];
    if (s.state == State::Paused) s.state = State::Playing;
  }
  void Stop(int v) override { voices_[static_cast<size_t>(v)] = Voice{}; }
  bool IsPlaying(int v) override { return voices_[static_cast<size_t>(v)].state == State::Playing; }
  double Offset(int v) override { return voices_[static_cast<size_t>(v)].offset; }
  void Seek(int v, double seconds) override {
    auto& s = voices_[static_cast<size_t>(v)];
    s.offset = std::clamp(seconds, 0.0, s.length);
  }
  void Apply(int v, const VoiceParams& p) override { voices_[static_cast<size_t>(v)].params = p; }

  void Advance(double seconds) override {
    if (!(seconds > 0)) return;
    for (auto& s : voices_) {
      if (s.state != State::Playing) continue;
      s.offset += seconds * std::fabs(s.params.pitch);
      if (s.length <= 0) {
        s.state = State::Stopped;
      } else if (s.params.loop) {
        s.offset = std::fmod(s.offset, s.length);
      } else if (s.offset >= s.length - kEndTolerance) {
        // A device stops at the last sample and rewinds; keep the same observable state.
        s.offset = 0;
        s.state = State::Stopped;
      }
    }
  }

 private:
  // Frame deltas summed in floating point land a hair short of an exact end.
  static constexpr double kEndTolerance = 1e-6;
  enum class State { Stopped, Playing, Paused };
  struct Voice {
    State state = State::Stopped;
    double offset = 0;
    double length = 0;
    VoiceParams params;
  };
  std::vector<Voice> voices_;
};

}  // namespace

std::unique_ptr<Backend> MakeSimulatedBackend(int voices) { return std::make_unique<SimulatedBackend>(voices); }

}  // namespace engine::audio::detail
