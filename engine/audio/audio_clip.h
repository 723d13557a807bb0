#pragma once
// AudioClip: a sound decoded from a WAV or OGG file (libsndfile) into 16-bit PCM, mono or stereo.
// Clips are shared and immutable; the audio backend uploads a clip to the device on first play.
// A clip loaded from a file knows its shape (channels, rate, length) from the file's header at
// once and decodes its samples on first use of Data(): start-up reads every sound the content
// names, and a run without a sound card (or a sound never played) never pays for decoding.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/content_types.h"

namespace engine {
namespace audio::detail {
struct SoundFileShape;
}

class AudioClip {
 public:
  // Longest decoded clip accepted (interleaved 16-bit samples): about six minutes of 44.1 kHz stereo.
  static constexpr size_t kMaxSamples = size_t{32} * 1024 * 1024;

  // Loads a clip by content path ("sounds/click.wav") from the main content folder. Cached while
  // anyone holds the clip: a second call returns the same object. Once nobody does, the next call
  // makes a new clip, from the header read before while the file bears the same stamp (see
  // FileStamp), from the file otherwise. A missing or undecodable file is logged as an
  // error and gives nullptr.
  static std::shared_ptr<AudioClip> Load(const std::string& contentPath);
  // Like Load, without logging: on failure returns nullptr and puts the reason in `error`.
  static std::shared_ptr<AudioClip> TryLoad(const std::string& contentPath, std::string& error);
  // Decodes a file on disk (not cached), samples included. On failure returns nullptr and puts the
  // reason in `error`.
  static std::shared_ptr<AudioClip> DecodeFile(const std::filesystem::path& file, std::string& error);
  // Reads a file's header (not cached) and checks its shape; the samples are decoded on first use
  // of Data(). On failure returns nullptr and puts the reason in `error`.
  static std::shared_ptr<AudioClip> OpenFile(const std::filesystem::path& file, std::string& error);
  // A clip made in code from interleaved samples (1 or 2 channels, frequency in Hz). nullptr with an
  // error logged when the shape is wrong.
  static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<int16_t> interleaved, int channels,
                                                int frequency);

  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  // File name without extension, or the name given to FromSamples.
  const std::string& Name() const { return name_; }
  // The content path it was loaded from; empty for clips made in code.
  const std::string& ContentPath() const { return contentPath_; }
  // Length in seconds at pitch 1.
  float Length() const { return frequency_ > 0 ? static_cast<float>(static_cast<double>(frames_) / frequency_) : 0.0f; }
  double LengthSeconds() const { return frequency_ > 0 ? static_cast<double>(frames_) / frequency_ : 0.0; }
  int Channels() const { return channels_; }
  int Frequency() const { return frequency_; }
  // Sample frames (one sample per channel each).
  int64_t Frames() const { return frames_; }
  // Interleaved samples, Frames() * Channels() of them. Decoded from the file on the first call
  // (main thread, like every use of a clip); a file that no longer decodes is logged once and
  // reads as silence of the clip's length.
  const std::vector<int16_t>& Data() const {
    if (!file_.empty()) DecodeSamples();
    return data_;
  }
  // Unique for the process; the backends key their device buffers by it.
  uint64_t Id() const { return id_; }

 private:
  AudioClip() = default;
  static std::shared_ptr<AudioClip> Make(std::string name, std::vector<int16_t> data, int channels, int frequency);
  // A clip of a file whose header gave `shape`, its samples decoded on first use.
  static std::shared_ptr<AudioClip> FromShape(const std::filesystem::path& file,
                                              const audio::detail::SoundFileShape& shape);
  // Fills data_ from file_ and forgets the file.
  void DecodeSamples() const;

  std::string name_;
  std::string contentPath_;
  mutable std::vector<int16_t> data_;
  mutable std::filesystem::path file_;  // where the samples still wait to be decoded; empty once they are
  int channels_ = 0;
  int frequency_ = 0;
  int64_t frames_ = 0;
  uint64_t id_ = 0;
};

// An audio clip field in content: a content path string ("sounds/click.wav"); null or "" is no clip.
// The file's header is read while the content loads, so a missing or unreadable sound is a content
// error naming the field; the samples are decoded when the clip is first played on a device.
template <>
struct FieldCodec<std::shared_ptr<AudioClip>> {
  static bool Read(const Json& j, std::shared_ptr<AudioClip>& v, ReadContext& ctx);
  static std::string TypeName() { return "audio clip path"; }
};

}  // namespace engine
