#include "engine/audio/audio_clip.h"

#include <sndfile.h>

#include <atomic>
#include <map>
#include <system_error>

#include "engine/audio/audio_system.h"
#include "engine/content/content_database.h"
#include "engine/log/log.h"

namespace engine {

namespace {

std::map<std::string, std::weak_ptr<AudioClip>>& Cache() {
  static auto* cache = new std::map<std::string, std::weak_ptr<AudioClip>>();  // outlives static clips
  return *cache;
}

uint64_t NextClipId() {
  static std::atomic<uint64_t> next{1};
  return next++;
}

struct SndFileCloser {
  void operator()(SNDFILE* f) const {
    if (f) sf_close(f);
  }
};

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Make(std::string name, std::vector<int16_t> data, int channels, int frequency) {
  auto clip = std::shared_ptr<AudioClip>(new AudioClip());
  clip->name_ = std::move(name);
  clip->channels_ = channels;
  clip->frequency_ = frequency;
  clip->frames_ = static_cast<int64_t>(data.size() / static_cast<size_t>(channels));
  clip->data_ = std::move(data);
  clip->id_ = NextClipId();
  return clip;
}

AudioClip::~AudioClip() { audio::detail::OnClipDestroyed(id_); }

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<int16_t> interleaved, int channels,
                                                  int frequency) {
  if (channels < 1 || channels > 2 || frequency <= 0 || interleaved.size() % static_cast<size_t>(channels) != 0 ||
      interleaved.size() > kMaxSamples) {
    log::Error("Audio: cannot make clip \"{}\": {} samples, {} channels at {} Hz (mono or stereo, whole frames)", name,
               interleaved.size(), channels, frequency);
    return nullptr;
  }
  return Make(std::move(name), std::move(interleaved), channels, frequency);
}

namespace {

using SndFile = std::unique_ptr<SNDFILE, SndFileCloser>;

// Opens a sound file and checks that its header describes a clip the engine plays.
SndFile OpenChecked(const std::filesystem::path& file, SF_INFO& info, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    error = "file not found";
    return nullptr;
  }
  info = SF_INFO{};
  SndFile f(sf_open(file.string().c_str(), SFM_READ, &info));
  if (!f) {
    error = std::string("not a readable WAV or OGG file (") + sf_strerror(nullptr) + ")";
    return nullptr;
  }
  if (info.channels < 1 || info.channels > 2) {
    error = fmt::format("{} channels; only mono and stereo clips are supported", info.channels);
    return nullptr;
  }
  if (info.samplerate <= 0 || info.samplerate > 384000) {
    error = fmt::format("unusable sample rate {} Hz", info.samplerate);
    return nullptr;
  }
  if (info.frames <= 0) {
    error = "the file holds no samples";
    return nullptr;
  }
  if (static_cast<unsigned long long>(info.frames) * static_cast<unsigned>(info.channels) > AudioClip::kMaxSamples) {
    error = fmt::format("too long ({} frames; at most {} samples are decoded)", info.frames, AudioClip::kMaxSamples);
    return nullptr;
  }
  return f;
}

// Every sample of an opened file as 16-bit, at most the header's frame count; empty with the
// reason in `error` when nothing decodes.
std::vector<int16_t> ReadSamples(SNDFILE* f, const SF_INFO& info, std::string& error) {
  std::vector<int16_t> data(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
  // libsndfile converts any sample format (float, 24-bit, Vorbis) to 16-bit here.
  sf_count_t got = sf_readf_short(f, data.data(), info.frames);
  if (got <= 0) {
    error = std::string("decoding failed (") + sf_strerror(f) + ")";
    return {};
  }
  data.resize(static_cast<size_t>(got) * static_cast<size_t>(info.channels));
  return data;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::DecodeFile(const std::filesystem::path& file, std::string& error) {
  SF_INFO info;
  SndFile f = OpenChecked(file, info, error);
  if (!f) return nullptr;
  std::vector<int16_t> data = ReadSamples(f.get(), info, error);
  if (data.empty()) return nullptr;
  return Make(file.stem().string(), std::move(data), info.channels, info.samplerate);
}

std::shared_ptr<AudioClip> AudioClip::OpenFile(const std::filesystem::path& file, std::string& error) {
  SF_INFO info;
  if (!OpenChecked(file, info, error)) return nullptr;
  auto clip = Make(file.stem().string(), {}, info.channels, info.samplerate);
  clip->frames_ = info.frames;
  clip->file_ = file;
  return clip;
}

void AudioClip::DecodeSamples() const {
  const std::filesystem::path file = std::move(file_);
  file_.clear();
  std::string error;
  SF_INFO info;
  if (SndFile f = OpenChecked(file, info, error)) {
    if (info.channels != channels_ || info.samplerate != frequency_)
      error = "the file changed since the clip was loaded";
    else
      data_ = ReadSamples(f.get(), info, error);
  }
  if (data_.empty())
    log::Error("Audio: cannot decode clip \"{}\": {}", contentPath_.empty() ? file.string() : contentPath_, error);
  // The clip keeps the length its header gave: a shorter decode ends in silence.
  data_.resize(static_cast<size_t>(frames_) * static_cast<size_t>(channels_), 0);
}

std::shared_ptr<AudioClip> AudioClip::TryLoad(const std::string& contentPath, std::string& error) {
  auto& cache = Cache();
  if (auto it = cache.find(contentPath); it != cache.end()) {
    if (auto alive = it->second.lock()) return alive;
  }
  auto resolved = ContentDatabase::Main().ResolvePath(contentPath);
  if (!resolved) {
    error = "not a path inside the content folder";
    return nullptr;
  }
  auto clip = OpenFile(*resolved, error);
  if (!clip) return nullptr;
  clip->contentPath_ = contentPath;
  cache[contentPath] = clip;
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& contentPath) {
  std::string error;
  auto clip = TryLoad(contentPath, error);
  if (!clip) log::Error("Audio: cannot load clip \"{}\": {}", contentPath, error);
  return clip;
}

bool FieldCodec<std::shared_ptr<AudioClip>>::Read(const Json& j, std::shared_ptr<AudioClip>& v, ReadContext& ctx) {
  v.reset();
  if (j.is_null()) return true;
  if (!j.is_string()) {
    ctx.Error("expected an audio clip path (a string such as \"sounds/click.wav\"), got " + DescribeJson(j));
    return false;
  }
  std::string path = j.get<std::string>();
  if (path.empty()) return true;
  if (!ctx.FileExists(path)) {
    ctx.Error("missing file \"" + path + "\"");
    return false;
  }
  std::string error;
  v = AudioClip::TryLoad(path, error);
  if (!v) {
    ctx.Error("cannot load audio clip \"" + path + "\": " + error);
    return false;
  }
  return true;
}

}  // namespace engine
