#pragma once
// ReadSoundFileShape: a sound file's channels, rate and length, read from its header the way
// libsndfile reads them, without libsndfile. Start-up reads the header of every sound the content
// names; libsndfile (and the seven codec libraries it links) is then needed only to decode a clip
// that is played on a device, and opening an Ogg Vorbis file with it builds the whole decoder
// just to say how long the file is.
//
// Understood: RIFF WAVE files with integer PCM (8, 16, 24 or 32 bits) or float samples (32 or 64
// bits) whose format comes before their data and whose data lies whole inside the file; Ogg
// files holding one Vorbis stream. Anything else (and anything malformed) gives nullopt, and the
// caller asks libsndfile, whose answer and messages stay the ones that count.
#include <cstdint>
#include <filesystem>
#include <optional>

namespace engine::audio::detail {

struct SoundFileShape {
  int channels = 0;
  int frequency = 0;  // samples per second
  int64_t frames = 0;
  bool operator==(const SoundFileShape&) const = default;
};

std::optional<SoundFileShape> ReadSoundFileShape(const std::filesystem::path& file);

}  // namespace engine::audio::detail
