// Sound headers from arbitrary bytes: the reader either gives a shape or leaves the file to
// libsndfile; it never reads outside the bytes, loops or crashes.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/audio/sound_file_shape.h"

namespace {
// The reader takes a path: each input goes through one file of this process's own.
struct InputFile {
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("beltrunner_fuzz_sound_" + std::to_string(getpid()));
  ~InputFile() {
    std::error_code ec;
    std::filesystem::remove(path, ec);
  }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const InputFile input;
  if (FILE* f = std::fopen(input.path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  const auto shape = engine::audio::detail::ReadSoundFileShape(input.path);
  if (shape && (shape->channels < 1 || shape->channels > 2 || shape->frequency <= 0 || shape->frames < 0))
    __builtin_trap();
  return 0;
}
