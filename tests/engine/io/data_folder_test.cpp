#include "engine/io/data_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/engine/io/temp_dir.h"

namespace engine {
namespace {

using testing_support::TempDir;

std::filesystem::path Clean(const std::filesystem::path& p) {
  auto s = p.lexically_normal().string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

TEST(DataFolder, OverrideWinsOverEnvironmentWhichWinsOverPlatform) {
  TempDir dir;
  // Keep SDL's per-user path inside the test folder.
  ::setenv("XDG_DATA_HOME", (dir / "xdg").c_str(), 1);
  ::setenv(DataFolder::kEnvironmentVariable, (dir / "env").c_str(), 1);
  DataFolder::SetOverride(dir / "cli");
  EXPECT_EQ(Clean(dir / "cli"), Clean(DataFolder::Path()));
  DataFolder::ClearOverride();
  EXPECT_EQ(Clean(dir / "env"), Clean(DataFolder::Path()));
  ::unsetenv(DataFolder::kEnvironmentVariable);
  EXPECT_EQ(Clean(dir / "xdg" / BELTRUNNER_PRODUCT_NAME), Clean(DataFolder::Path()));
  ::setenv(DataFolder::kEnvironmentVariable, "", 1);  // empty counts as unset
  EXPECT_EQ(Clean(dir / "xdg" / BELTRUNNER_PRODUCT_NAME), Clean(DataFolder::Path()));
  for (const char* sub : {"cli", "env", "xdg/" BELTRUNNER_PRODUCT_NAME})
    EXPECT_TRUE(std::filesystem::is_directory(dir / sub)) << sub;
  ::unsetenv(DataFolder::kEnvironmentVariable);
  ::unsetenv("XDG_DATA_HOME");
}

TEST(DataFolder, MissingFolderIsCreatedWithParents) {
  TempDir dir;
  const auto deep = dir / "a" / "b" / "c";
  DataFolder::SetOverride(deep);
  EXPECT_EQ(deep, DataFolder::Path());
  EXPECT_TRUE(std::filesystem::is_directory(deep));
  // Removed while running: the next call makes it again.
  std::filesystem::remove_all(dir / "a");
  DataFolder::SetOverride(dir / "other");
  DataFolder::Path();
  DataFolder::SetOverride(deep);
  DataFolder::Path();
  EXPECT_TRUE(std::filesystem::is_directory(deep));
  DataFolder::ClearOverride();
}

}  // namespace
}  // namespace engine
