// The start-up content check over the project's own content and over broken folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/app/application.h"
#include "engine/content/content_database.h"
#include "engine/engine.h"
#include "tests/engine/content/content_test_util.h"

namespace engine {
namespace {

// Root of both the project's own content and the broken fixtures. The tests only read below it;
// what they change is a temporary copy.
const std::filesystem::path kSource = BELTRUNNER_SOURCE_DIR;

// Splits at each newline and keeps empty lines in the middle, but a newline at the very end adds
// no empty entry: "a\nb\n" gives a and b. BrokenFixtureReportsEveryErrorAndFails relies on that
// when it takes the last entry for the summary.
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

// The project files that only use engine classes (animation controllers, the example scene and
// templates). The whole project folder also needs the game's classes registered; the
// executable's --check-content covers it.
void CopyEngineContent(const std::filesystem::path& to) {
  namespace fs = std::filesystem;
  const fs::path from = kSource / "content";
  for (const char* f : {"anim/HandTutorial.asset", "anim/Runner.asset", "anim/Victim.asset",
                        "prefabs/ExampleCharacter.prefab", "prefabs/HandTutorialHand.prefab", "scenes/Example.scene"}) {
    // copy_file does not create folders, so the target's folder has to be there first.
    fs::create_directories((to / f).parent_path());
    fs::copy_file(from / f, to / f, fs::copy_options::overwrite_existing);
  }
  // Written anew instead of copied, so the scene list names only the scene copied above.
  std::ofstream(to / "build.json") << R"({"scenes": ["scenes/Example.scene"]})";
}

TEST(ContentCheck, EngineContentOfTheProjectIsValid) {
  Application app;
  RegisterEngineContentTypes();
  test::TempContent copy;
  CopyEngineContent(copy.Dir());
  testing::internal::CaptureStderr();
  int code = RunContentCheck(copy.Dir());
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 0) << err;
  // A check without errors prints nothing at all, not even a summary line.
  EXPECT_EQ(err, "");
}

TEST(ContentCheck, BrokenFixtureReportsEveryErrorAndFails) {
  Application app;
  RegisterEngineContentTypes();
  testing::internal::CaptureStderr();
  int code = RunContentCheck(kSource / "tests/engine/content/fixtures/broken");
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 1);
  auto lines = Lines(err);
  ASSERT_FALSE(lines.empty());
  lines.pop_back();  // the summary
  // The whole list is compared, so the order counts too: build.json first, then anim, prefabs and
  // scenes. Hand.prefab has two faults and gives two lines, while a file that is not JSON gives a
  // single parse error.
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
  // Checked apart from the list because it holds the full path, while the error lines start with
  // the folder's last name, broken/.
  EXPECT_EQ(Lines(err).back(), "Content check: 6 errors in " + (kSource / "tests/engine/content/fixtures/broken").string() + ".");
}

TEST(ContentCheck, BrokenCopyOfTheProjectContentFails) {
  Application app;
  RegisterEngineContentTypes();
  test::TempContent copy;
  CopyEngineContent(copy.Dir());
  // Well-formed JSON with a number where a list belongs, so the error comes from reading the field
  // and not from the parser.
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
