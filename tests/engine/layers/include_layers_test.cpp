// The folders of engine/ form layers: a folder includes only the folders the table below lets it
// (directly, or through what those may include), so no module depends on one built on it.
// The game's framework and save folders keep the same discipline. A new upward include fails here
// with the file, the include and the rule it breaks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each engine folder and the folders it may include directly (the table of DESIGN.md's layout).
const std::map<std::string, std::set<std::string>>& EngineEdges() {
  static const std::map<std::string, std::set<std::string>> edges = {
      {"log", {}},
      {"math", {"log"}},
      {"time", {"log"}},
      {"serialize", {"log"}},
      {"io", {"log"}},
      {"core", {"tasks", "log", "math", "time"}},
      {"tasks", {"core", "log", "math", "time"}},
      {"app", {"core", "tasks"}},
      {"content", {"core", "app"}},
      {"tween", {"content", "core", "tasks", "app"}},
      {"pool", {"content", "core", "tasks", "app"}},
      {"anim", {"content", "core", "tasks", "app"}},
      {"physics", {"content", "core", "tasks", "app"}},
      {"audio", {"content", "core", "tasks", "app"}},
      {"render", {"content", "core", "anim", "app"}},
      {"ui", {"render", "tween", "pool", "anim", "physics", "audio", "content", "core", "tasks", "app"}},
      {"platform", {"app", "render", "ui"}},
  };
  return edges;
}
// The small utilities every folder from core up may use.
const std::set<std::string> kUtilities = {"log", "math", "time", "serialize", "io"};

// Whether engine folder `from` may include engine folder `to`.
bool EngineMayInclude(const std::string& from, const std::string& to) {
  if (from == to || from.empty()) return true;  // the folder itself; engine/engine.cpp sees everything
  const auto& edges = EngineEdges();
  if (!edges.count(from)) return false;  // a folder missing from the table has no rights yet
  std::set<std::string> reach;
  std::vector<std::string> todo{from};
  while (!todo.empty()) {
    std::string f = todo.back();
    todo.pop_back();
    auto it = edges.find(f);
    if (it == edges.end()) continue;
    for (const auto& next : it->second)
      if (reach.insert(next).second) todo.push_back(next);
  }
  if (reach.count("core")) reach.insert(kUtilities.begin(), kUtilities.end());
  return reach.count(to) != 0;
}

// Game folders with fixed rights (others build on them and are not listed): the folders besides
// itself and the engine each may include.
const std::map<std::string, std::set<std::string>> kGameEdges = {
    {"framework", {}},
    {"save", {"framework"}},
};

// "engine/render/camera.h" -> {"engine", "render"}; "engine/engine.h" -> {"engine", ""}.
std::pair<std::string, std::string> AreaAndFolder(const std::string& path) {
  auto slash = path.find('/');
  if (slash == std::string::npos) return {"", ""};
  std::string area = path.substr(0, slash);
  auto next = path.find('/', slash + 1);
  return {area, next == std::string::npos ? "" : path.substr(slash + 1, next - slash - 1)};
}

// The rule an include breaks, or "" when it keeps to the layers.
std::string BrokenRule(const std::string& file, const std::string& include) {
  auto [fromArea, fromFolder] = AreaAndFolder(file);
  auto [toArea, toFolder] = AreaAndFolder(include);
  if (toArea != "engine" && toArea != "game" && toArea != "app" && toArea != "tests") return "";
  if (fromArea == "engine") {
    if (toArea != "engine") return "engine/ never includes " + toArea + "/";
    if (!EngineMayInclude(fromFolder, toFolder))
      return "engine/" + fromFolder + " may not include engine/" + toFolder;
    return "";
  }
  if (fromArea == "game") {
    if (toArea == "app" || toArea == "tests") return "game/ never includes " + toArea + "/";
    auto rights = kGameEdges.find(fromFolder);
    if (toArea == "game" && rights != kGameEdges.end() && toFolder != fromFolder && !rights->second.count(toFolder))
      return "game/" + fromFolder + " may not include game/" + toFolder;
  }
  return "";
}

std::vector<std::string> IncludesOf(const fs::path& file) {
  static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::vector<std::string> out;
  std::ifstream in(file);
  std::string line;
  std::smatch m;
  while (std::getline(in, line))
    if (std::regex_search(line, m, include)) out.push_back(m[1]);
  return out;
}

struct EdgeCase {
  const char* name;
  const char* file;
  const char* include;
  bool allowed;
};

void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.file << " -> " << c.include; }

class IncludeRule : public ::testing::TestWithParam<EdgeCase> {};

// The rule itself, on edges chosen to sit on both sides of the table.
TEST_P(IncludeRule, AllowsDownwardAndRefusesUpward) {
  const EdgeCase& c = GetParam();
  EXPECT_EQ(BrokenRule(c.file, c.include).empty(), c.allowed) << c.file << " -> " << c.include;
}

INSTANTIATE_TEST_SUITE_P(
    Edges, IncludeRule,
    ::testing::Values(EdgeCase{"SameFolder", "engine/ui/text.cpp", "engine/ui/font.h", true},
                      EdgeCase{"CoreUsesTasks", "engine/core/lifecycle.cpp", "engine/tasks/task.h", true},
                      EdgeCase{"TasksUseCore", "engine/tasks/task.h", "engine/core/object.h", true},
                      EdgeCase{"ContentUsesIo", "engine/content/content_database.cpp", "engine/io/atomic_file.h", true},
                      EdgeCase{"UiUsesTween", "engine/ui/ui_tweens.cpp", "engine/tween/tween.h", true},
                      EdgeCase{"PlatformUsesUi", "engine/platform/sdl_platform.cpp", "engine/ui/event_system.h", true},
                      EdgeCase{"EngineFileUsesAll", "engine/engine.cpp", "engine/platform/platform.h", true},
                      EdgeCase{"SaveUsesFramework", "game/save/save_system.h", "game/framework/services/base_system.h", true},
                      EdgeCase{"FlowUsesSave", "game/flow/level_system.cpp", "game/save/save_system.h", true},
                      EdgeCase{"LogUsesNothing", "engine/log/log.cpp", "engine/io/prefs.h", false},
                      EdgeCase{"IoIsNotCore", "engine/io/prefs.cpp", "engine/core/object.h", false},
                      EdgeCase{"ContentUsesNoModule", "engine/content/content_database.cpp", "engine/ui/canvas.h", false},
                      EdgeCase{"AppIsJustTheLoop", "engine/app/application.cpp", "engine/render/render.h", false},
                      EdgeCase{"RenderBelowUi", "engine/render/gl_renderer.cpp", "engine/ui/canvas.h", false},
                      EdgeCase{"ModulesSideBySide", "engine/physics/rigid_body.cpp", "engine/audio/audio_source.h", false},
                      EdgeCase{"UiBelowPlatform", "engine/ui/canvas.cpp", "engine/platform/platform.h", false},
                      EdgeCase{"EngineNeverGame", "engine/core/scene.cpp", "game/framework/services/vorn.h", false},
                      EdgeCase{"FrameworkNeverSave", "game/framework/services/base_system.h", "game/save/save_system.h", false},
                      EdgeCase{"SaveNeverFlow", "game/save/save_system.cpp", "game/flow/level_system.h", false},
                      EdgeCase{"GameNeverApp", "game/flow/level_system.cpp", "app/boot.h", false}),
    [](const ::testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.name); });

TEST(IncludeLayers, NoFileOfTheEngineOrGameIncludesUpward) {
  const fs::path root = BELTRUNNER_SOURCE_DIR;
  std::vector<std::string> broken;
  int files = 0;
  for (const char* area : {"engine", "game"}) {
    for (const auto& entry : fs::recursive_directory_iterator(root / area)) {
      const auto ext = entry.path().extension();
      if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
      ++files;
      const std::string file = fs::relative(entry.path(), root).generic_string();
      for (const auto& include : IncludesOf(entry.path()))
        if (auto rule = BrokenRule(file, include); !rule.empty())
          broken.push_back(file + " includes \"" + include + "\": " + rule);
    }
  }
  EXPECT_GT(files, 0) << "no sources found under " << root;
  std::string report;
  for (const auto& b : broken) report += "\n  " + b;
  EXPECT_TRUE(broken.empty()) << broken.size() << " upward include(s):" << report;
}

TEST(IncludeLayers, EveryEngineFolderIsInTheTable) {
  const fs::path root = fs::path(BELTRUNNER_SOURCE_DIR) / "engine";
  for (const auto& entry : fs::directory_iterator(root)) {
    if (entry.is_directory()) {
      EXPECT_TRUE(EngineEdges().count(entry.path().filename().string()))
          << "engine/" << entry.path().filename().string() << " has no row in the layer table";
    }
  }
}

}  // namespace
