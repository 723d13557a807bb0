#pragma once
// A throwaway content folder written by a test.
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace engine::test {

class TempContent {
 public:
  TempContent() {
    dir_ = std::filesystem::temp_directory_path() /
           ("beltrunner_content_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++)) / "content";
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  ~TempContent() { std::filesystem::remove_all(dir_.parent_path()); }
  void Write(const std::string& path, const std::string& text) const {
    auto p = dir_ / path;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  const std::filesystem::path& Dir() const { return dir_; }

 private:
  static inline int counter_ = 0;
  std::filesystem::path dir_;
};

}  // namespace engine::test
