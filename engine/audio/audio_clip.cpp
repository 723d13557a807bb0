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

std::shared_ptr<AudioClip> AudioClip::DecodeFile(const std::filesystem::path& file, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    error = "file not found";
    return nullptr;
  }
  SF_INFO info{};
  std::unique_ptr<SNDFILE, SndFileCloser> f(sf_open(file.string().c_str(), SFM_READ, &info));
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
  if (static_cast<unsigned long long>(info.frames) * static_cast<unsigned>(info.channels) > kMaxSamples) {
    error = fmt::format("too long ({} frames; at most {} samples are decoded)", info.frames, kMaxSamples);
    return nullptr;
  }
  std::vector<int16_t> data(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
  // libsndfile converts any sample format (float, 24-bit, Vorbis) to 16-bit here.
  sf_count_t got = sf_readf_short(f.get(), data.data(), info.frames);
  if (got <= 0) {
    error = std::string("decoding failed (") + sf_strerror(f.get()) + ")";
    return nullptr;
  }
  data.resize(static_cast<size_t>(got) * static_cast<size_t>(info.channels));
  return Make(file.stem().string(), std::move(data), info.channels, info.samplerate);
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
  auto clip = DecodeFile(*resolved, error);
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
