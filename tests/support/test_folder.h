#pragma once
// Temporary folders for tests: the one place that makes them.
//   FreshTestFolder("beltrunner_save")  an empty folder named after the running test, removed when
//                                        the test passes and left in place when it fails (its
//                                        files can be looked at);
//   TempFolder folder("io");             an empty folder removed with everything in it at scope end,
//                                        optionally with a subfolder its Dir() names ("content").
// Names carry the process (tests run in parallel processes) and a count of folders made in it (a
// test run again in one process gets a new folder, so nothing cached for the old one, such as the
// preferences, is taken for it).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace testing_support {

// A new, empty folder <temp>/<prefix>_<pid>_<n>[_<name>].
inline std::filesystem::path NewTempFolder(const std::string& prefix, const std::string& name = "") {
  static int made = 0;
  auto dir = std::filesystem::temp_directory_path() /
             (prefix + "_" + std::to_string(getpid()) + "_" + std::to_string(++made) + (name.empty() ? "" : "_" + name));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// Removes the folders FreshTestFolder made for a test once the test has passed (its fixture is
// destroyed by then, so nothing writes there any more). Many of these folders hold a copy of the
// content or a whole game's data folder; left behind, every run of the suite would add to them.
class PassedTestFolders : public ::testing::EmptyTestEventListener {
 public:
  static void Add(const std::filesystem::path& dir) {
    static PassedTestFolders* installed = [] {
      auto* listener = new PassedTestFolders;  // the listener list owns it
      ::testing::UnitTest::GetInstance()->listeners().Append(listener);
      return listener;
    }();
    installed->dirs_.push_back(dir);
  }
  void OnTestEnd(const ::testing::TestInfo& info) override {
    if (info.result() && info.result()->Passed()) {
      std::error_code ec;
      for (const auto& dir : dirs_) std::filesystem::remove_all(dir, ec);
    }
    dirs_.clear();
  }

 private:
  std::vector<std::filesystem::path> dirs_;
};

inline std::filesystem::path FreshTestFolder(const std::string& prefix) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "_" + info->name();
  for (char& c : name)
    if (c == '/') c = '_';
  auto dir = NewTempFolder(prefix, name);
  PassedTestFolders::Add(dir);
  return dir;
}

class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix = "beltrunner", const std::string& subfolder = "")
      : root_(NewTempFolder(prefix)), dir_(subfolder.empty() ? root_ : root_ / subfolder) {
    std::filesystem::create_directories(dir_);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The folder (the subfolder when one was asked for).
  const std::filesystem::path& Dir() const { return dir_; }
  const std::filesystem::path& Path() const { return dir_; }
  // A file path inside it, its parent folders made.
  std::filesystem::path Path(const std::string& relative) const {
    auto p = dir_ / relative;
    std::filesystem::create_directories(p.parent_path());
    return p;
  }
  std::filesystem::path operator/(const std::string& relative) const { return dir_ / relative; }
  // Writes text (bytes as given) to a file inside it.
  void Write(const std::string& relative, const std::string& text) const {
    std::ofstream(Path(relative), std::ios::binary) << text;
  }

 private:
  std::filesystem::path root_;
  std::filesystem::path dir_;
};

}  // namespace testing_support
