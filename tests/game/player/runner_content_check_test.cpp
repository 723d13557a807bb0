// The content check refuses a runner or a victim the game could not drive, naming the file, the
// object and the field.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/content/content_database.h"
#include "engine/engine.h"
#include "game/gameplay/animation/animation_content_types.h"
#include "game/gameplay/camera/camera_content_types.h"
#include "game/gameplay/player/player_content_types.h"
#include "tests/engine/content/content_test_util.h"

namespace runnercheck {
namespace {

// The three assets carry little more than their type: the runner's references need something of
// the right kind to point at, and the values play no part in these checks.
const char* kSpeed = R"({ "type": "PlayerMovementSpeedData" })";
const char* kCamera = R"({ "type": "PlayerCameraInfo" })";
const char* kAnim = R"({ "type": "AnimationControllerAsset", "states": [ { "name": "Idle" } ] })";

// A runner template with every part, less the components named in `drop`, or with `extra` fields.
std::string Runner(const std::string& drop, const std::string& movementFields = R"(
      "runningSpeedData": "data/Speed.asset", "ziplineSpeedData": "data/Speed.asset",
      "levelEndSpeedData": "data/Speed.asset")",
                   const std::string& cameraFields = R"("cameraInfo": "data/Camera.asset")") {
  // Each part is one component as JSON text. The two field strings go in unchanged, so a caller
  // can leave a field out or set it to null.
  std::vector<std::string> parts = {
      R"({ "type": "RigidBody", "isKinematic": true })",
      R"({ "type": "AnimationController", "controller": "anim/Runner.asset" })",
      R"({ "type": "DefaultPlayerController" })",
      R"({ "type": "DefaultPlayerMovementController", )" + movementFields + " }",
      R"({ "type": "PlayerDefaultAnimationController", "animator": "." })",
      R"({ "type": "PlayerCameraController", )" + cameraFields + " }"};
  std::string components;
  for (const auto& p : parts) {
    // The name is searched for with its quotes, so only a whole type name matches: dropping
    // AnimationController leaves PlayerDefaultAnimationController in place. An empty `drop` keeps
    // every part.
    if (!drop.empty() && p.find("\"" + drop + "\"") != std::string::npos) continue;
    // The comma depends on what has been kept so far, not on the position in the list. The JSON
    // therefore stays valid when the first part, the RigidBody, is dropped.
    components += (components.empty() ? "" : ",") + p;
  }
  return R"({ "name": "Runner", "components": [ )" + components + " ] }";
}

// A prefab text and the single error it must cause; an empty `expected` means that the prefab must
// pass without errors.
struct CheckCase {
  const char* name;
  std::string prefab;
  std::string expected;  // one whole error line
  friend void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }
};

class RunnerContentCheck : public ::testing::TestWithParam<CheckCase> {};

// Writes a small content folder around the prefab of the case and validates all of it. The helper
// files are valid, so whatever is reported comes from the prefab.
TEST_P(RunnerContentCheck, NamesFileObjectAndField) {
  // Types from all four groups appear in the files, and they are registered before the database is
  // asked to validate them.
  engine::RegisterEngineContentTypes();
  vorn::RegisterCameraContentTypes();
  vorn::RegisterAnimationContentTypes();
  vorn::RegisterPlayerContentTypes();
  engine::test::TempContent content;
  // The build lists no scenes, so the prefab has to be checked for its own sake and not because a
  // scene uses it.
  content.Write("build.json", R"({ "scenes": [] })");
  content.Write("data/Speed.asset", kSpeed);
  content.Write("data/Camera.asset", kCamera);
  content.Write("anim/Runner.asset", kAnim);
  // The folder and file name return at the start of each expected error line, so they have to
  // change together.
  content.Write("prefabs/Runner.prefab", GetParam().prefab);
  engine::ContentDatabase db(content.Dir());
  std::vector<std::string> lines;
  for (auto& e : db.Validate()) lines.push_back(e.ToString());
  // An empty text has to be turned into an empty list here; as a list with one empty string it
  // would never match a clean result.
  if (GetParam().expected.empty()) {
    EXPECT_EQ(lines, std::vector<std::string>{});
  } else {
    // The whole list is compared, so a second error caused by the same gap fails the case as well
    // as a wrong wording.
    EXPECT_EQ(lines, std::vector<std::string>{GetParam().expected});
  }
}

// The first case shows that the full runner passes, so each later error comes from the one thing
// changed. A missing component is reported on DefaultPlayerController, which needs it; a missing
// reference is reported on the field that should hold it. The zipline case leaves its field out
// and the camera case sets it to null, so both ways of having no value are covered.
INSTANTIATE_TEST_SUITE_P(
    Runners, RunnerContentCheck,
    ::testing::Values(
        CheckCase{"Complete", Runner(""), ""},
        CheckCase{"NoRigidBody", Runner("RigidBody"),
                  "content/prefabs/Runner.prefab: Runner › DefaultPlayerController: the runner needs a RigidBody on its object"},
        CheckCase{"NoMovement", Runner("DefaultPlayerMovementController"),
                  "content/prefabs/Runner.prefab: Runner › DefaultPlayerController: the runner needs a movement controller "
                  "on its object"},
        CheckCase{"NoZiplineSpeed",
                  Runner("", R"("runningSpeedData": "data/Speed.asset", "levelEndSpeedData": "data/Speed.asset")"),
                  "content/prefabs/Runner.prefab: Runner › DefaultPlayerMovementController.ziplineSpeedData: the runner "
                  "needs its zipline speed data"},
        CheckCase{"NoCameraData", Runner("", R"(
      "runningSpeedData": "data/Speed.asset", "ziplineSpeedData": "data/Speed.asset",
      "levelEndSpeedData": "data/Speed.asset")", R"("cameraInfo": null)"),
                  "content/prefabs/Runner.prefab: Runner › PlayerCameraController.cameraInfo: the follow camera needs its "
                  "camera data"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace runnercheck
