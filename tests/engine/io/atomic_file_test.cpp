#include "engine/io/atomic_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "tests/engine/io/temp_dir.h"

namespace engine {
namespace {

using testing_support::TempDir;

int CountTemporaries(const std::filesystem::path& folder) {
  int n = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename().string().find(".tmp-") != std::string::npos) ++n;
  return n;
}

TEST(AtomicFile, WriteReplacesTheWholeContent) {
  TempDir dir;
  const auto path = dir / "Save.dat";
  EXPECT_FALSE(AtomicFile::Exists(path));
  AtomicFile::Write(path, std::string(10000, 'a'));
  AtomicFile::Write(path, std::string_view("short"));
  EXPECT_TRUE(AtomicFile::Exists(path));
  EXPECT_EQ("short", AtomicFile::ReadText(path).value());
  AtomicFile::Write(path, std::string_view(""));
  EXPECT_EQ(Bytes{}, AtomicFile::ReadFile(path).value());
  const std::string binary("a\0b\xff", 4);
  AtomicFile::Write(path, binary);
  EXPECT_EQ(binary, AtomicFile::ReadText(path).value());
  EXPECT_EQ(0, CountTemporaries(dir.Path()));
}

TEST(AtomicFile, KeepsPermissionBitsOfTheReplacedFile) {
  TempDir dir;
  const auto path = dir / "prefs.json";
  AtomicFile::Write(path, std::string_view("1"));
  struct stat st {};
  ASSERT_EQ(0, ::stat(path.c_str(), &st));
  EXPECT_EQ(0644u, st.st_mode & 0777);
  ASSERT_EQ(0, ::chmod(path.c_str(), 0600));
  AtomicFile::Write(path, std::string_view("2"));
  ASSERT_EQ(0, ::stat(path.c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 0777);
}

TEST(AtomicFile, FailuresAreReportedAndLeaveTheTargetAlone) {
  TempDir dir;
  // Missing folder.
  const auto inMissing = dir / "missing" / "Save.dat";
  try {
    AtomicFile::Write(inMissing, std::string_view("x"));
    FAIL() << "no error for a missing folder";
  } catch (const IoError& e) {
    EXPECT_NE(std::string::npos, std::string(e.what()).find(inMissing.string())) << e.what();
  }
  std::string error;
  EXPECT_FALSE(AtomicFile::TryWrite(inMissing, Bytes{1, 2}, &error));
  EXPECT_NE(std::string::npos, error.find("Save.dat"));

  // A folder where the file should be: the rename fails, the folder and its content stay.
  const auto blocked = dir / "blocked";
  std::filesystem::create_directories(blocked / "inner");
  EXPECT_THROW(AtomicFile::Write(blocked, std::string_view("x")), IoError);
  EXPECT_TRUE(std::filesystem::is_directory(blocked / "inner"));
  EXPECT_EQ(0, CountTemporaries(dir.Path()));
}

TEST(AtomicFile, ReadExistsDelete) {
  TempDir dir;
  const auto path = dir / "a.bin";
  std::string error;
  EXPECT_FALSE(AtomicFile::ReadFile(path, &error).has_value());
  EXPECT_NE(std::string::npos, error.find("a.bin"));
  EXPECT_FALSE(AtomicFile::ReadFile(dir.Path(), &error).has_value());  // a folder is not a file
  EXPECT_FALSE(AtomicFile::Exists(dir.Path()));

  AtomicFile::Write(path, std::string_view("data"));
  EXPECT_TRUE(AtomicFile::Delete(path));
  EXPECT_FALSE(AtomicFile::Exists(path));
  EXPECT_TRUE(AtomicFile::Delete(path));  // nothing left to delete is success

  const auto folder = dir / "sub";
  std::filesystem::create_directories(folder);
  EXPECT_FALSE(AtomicFile::Delete(folder, &error));  // never removes a folder
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(std::filesystem::is_directory(folder));
}

// What stands where a file should be but is not a regular file: reading never opens it for a
// blocking read (a FIFO would wait for a writer for ever), and writing never replaces it.
TEST(AtomicFile, SpecialFilesAreRefusedWithoutBlocking) {
  TempDir dir;
  const struct {
    const char* name;
    void (*make)(const std::filesystem::path&);
    const char* kind;
  } cases[] = {
      {"FIFO", [](const std::filesystem::path& p) { ASSERT_EQ(0, ::mkfifo(p.c_str(), 0644)); }, "a FIFO"},
      {"folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }, "a folder"},
      {"device", [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/zero", p); }, "a device"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = dir / (std::string("special-") + c.name);
    c.make(path);
    EXPECT_EQ(AtomicFile::NonRegularKind(path), std::optional<std::string>(c.kind));
    std::string error;
    EXPECT_FALSE(AtomicFile::ReadFile(path, &error).has_value());
    EXPECT_NE(error.find(std::string(c.kind) + ", not a regular file"), std::string::npos) << error;
    EXPECT_THROW(AtomicFile::Write(path, std::string_view("x")), IoError);
    EXPECT_EQ(AtomicFile::NonRegularKind(path), std::optional<std::string>(c.kind)) << "left in place";
  }
  EXPECT_EQ(0, CountTemporaries(dir.Path()));
}

// The size is checked before reading: a huge file costs no memory.
TEST(AtomicFile, FileAboveTheLimitIsRefusedBeforeReading) {
  TempDir dir;
  const auto path = dir / "Save.dat";
  AtomicFile::Write(path, std::string_view("12345"));
  std::filesystem::resize_file(path, std::uintmax_t{4} << 30);  // sparse: no disk space used
  std::string error;
  EXPECT_FALSE(AtomicFile::ReadFile(path, &error, std::size_t{64} << 20).has_value());
  EXPECT_NE(error.find("4294967296 bytes exceed the limit of 67108864 bytes"), std::string::npos) << error;
  std::filesystem::resize_file(path, 5);
  EXPECT_EQ(AtomicFile::ReadText(path, nullptr, 5).value_or("<refused>"), "12345") << "the limit itself is fine";
  EXPECT_FALSE(AtomicFile::ReadText(path, nullptr, 4).has_value());
}

TEST(AtomicFile, RemoveStaleTemporariesTakesOnlyWritersTemporaries) {
  TempDir dir;
  const char* stale[] = {".Save.dat.tmp-a1B2c3", ".prefs.json.tmp-XyZ789"};
  const char* kept[] = {"Save.dat", "prefs.json", "Save.dat.tmp-a1B2c3", ".tmp-a1B2c3", ".Save.dat.tmp-abc",
                        "notes.tmp-123456"};
  for (const char* name : stale) AtomicFile::Write(dir / name, std::string_view("x"));
  for (const char* name : kept) AtomicFile::Write(dir / name, std::string_view("x"));
  std::filesystem::create_directory(dir / ".folder.tmp-123456");
  EXPECT_EQ(2, AtomicFile::RemoveStaleTemporaries(dir.Path()));
  for (const char* name : stale) EXPECT_FALSE(std::filesystem::exists(dir / name)) << name;
  for (const char* name : kept) EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
  EXPECT_TRUE(std::filesystem::is_directory(dir / ".folder.tmp-123456"));
}

// Version v of the file: a header naming v and the length, then bytes derived from v. Lengths vary
// so a torn write shows as a wrong length as well as wrong bytes.
std::string Version(uint32_t v) {
  const size_t length = (512u << 10) + (v % 7u) * (64u << 10);
  std::string header = "version=" + std::to_string(v) + ";length=" + std::to_string(length) + ";";
  std::string out = header;
  out.resize(length);
  for (size_t i = header.size(); i < length; ++i) out[i] = static_cast<char>((v * 31u + i * 7u) % 251u);
  return out;
}

// The version number the content is exactly, or -1 when it is no complete version.
long long WhichVersion(const std::string& content) {
  if (content.rfind("version=", 0) != 0) return -1;
  const long long v = std::stoll(content.substr(8));
  return Version(static_cast<uint32_t>(v)) == content ? v : -1;
}

TEST(AtomicFile, SigkillDuringReplaceLeavesOldOrNewFileComplete) {
  TempDir dir;
  const auto path = dir / "Save.dat";
  AtomicFile::Write(path, Version(0));
  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> delayUs(0, 40000);
  std::set<long long> seen;
  constexpr int kIterations = 40;

  for (int iter = 0; iter < kIterations; ++iter) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      try {
        for (uint32_t v = 1 + static_cast<uint32_t>(iter) * 100000u;; ++v) AtomicFile::Write(path, Version(v));
      } catch (...) {
        ::_exit(2);
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    ASSERT_EQ(0, ::kill(child, SIGKILL));
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own with status " << status;

    const auto content = AtomicFile::ReadText(path);
    ASSERT_TRUE(content.has_value());
    const long long v = WhichVersion(*content);
    ASSERT_GE(v, 0) << "torn file after kill " << iter << " (size " << content->size() << ")";
    seen.insert(v);
  }
  // The kills hit many different points: new versions landed, and some writers died mid-write
  // (their temporaries are left behind, never mistaken for the file).
  EXPECT_GT(seen.size(), kIterations / 4u);
  EXPECT_GT(CountTemporaries(dir.Path()), 0);
}

}  // namespace
}  // namespace engine
