/*
 * Checks how the data folder is chosen, when it is created, and how a lock keeps a second holder
 * out. Path() takes the override first, then the environment variable, then the platform's
 * per-user folder, and creates what it returns, while Locate() only names it. The override and the
 * environment belong to the whole process, so the tests reset what they set before the next one
 * runs.
 */
#include "engine/io/data_folder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "engine/io/atomic_file.h"
#include "engine/io/data_folder_lock.h"
#include "engine/log/log.h"

#include "tests/engine/io/temp_dir.h"

namespace engine {
namespace {

using testing_support::TempDir;

// A path ending in a slash compares unequal to the same path without it, so trailing slashes are
// removed. The size check keeps the root "/" from becoming empty.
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
  // Adjacent literals are joined here, so the product name macro must expand to a string literal.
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
  // Switching to another folder and back makes the override change between the two lookups of the
  // deep folder.
  DataFolder::SetOverride(dir / "other");
  DataFolder::Path();
  DataFolder::SetOverride(deep);
  DataFolder::Path();
  EXPECT_TRUE(std::filesystem::is_directory(deep));
  DataFolder::ClearOverride();
}

// Tools that only read find the folder without making it.
TEST(DataFolder, LocateCreatesNothing) {
  TempDir dir;
  ::setenv("XDG_DATA_HOME", (dir / "xdg").c_str(), 1);
  // Expects the folder's environment variable to be unset, as it would win over the per-user path.
  EXPECT_EQ(Clean(dir / "xdg" / BELTRUNNER_PRODUCT_NAME), Clean(DataFolder::Locate()));
  DataFolder::SetOverride(dir / "cli" / "deep");
  EXPECT_EQ(dir / "cli" / "deep", DataFolder::Locate());
  EXPECT_FALSE(std::filesystem::exists(dir / "xdg"));
  EXPECT_FALSE(std::filesystem::exists(dir / "cli"));
  // Path() creates the folder, so this comparison must come after the checks that nothing exists.
  EXPECT_EQ(DataFolder::Locate(), DataFolder::Path()) << "the folder the game uses";
  DataFolder::ClearOverride();
  EXPECT_EQ(Clean(DataFolder::Locate()), Clean(DataFolder::Path())) << "SDL's path, computed the same way";
  ::unsetenv("XDG_DATA_HOME");
}

TEST(DataFolderLock, SecondHolderIsRefusedNamingTheFolderUntilTheFirstEnds) {
  TempDir dir;
  std::string error;
  auto first = DataFolderLock::Acquire(dir.Path(), &error);
  ASSERT_NE(first, nullptr) << error;
  EXPECT_EQ(DataFolderLock::Acquire(dir.Path(), &error), nullptr);
  // Both attempts come from this process, so the holder named in the message is the test's own
  // process id.
  EXPECT_EQ(error, "the data folder " + dir.Path().string() + " is in use by another instance of the game (process " +
                       std::to_string(::getpid()) + ")");
  first.reset();
  EXPECT_NE(DataFolderLock::Acquire(dir.Path(), &error), nullptr) << "released with its holder";
}

TEST(DataFolderLock, TakingTheLockRemovesTemporariesOfKilledRuns) {
  TempDir dir;
  // The name follows the pattern of a writer's temporary: a leading dot, the target's name, then
  // ".tmp-" and six characters.
  AtomicFile::Write(dir / ".Save.dat.tmp-Ab12Cd", std::string_view("half a save"));
  AtomicFile::Write(dir / "Save.dat", std::string_view("save"));
  // Must exist before the lock is taken, since the removal is logged during Acquire.
  LogCapture log;
  auto lock = DataFolderLock::Acquire(dir.Path(), nullptr);
  ASSERT_NE(lock, nullptr);
  EXPECT_FALSE(std::filesystem::exists(dir / ".Save.dat.tmp-Ab12Cd"));
  EXPECT_TRUE(std::filesystem::exists(dir / "Save.dat"));
  EXPECT_EQ(1, log.Count("Removed 1 temporary file(s) left in"));
}

}  // namespace
}  // namespace engine
