// Belt content that could never fly (too few rigs, way points or attachment points, a hand without
// slots, a holder without stack points), a victim without its belt or speed data, a trap without
// its belt and a zipline without its point are refused by the content check with file, object and field.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/content/content_database.h"
#include "engine/engine.h"
#include "game/gameplay/belts/belts_content_types.h"
#include "game/gameplay/level_objects/level_objects_content_types.h"
#include "game/gameplay/victims/victims_content_types.h"
#include "tests/support/test_folder.h"

namespace {

using engine::Json;

// Builds one prefab node as JSON. The two lists default to empty arrays, so a call with only a
// name gives a bare node such as a way point. The other builders nest these nodes under a root
// called "Thing". References inside the prefab leave that root out ("Belt/Rig0"), while the
// expected errors include it ("Thing/Belt").
Json Object(const std::string& name, Json components = Json::array(), Json children = Json::array()) {
  return Json{{"name", name}, {"components", std::move(components)}, {"children", std::move(children)}};
}

// Makes the child nodes that Paths refers to. Both number from 0, so the same prefix and count
// must go to both or a reference would name a node that is not there.
Json Points(const std::string& prefix, int n) {
  Json list = Json::array();
  for (int i = 0; i < n; ++i) list.push_back(Object(prefix + std::to_string(i)));
  return list;
}

// With n = 0 this gives an empty array, so the field is present but holds nothing. Hand(0, 12) and
// Holder(0) use that to reach the "at least one" errors.
Json Paths(const std::string& parent, const std::string& prefix, int n) {
  Json list = Json::array();
  for (int i = 0; i < n; ++i) list.push_back(parent + "/" + prefix + std::to_string(i));
  return list;
}

// A belt of `rigs` rigs and `wayPoints` way points.
Json Belt(int rigs, int wayPoints) {
  // Way points and rigs are siblings directly under the belt, which is why both kinds of reference
  // below start with "Belt/".
  Json children = Points("WP", wayPoints);
  for (int i = 0; i < rigs; ++i) children.push_back(Object("Rig" + std::to_string(i), Json::array({{{"type", "BeltRig"}}})));
  Json rigList = Json::array(), wpList = Json::array();
  // The reference lists use the same counts as the children, so each entry names an existing node
  // and a wrong count is the only thing at fault in a belt.
  for (int i = 0; i < rigs; ++i) rigList.push_back("Belt/Rig" + std::to_string(i));
  for (int i = 0; i < wayPoints; ++i) wpList.push_back("Belt/WP" + std::to_string(i));
  return Object("Belt",
                Json::array({{{"type", "BeltPathController"}, {"beltRigs", rigList}, {"wayPoints", wpList}},
                             {{"type", "BeltController"}},
                             {{"type", "BeltChainRenderer"}}}),
                children);
}

// A hand of `slots` slots of `points` attachment points each.
Json Hand(int slots, int points) {
  // With no slots the loop is skipped and both lists stay empty, leaving a hand whose
  // stackableBelts is an empty array.
  Json children = Json::array(), slotList = Json::array();
  for (int s = 0; s < slots; ++s) {
    std::string name = "Slot" + std::to_string(s);
    // A slot's points are its own children, so their paths have three parts, for example
    // "Hand/Slot0/P0".
    children.push_back(Object(name, Json::array({{{"type", "StackableBelt"}, {"stackablePoints", Paths("Hand/" + name, "P", points)}}}),
                              Points("P", points)));
    slotList.push_back("Hand/" + name);
  }
  return Object("Hand", Json::array({{{"type", "PlayerHand"}, {"handTr", "Hand"}, {"stackableBelts", slotList}}}), children);
}

Json Holder(int points) {
  return Object("Holder", Json::array({{{"type", "PlayerBelt"}, {"stackPoints", Paths("Holder", "S", points)}}}),
                Points("S", points));
}

struct CheckCase {
  // Becomes part of the generated test name, so it must be unique in the list and contain only
  // letters, digits and underscores.
  const char* name;
  Json prefab;
  std::string expected;  // one error line, empty for none
};

// GoogleTest finds this by overload lookup and prints the short name for a case instead of the
// whole prefab.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class WorldContentCheck : public ::testing::TestWithParam<CheckCase> {};

// Writes the case's prefab into a fresh content folder, validates that folder and compares the
// error text word for word.
TEST_P(WorldContentCheck, NamesTheFileTheObjectAndTheField) {
  engine::RegisterEngineContentTypes();
  vorn::RegisterBeltsContentTypes();
  vorn::RegisterVictimsContentTypes();
  vorn::RegisterLevelObjectsContentTypes();
  auto dir = testing_support::FreshTestFolder("belt_content");
  std::filesystem::create_directories(dir / "content" / "prefabs");
  // Each stream is a temporary that closes at the end of its statement, so the files are complete
  // on disk before the database is built.
  std::ofstream(dir / "content" / "build.json") << R"({ "scenes": [] })";
  std::ofstream(dir / "content" / "prefabs" / "Thing.prefab") << GetParam().prefab.dump(1);
  // Written for each case, though only the victim cases refer to it. It lets them fill in speed
  // data that resolves, leaving just the fault under test.
  std::ofstream(dir / "content" / "Idle.asset") << R"({ "type": "VictimMovementSpeedData" })";
  engine::ContentDatabase db(dir / "content");
  std::vector<std::string> lines;
  for (auto& e : db.Validate()) lines.push_back(e.ToString());
  if (GetParam().expected.empty()) {
    EXPECT_TRUE(lines.empty()) << testing::PrintToString(lines);
  } else {
    // Exactly one line is required, so a second error caused by the same fault also fails the
    // case. The assertion stops the test before lines[0] is read from an empty list.
    ASSERT_EQ(lines.size(), 1u) << testing::PrintToString(lines);
    EXPECT_EQ(lines[0], GetParam().expected);
  }
}

// Reported paths start at the content folder, not at the test folder, so the expected text does
// not depend on where the test runs.
const std::string kFile = "content/prefabs/Thing.prefab: ";

// Each failing case has a single fault, with the other numbers chosen to avoid a second error.
// ThirteenRigs has 13 way points because 12 would also break the rule of one way point per rig.
// FewerWayPointsThanRigs keeps the 12 rigs and lowers only the way points to 10.
// AVictimWithoutSpeedData carries a full Belt(12, 12), so the missing belt is not reported as
// well.
INSTANTIATE_TEST_SUITE_P(
    Cases, WorldContentCheck,
    ::testing::Values(
        CheckCase{"AFlyableBeltHandAndHolder", Object("Thing", Json::array(), Json::array({Belt(12, 12), Hand(3, 12), Holder(4)})), ""},
        CheckCase{"ElevenRigs", Object("Thing", Json::array(), Json::array({Belt(11, 12)})),
                  kFile + "Thing/Belt › BeltPathController.beltRigs: a belt needs exactly 12 rigs, got 11"},
        CheckCase{"ThirteenRigs", Object("Thing", Json::array(), Json::array({Belt(13, 13)})),
                  kFile + "Thing/Belt › BeltPathController.beltRigs: a belt needs exactly 12 rigs, got 13"},
        CheckCase{"FewerWayPointsThanRigs", Object("Thing", Json::array(), Json::array({Belt(12, 10)})),
                  kFile + "Thing/Belt › BeltPathController.wayPoints: a belt needs a way point for each rig: 10 for 12 rigs"},
        CheckCase{"AHandWithoutSlots", Object("Thing", Json::array(), Json::array({Hand(0, 12)})),
                  kFile + "Thing/Hand › PlayerHand.stackableBelts: a hand needs at least one slot"},
        CheckCase{"ASlotShortOfPoints", Object("Thing", Json::array(), Json::array({Hand(1, 11)})),
                  kFile + "Thing/Hand/Slot0 › StackableBelt.stackablePoints: a slot needs an attachment point for each of a "
                          "belt's 12 rigs, got 11"},
        CheckCase{"AHolderWithoutStackPoints", Object("Thing", Json::array(), Json::array({Holder(0)})),
                  kFile + "Thing/Holder › PlayerBelt.stackPoints: the belt holder needs at least one stack point"},
        CheckCase{"AVictimWithoutABelt",
                  Object("Thing", Json::array({{{"type", "RigidBody"}},
                                               {{"type", "DefaultVictimController"}},
                                               {{"type", "VictimMovementController"},
                                                {"idleMovementInfo", "Idle.asset"},
                                                {"chasingMovementInfo", "Idle.asset"}}})),
                  kFile + "Thing: a victim needs a belt among its children"},
        CheckCase{"AVictimWithoutSpeedData",
                  Object("Thing", Json::array({{{"type", "RigidBody"}},
                                               {{"type", "DefaultVictimController"}},
                                               {{"type", "VictimMovementController"}, {"idleMovementInfo", "Idle.asset"}}}),
                         Json::array({Belt(12, 12)})),
                  kFile + "Thing › VictimMovementController.chasingMovementInfo: a victim needs its chasing speed data"},
        CheckCase{"ATrapWithoutItsBelt", Object("Thing", Json::array({{{"type", "TrapController"}}})),
                  kFile + "Thing › TrapController.belt: a trap needs its own belt to show when armed"},
        CheckCase{"AZiplineWithoutItsPoint", Object("Thing", Json::array({{{"type", "ZiplineController"}}})),
                  kFile + "Thing › ZiplineController.zipPoint: a zipline needs its zip point"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
