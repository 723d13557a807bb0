#pragma once
// Runs the real beltrunner executable as a user would, and reads what it left behind.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/io/base64.h"
#include "engine/serialize/serializer.h"

namespace cli_test {

namespace fs = std::filesystem;

struct RunResult {
  int exitCode = -1;
  std::string output;  // stdout and stderr together
  bool Logged(const std::string& line) const { return output.find(line) != std::string::npos; }
  int CountOf(const std::string& line) const {
    int n = 0;
    for (size_t at = output.find(line); at != std::string::npos; at = output.find(line, at + 1)) ++n;
    return n;
  }
};

inline std::string Quote(const std::string& s) { return "'" + s + "'"; }

// The executable under test: this build's, or $BELTRUNNER_TEST_EXECUTABLE (to run the same
// tables against another build).
inline std::string Executable() {
  if (const char* other = std::getenv("BELTRUNNER_TEST_EXECUTABLE"); other != nullptr && *other != '\0') return other;
  return std::string(BELTRUNNER_BINARY_DIR) + "/app/beltrunner";
}

// Runs the executable through sh, with `prefix` (e.g. "ulimit -v 2097152;") before it; a run that
// hangs is ended after `timeoutSeconds` and reads as exit status 124.
inline RunResult RunBeltrunner(const std::string& args, const std::string& prefix = "", int timeoutSeconds = 60) {
  std::string cmd = prefix + " exec timeout -k 5 " + std::to_string(timeoutSeconds) + " " + Executable() + " " +
                    args + " 2>&1";
  RunResult r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
  int status = pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

inline RunResult RunGame(const fs::path& dataDir, const fs::path& contentDir, int frames = 120) {
  return RunBeltrunner("--headless --frames " + std::to_string(frames) + " --data-dir " + Quote(dataDir.string()) +
             " --content " + Quote(contentDir.string()));
}

inline std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void WriteAll(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// The Base64 backup of the save data, from the preferences file.
inline std::optional<std::string> BackupBytes(const fs::path& dataDir) {
  auto text = ReadAll(dataDir / "prefs.json");
  auto json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.contains("BeltRunner_BACKUP")) return std::nullopt;
  auto bytes = engine::Base64Decode(json["BeltRunner_BACKUP"].get<std::string>());
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

// A copy of the project's content whose settings pick the given save form.
inline fs::path ContentWithSaveFormat(const fs::path& root, const std::string& form) {
  fs::path dir = root / ("content-" + form);
  fs::remove_all(dir);
  fs::copy(fs::path(BELTRUNNER_SOURCE_DIR) / "content", dir, fs::copy_options::recursive);
  auto settingsPath = dir / "settings" / "AppSettings.asset";
  auto settings = nlohmann::json::parse(ReadAll(settingsPath));
  settings["saveFormat"] = form;
  WriteAll(settingsPath, settings.dump(2));
  return dir;
}

// " --data-dir DATA --content <the project's content>", for runs on a folder of their own.
inline std::string DataArgs(const fs::path& data) {
  return " --data-dir " + Quote(data.string()) + " --content " + Quote(std::string(BELTRUNNER_SOURCE_DIR) + "/content");
}

// The save dump without its first line, which names the folder it was read from.
inline std::string SaveDumpBody(const fs::path& data) {
  auto dump = RunBeltrunner("--dump-save --data-dir " + Quote(data.string())).output;
  return dump.substr(dump.find('\n') + 1);
}

}  // namespace cli_test
