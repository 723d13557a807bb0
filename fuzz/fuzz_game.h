#pragma once
// What the fuzz targets that run real game code share: a scratch data folder in memory, a quiet
// log, and a violated property that stops the run.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/io/data_folder.h"
#include "engine/log/log.h"

namespace fuzz {

// A fresh folder for this process, in memory when /dev/shm exists: the save writes fsync.
inline std::filesystem::path ScratchFolder(const char* name) {
  std::filesystem::path base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
  auto dir = base / (std::string("beltrunner-fuzz-") + name + "-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

inline void QuietEngine(const std::filesystem::path& dataDir) {
  engine::DataFolder::SetOverride(dataDir);
  engine::EngineLog::SetStderrEnabled(false);
}

[[noreturn]] inline void Broken(const char* what) {
  std::fprintf(stderr, "property violated: %s\n", what);
  std::abort();
}

}  // namespace fuzz
