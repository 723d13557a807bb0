#include "engine/audio/audio_clip.h"

#include <atomic>
#include <map>
#include <optional>
#include <system_error>

#include "engine/audio/audio_system.h"
#include "engine/audio/sndfile_library.h"
#include "engine/audio/sound_file_shape.h"
#include "engine/content/content_database.h"
#include "engine/log/log.h"

namespace engine {

namespace {

// A clip loaded by content path, and the header it was made from with the stamp of the look
// before that read: a clip nobody holds any more is made again from the header while its file
// still bears the stamp (a level's load brings back the sounds the last level's unload let go).
struct CachedClip {
  std::weak_ptr<AudioClip> clip;
  audio::detail::SoundFileShape shape;
  std::filesystem::path file;
  std::optional<FileStamp> stamp;
};

std::map<std::string, CachedClip>& Cache() {
  static auto* cache = new std::map<std::string, CachedClip>();  // outlives static clips
  return *cache;
}

uint64_t NextClipId() {
  static std::atomic<uint64_t> next{1};
  return next++;
}

struct SndFileCloser {
  decltype(&::sf_close) close = nullptr;
  void operator()(SNDFILE* f) const {
    if (f) close(f);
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

// Whether a header describes a clip the engine plays, whoever read it.
bool CheckShape(const audio::detail::SoundFileShape& shape, std::string& error) {
  if (shape.channels < 1 || shape.channels > 2) {
    error = fmt::format("{} channels; only mono and stereo clips are supported", shape.channels);
    return false;
  }
  if (shape.frequency <= 0 || shape.frequency > 384000) {
    error = fmt::format("unusable sample rate {} Hz", shape.frequency);
    return false;
  }
  if (shape.frames <= 0) {
    error = "the file holds no samples";
    return false;
  }
  if (static_cast<unsigned long long>(shape.frames) * static_cast<unsigned>(shape.channels) > AudioClip::kMaxSamples) {
    error = fmt::format("too long ({} frames; at most {} samples are decoded)", shape.frames, AudioClip::kMaxSamples);
    return false;
  }
  return true;
}

bool CheckIsFile(const std::filesystem::path& file, std::string& error) {
  std::error_code ec;
  if (std::filesystem::is_regular_file(file, ec)) return true;
  error = "file not found";
  return false;
}

// A sound file opened with libsndfile, its header checked.
struct OpenedFile {
  audio::detail::SndfileLibrary sf;
  SF_INFO info{};
  SndFile file{nullptr, SndFileCloser{}};
};

std::optional<OpenedFile> OpenChecked(const std::filesystem::path& file, std::string& error) {
  if (!CheckIsFile(file, error)) return std::nullopt;
  std::optional<audio::detail::SndfileLibrary> sf = audio::detail::SndfileLibrary::Load(error);
  if (!sf) return std::nullopt;
  OpenedFile opened{*sf};
  opened.file = SndFile(sf->sf_open(file.string().c_str(), SFM_READ, &opened.info), SndFileCloser{sf->sf_close});
  if (!opened.file) {
    error = std::string("not a readable WAV or OGG file (") + sf->sf_strerror(nullptr) + ")";
    return std::nullopt;
  }
  const SF_INFO& info = opened.info;
  if (!CheckShape({info.channels, info.samplerate, info.frames}, error)) return std::nullopt;
  return opened;
}

// Every sample of an opened file as 16-bit, at most the header's frame count; empty with the
// reason in `error` when nothing decodes.
std::vector<int16_t> ReadSamples(const OpenedFile& f, std::string& error) {
  const SF_INFO& info = f.info;
  std::vector<int16_t> data(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
  // libsndfile converts any sample format (float, 24-bit, Vorbis) to 16-bit here.
  sf_count_t got = f.sf.sf_readf_short(f.file.get(), data.data(), info.frames);
  if (got <= 0) {
    error = std::string("decoding failed (") + f.sf.sf_strerror(f.file.get()) + ")";
    return {};
  }
  data.resize(static_cast<size_t>(got) * static_cast<size_t>(info.channels));
  return data;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::DecodeFile(const std::filesystem::path& file, std::string& error) {
  std::optional<OpenedFile> f = OpenChecked(file, error);
  if (!f) return nullptr;
  std::vector<int16_t> data = ReadSamples(*f, error);
  if (data.empty()) return nullptr;
  return Make(file.stem().string(), std::move(data), f->info.channels, f->info.samplerate);
}

namespace {

// The header of a sound file as the engine takes it: read directly where the file is plain,
// by libsndfile otherwise. nullopt with the reason in `error`.
std::optional<audio::detail::SoundFileShape> ReadShape(const std::filesystem::path& file, std::string& error) {
  if (!CheckIsFile(file, error)) return std::nullopt;
  // The header as libsndfile would read it, without loading libsndfile where the file is plain;
  // libsndfile itself for every other file.
  std::optional<audio::detail::SoundFileShape> shape = audio::detail::ReadSoundFileShape(file);
  if (!shape) {
    std::optional<OpenedFile> f = OpenChecked(file, error);
    if (!f) return std::nullopt;
    return audio::detail::SoundFileShape{f->info.channels, f->info.samplerate, f->info.frames};
  }
  if (!CheckShape(*shape, error)) return std::nullopt;
  return shape;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromShape(const std::filesystem::path& file,
                                                const audio::detail::SoundFileShape& shape) {
  auto clip = Make(file.stem().string(), {}, shape.channels, shape.frequency);
  clip->frames_ = shape.frames;
  clip->file_ = file;
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::OpenFile(const std::filesystem::path& file, std::string& error) {
  std::optional<audio::detail::SoundFileShape> shape = ReadShape(file, error);
  return shape ? FromShape(file, *shape) : nullptr;
}

void AudioClip::DecodeSamples() const {
  const std::filesystem::path file = std::move(file_);
  file_.clear();
  std::string error;
  if (std::optional<OpenedFile> f = OpenChecked(file, error)) {
    if (f->info.channels != channels_ || f->info.samplerate != frequency_)
      error = "the file changed since the clip was loaded";
    else
      data_ = ReadSamples(*f, error);
  }
  if (data_.empty())
    log::Error("Audio: cannot decode clip \"{}\": {}", contentPath_.empty() ? file.string() : contentPath_, error);
  // The clip keeps the length its header gave: a shorter decode ends in silence.
  data_.resize(static_cast<size_t>(frames_) * static_cast<size_t>(channels_), 0);
}

std::shared_ptr<AudioClip> AudioClip::TryLoad(const std::string& contentPath, std::string& error) {
  ContentDatabase& content = ContentDatabase::Main();
  auto& cache = Cache();
  auto cached = cache.find(contentPath);
  if (cached != cache.end()) {
    if (auto alive = cached->second.clip.lock()) return alive;
  }
  auto resolved = content.ResolvePath(contentPath);
  if (!resolved) {
    error = "not a path inside the content folder";
    return nullptr;
  }
  std::shared_ptr<AudioClip> clip;
  if (cached != cache.end() && cached->second.stamp && cached->second.file == *resolved &&
      content.Bears(contentPath, *cached->second.stamp)) {
    clip = FromShape(*resolved, cached->second.shape);
  } else {
    std::optional<FileStamp> stamp = content.SettledStamp(contentPath);
    std::optional<audio::detail::SoundFileShape> shape = ReadShape(*resolved, error);
    if (!shape) return nullptr;
    clip = FromShape(*resolved, *shape);
    cached = cache.insert_or_assign(contentPath, CachedClip{{}, *shape, *resolved, stamp}).first;
  }
  clip->contentPath_ = contentPath;
  cached->second.clip = clip;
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
