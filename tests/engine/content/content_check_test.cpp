// The start-up content check over the project's own content and over broken folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/app/application.h"
#include "engine/content/content_database.h"
#include "tests/engine/content/content_test_util.h"

namespace engine {
namespace {

const std::filesystem::path kSource = BELTRUNNER_SOURCE_DIR;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

TEST(ContentCheck, ProjectContentIsValid) {
  Application app;
  testing::internal::CaptureStderr();
  int code = RunContentCheck(kSource / "content");
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 0) << err;
  EXPECT_EQ(err, "");
}

TEST(ContentCheck, BrokenFixtureReportsEveryErrorAndFails) {
  Application app;
  testing::internal::CaptureStderr();
  int code = RunContentCheck(kSource / "tests/engine/content/fixtures/broken");
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 1);
  auto lines = Lines(err);
  ASSERT_FALSE(lines.empty());
  lines.pop_back();  // the summary
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "broken/build.json: scenes[1]: missing file \"scenes/Gone.scene\"",
                       "broken/anim/Broken.asset: malformed JSON: parse error at line 2, column 1: syntax error while "
                       "parsing object key - unexpected end of input; expected string literal",
                       "broken/prefabs/Hand.prefab: Tutorial/Hand: unknown component class \"Sprite\"",
                       "broken/prefabs/Hand.prefab: Tutorial/Hand \u203A AnimationController.controller: missing file "
                       "\"anim/Missing.asset\"",
                       "broken/scenes/Main.scene: Camera \u203A tag: expected a string, got 5",
                       "broken/scenes/Main.scene: Tutorial/Hand \u203A AnimationController.speed: expected a number, got "
                       "\"fast\"",
                   }))
      << err;
  EXPECT_EQ(Lines(err).back(), "Content check: 6 errors in " + (kSource / "tests/engine/content/fixtures/broken").string() + ".");
}

TEST(ContentCheck, BrokenCopyOfTheProjectContentFails) {
  Application app;
  test::TempContent copy;
  std::filesystem::copy(kSource / "content", copy.Dir(), std::filesystem::copy_options::recursive |
                                                          std::filesystem::copy_options::overwrite_existing);
  copy.Write("anim/Victim.asset", "{ \"type\": \"AnimationControllerAsset\", \"states\": 3 }");
  testing::internal::CaptureStderr();
  int code = RunContentCheck(copy.Dir());
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 1);
  EXPECT_NE(err.find("content/anim/Victim.asset: AnimationControllerAsset.states: expected a list, got 3\n"),
            std::string::npos)
      << err;
}

}  // namespace
}  // namespace engine
