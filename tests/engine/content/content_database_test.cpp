#include "engine/content/content_database.h"

#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "tests/engine/content/content_test_util.h"

namespace engine {
namespace {

struct SpeedData : Asset {
  float forward = 0;
  int lanes = 0;
};

enum class Mood { Calm = 0, Angry = 3 };

struct Waypoint {
  Ref<Transform> at;
  float delay = 0;
};

// A component with internal references, like the belt rig of a victim.
struct BeltRig : Component {
  std::vector<Ref<Transform>> wayPoints;
  float speed = 1;
  Ref<BeltRig> next;
  std::shared_ptr<SpeedData> speedData;
  Mood mood = Mood::Calm;
  Vec3 offset{0.0f};
  Quat turn{1, 0, 0, 0};
  Color tint{1, 1, 1, 1};
  std::vector<Waypoint> stops;
  FileRef picture;
  int created = 0;
  void OnCreate() override { ++created; }
};

void RegisterTestTypes() {
  ContentTypes::Asset<SpeedData>("SpeedData").Field("forward", &SpeedData::forward).Field("lanes", &SpeedData::lanes);
  ContentTypes::Enum<Mood>("Mood", {{"Calm", Mood::Calm}, {"Angry", Mood::Angry}});
  ContentTypes::Struct<Waypoint>("Waypoint").Field("at", &Waypoint::at).Field("delay", &Waypoint::delay);
  ContentTypes::Component<BeltRig>("BeltRig")
      .Field("wayPoints", &BeltRig::wayPoints)
      .Field("speed", &BeltRig::speed)
      .Field("next", &BeltRig::next)
      .Field("speedData", &BeltRig::speedData)
      .Field("mood", &BeltRig::mood)
      .Field("offset", &BeltRig::offset)
      .Field("turn", &BeltRig::turn)
      .Field("tint", &BeltRig::tint)
      .Field("stops", &BeltRig::stops)
      .Field("picture", &BeltRig::picture);
}

const char* kVictim = R"({
  "name": "Victim", "tag": "Victim",
  "children": [
    { "name": "Belt", "children": [
      { "name": "WP1", "position": [0, 1, 0] },
      { "name": "WP2", "position": [0, 2, 0] },
      { "name": "Rig3", "components": [
        { "type": "BeltRig", "wayPoints": ["Belt/WP1", "Belt/WP2"], "speed": 2.5, "next": "Belt/Rig4",
          "speedData": "data/Speed.asset", "mood": "Angry", "offset": {"y": 2}, "turn": [0, 90, 0],
          "tint": "#FF000080", "stops": [{"at": ".", "delay": 0.5}], "picture": "images/belt.png" } ] },
      { "name": "Rig4", "active": false, "components": [ { "type": "BeltRig", "next": "Belt/Rig3" } ] }
    ] }
  ]
})";

class ContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestTypes();
    content.Write("data/Speed.asset", R"({"type": "SpeedData", "forward": 4.5, "lanes": 3})");
    content.Write("images/belt.png", "png");
  }
  test::TempContent content;
  Application app;
};

TEST_F(ContentTest, TemplateCopiedTwiceGivesIndependentCopiesWithInternalReferences) {
  content.Write("prefabs/Victim.prefab", kVictim);
  ContentDatabase db(content.Dir());
  auto prefab = db.LoadPrefab("prefabs/Victim.prefab");
  ASSERT_TRUE(prefab);
  LogCapture log;
  SceneObject* a = db.Instantiate(*prefab);
  SceneObject* b = db.Instantiate(*prefab, Placement::At(Vec3(5, 0, 0), Euler(0, 180, 0)));
  ASSERT_TRUE(a && b);
  EXPECT_EQ(log.CountOfType(LogType::Error), 0) << (log.Entries().empty() ? "" : log.Entries()[0].message);
  EXPECT_EQ(a->Tag(), "Victim");

  for (SceneObject* copy : {a, b}) {
    auto* rig = copy->transform().Find("Belt/Rig3")->gameObject().GetComponent<BeltRig>();
    ASSERT_TRUE(rig);
    ASSERT_EQ(rig->wayPoints.size(), 2u);
    EXPECT_EQ(rig->wayPoints[1].Get(), copy->transform().Find("Belt/WP2"));
    EXPECT_EQ(rig->stops.at(0).at.Get(), &copy->transform());
    auto* rig4 = copy->transform().Find("Belt/Rig4")->gameObject().GetComponent<BeltRig>();
    EXPECT_EQ(rig->next.Get(), rig4);
    EXPECT_EQ(rig4->next.Get(), rig);
    EXPECT_FALSE(rig4->gameObject().ActiveSelf());
    EXPECT_EQ(rig->created, 1);
    EXPECT_EQ(rig4->created, 0);  // inactive objects are created when they first become active
    EXPECT_FLOAT_EQ(rig->speed, 2.5f);
    EXPECT_EQ(rig->mood, Mood::Angry);
    EXPECT_FLOAT_EQ(rig->offset.y, 2.0f);
    EXPECT_NEAR(rig->tint.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(rig->picture.path, "images/belt.png");
    ASSERT_TRUE(rig->speedData);
    EXPECT_FLOAT_EQ(rig->speedData->forward, 4.5f);
  }
  auto* rigA = a->transform().Find("Belt/Rig3")->gameObject().GetComponent<BeltRig>();
  auto* rigB = b->transform().Find("Belt/Rig3")->gameObject().GetComponent<BeltRig>();
  EXPECT_NE(rigA, rigB);
  EXPECT_EQ(rigA->speedData, rigB->speedData);  // assets are shared, objects are not
  EXPECT_NEAR(b->transform().Position().x, 5.0f, 1e-5);

  // Changing or destroying one copy leaves the other alone.
  rigA->speed = 9;
  DestroyImmediate(a);
  EXPECT_FLOAT_EQ(rigB->speed, 2.5f);
  EXPECT_EQ(rigB->wayPoints[0].Get(), b->transform().Find("Belt/WP1"));
}

}  // namespace
}  // namespace engine
