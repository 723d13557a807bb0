// The content check's findings where templates are copied: every error line, word for word and in
// the order the check reports them, for folders of broken templates, copies and overrides. Each
// folder under fixtures/template_check/ is checked and its output compared with the .expected file
// beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/application.h"
#include "engine/content/content_database.h"
#include "engine/core/transform.h"

namespace engine {
namespace {

const std::filesystem::path kFixtures = std::filesystem::path(BELTRUNNER_SOURCE_DIR) / "tests/engine/content/fixtures/template_check";

struct Fuel : Asset {
  float amount = 0;
};

struct Lamp : Component {
  int shapes = 1;
};

// Checks its own fields and the lamp it references (the state of another object of the copy).
struct Gate : Component {
  Ref<Transform> target;
  Lamp* lamp = nullptr;
  int count = 0;
  std::shared_ptr<Fuel> fuel;
};

// Checks the objects below its own.
struct Guard : Component {};

void RegisterCheckedTypes() {
  ContentTypes::Asset<Fuel>("Fuel").Field("amount", &Fuel::amount);
  ContentTypes::Component<Lamp>("Lamp").Field("shapes", &Lamp::shapes);
  ContentTypes::Component<Gate>("Gate")
      .Field("target", &Gate::target)
      .Field("lamp", &Gate::lamp)
      .Field("count", &Gate::count)
      .Field("fuel", &Gate::fuel)
      .Check([](Gate& gate, ReadContext& ctx) {
        if (gate.count < 0) ctx.ErrorAt("Gate.count", "must not be negative, got " + std::to_string(gate.count));
        if (!gate.target) ctx.ErrorAt("Gate.target", "a gate needs a target");
        if (gate.lamp && gate.lamp->shapes < 1) ctx.ErrorAt("Gate.lamp", "the lamp has no shapes");
      });
  ContentTypes::Component<Guard>("Guard").Check([](Guard& guard, ReadContext& ctx) {
    if (!guard.gameObject().GetComponentInChildren<Lamp>(true)) ctx.Error("a guard needs a lamp below it");
  });
}

std::string ReadText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class TemplateCheck : public ::testing::TestWithParam<std::string> {};

TEST_P(TemplateCheck, ReportsEveryErrorAsBeforeInTheSameOrder) {
  Application app;
  RegisterCheckedTypes();
  const auto dir = kFixtures / GetParam();
  testing::internal::CaptureStderr();
  const int code = RunContentCheck(dir);
  std::string err = testing::internal::GetCapturedStderr();
  // The last line sums up, naming the folder by its full path.
  const size_t summary = err.rfind("Content check: ");
  ASSERT_NE(summary, std::string::npos) << err;
  const std::string lines = err.substr(0, summary);
  EXPECT_EQ(lines, ReadText(kFixtures / (GetParam() + ".expected")));
  const auto count = std::count(lines.begin(), lines.end(), '\n');
  EXPECT_EQ(err.substr(summary), "Content check: " + std::to_string(count) + (count == 1 ? " error in " : " errors in ") + dir.string() + ".\n");
  EXPECT_EQ(code, 1);
}

INSTANTIATE_TEST_SUITE_P(BrokenFolders, TemplateCheck,
                         ::testing::Values("copies", "overrides", "references", "cycles", "malformed", "depth", "aliases", "spellings"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace engine
