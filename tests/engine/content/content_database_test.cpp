/*
 * Drives the content database with small files written to a temporary folder: it copies templates,
 * builds scenes, provokes errors and changes files on disk between loads. RegisterTestTypes ties
 * JSON names to C++ members, the fixture writes the asset and the picture that the shared victim
 * template names, and a test adds what else it needs before it opens a database on the folder.
 * ContentOnDisk runs one such test over a table of ways to change a file. Error texts are compared
 * word for word, so rewording a message in the database means changing it here as well.
 */
#include "engine/content/content_database.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/app/application.h"
#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "tests/engine/content/content_test_util.h"

namespace engine {
namespace {

// Held through a shared_ptr by BeltRig, so the tests can tell assets, which copies share, from
// objects, which they do not.
struct SpeedData : Asset {
  float forward = 0;
  int lanes = 0;
};

// The values leave a gap on purpose of the check: Angry is second in the list but has the value 3,
// so storing a name's position instead of its value would give 1 and fail.
enum class Mood { Calm = 0, Angry = 3 };

// Registered as a plain record: in JSON it is an object inside a list, without a "type" of its
// own, and errors name it by index, as in stops[1].at.
struct Waypoint {
  Ref<Transform> at;
  float delay = 0;
};

// A component with internal references, like the belt rig of a victim.
struct BeltRig : Component {
  // Written in a template as paths from the template's root, not from the rig's own object: the
  // rig on Belt/Rig3 says "Belt/WP1", not "WP1".
  std::vector<Ref<Transform>> wayPoints;
  float speed = 1;
  // Names an object in JSON but holds the BeltRig found on it; an object without one is an error.
  Ref<BeltRig> next;
  // Keeps the asset loaded for as long as the component lives;
  // UnusedAssetsAreUnloadedOnlyWhenNothingHoldsThem depends on it.
  std::shared_ptr<SpeedData> speedData;
  Mood mood = Mood::Calm;
  Vec3 offset{0.0f};
  Quat turn{1, 0, 0, 0};
  Color tint{1, 1, 1, 1};
  std::vector<Waypoint> stops;
  // Holds just a path. The file must exist, but its content does not matter here: the fixture's
  // picture is the three letters "png".
  FileRef picture;
  // Counts OnCreate calls. It is not registered as a field, so content cannot set it.
  int created = 0;
  void OnCreate() override { ++created; }
};

// Runs before every test of the fixture, so one process registers these classes many times. That
// works because a new registration replaces the fields of the old one. The names given here are
// the ones that JSON uses and that error messages print.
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

// Rig3 points to Rig4, which comes later in the file, and Rig4 points back, so neither order of
// building could fill both references on the way: they need both objects to exist. Object paths
// start at the template's root, with "." for the root itself, while "data/Speed.asset" and
// "images/belt.png" start at the content folder. Rig4 starts inactive to show that references
// reach inactive objects too.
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

// Members are destroyed in reverse order, so the application and its objects go before the folder
// that they were built from. Both exist by the time SetUp runs.
class ContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestTypes();
    // This file and the picture below are the ones that kVictim names; a copy of it would log
    // missing files without them.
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
  // The given position and rotation take the place of those of the template's root.
  SceneObject* b = db.Instantiate(*prefab, Placement::At(Vec3(5, 0, 0), Euler(0, 180, 0)));
  ASSERT_TRUE(a && b);
  EXPECT_EQ(log.CountOfType(LogType::Error), 0) << (log.Entries().empty() ? "" : log.Entries()[0].message);
  EXPECT_EQ(a->Tag(), "Victim");

  // Every reference is compared with what Find gives inside the same copy. A reference that led
  // into the template or into the other copy would have the right name but the wrong address.
  for (SceneObject* copy : {a, b}) {
    auto* rig = copy->transform().Find("Belt/Rig3")->gameObject().GetComponent<BeltRig>();
    ASSERT_TRUE(rig);
    ASSERT_EQ(rig->wayPoints.size(), 2u);
    EXPECT_EQ(rig->wayPoints[1].Get(), copy->transform().Find("Belt/WP2"));
    // The path "." stands for the root of the copy.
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
    // The last two digits of "#FF000080" are the alpha: 0x80 is 128, so 128 / 255, about 0.502.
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
  // No frame runs in this test, so the copy has to be gone at once for the checks below to mean
  // anything.
  DestroyImmediate(a);
  EXPECT_FLOAT_EQ(rigB->speed, 2.5f);
  EXPECT_EQ(rigB->wayPoints[0].Get(), b->transform().Find("Belt/WP1"));
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Puts the given fields on a rig at Victim/Belt/Rig3. A comma already stands before them, so
// rigFields must hold at least one field. WP1 and WP2 exist as targets but carry no components,
// which the case of the missing component uses.
std::string VictimWithRig(const std::string& rigFields) {
  return R"({ "name": "Victim", "children": [ { "name": "Belt", "children": [
      { "name": "WP1" }, { "name": "WP2" },
      { "name": "Rig3", "components": [ { "type": "BeltRig", )" +
         rigFields + R"( } ] } ] } ] })";
}

// As plain strings the errors can be compared directly and printed by gtest when a check fails.
std::vector<std::string> Messages(const std::vector<ContentError>& errors) {
  std::vector<std::string> out;
  for (auto& e : errors) out.push_back(e.ToString());
  return out;
}

TEST_F(ContentTest, ContentErrorsNameFileObjectAndField) {
  struct Case {
    const char* what;
    std::string prefab;
    std::string message;
  };
  // The object's own path in a message begins with the root's name, Victim/Belt/Rig3, whereas a
  // path quoted from a field is shown as written, below the root: "Belt/WP9".
  const std::string at = "content/prefabs/Victim.prefab: Victim/Belt/Rig3 \u203A ";
  // Each case holds exactly one fault. List indices count from 0, so the third way point is
  // wayPoints[2]. 1e39 and -4e38 are valid JSON numbers that fit a double, but a float ends near
  // 3.4e38. In the malformed case the stray brace is the 21st character, hence column 21. The 5000
  // nested lists go far beyond the limit of 96 levels and must end in an error, not in an
  // exhausted stack.
  const Case cases[] = {
      {"broken reference", VictimWithRig(R"("wayPoints": ["Belt/WP1", "Belt/WP2", "Belt/WP9"])"),
       at + "BeltRig.wayPoints[2]: no object at path \"Belt/WP9\""},
      {"wrong field type", VictimWithRig(R"("speed": "fast")"), at + "BeltRig.speed: expected a number, got \"fast\""},
      {"number beyond the float range", VictimWithRig(R"("speed": 1e39)"),
       at + "BeltRig.speed: number 1e+39 is beyond the float range"},
      {"vector beyond the float range", R"({ "name": "Victim", "position": [0, -4e38, 0] })",
       "content/prefabs/Victim.prefab: Victim \u203A position: number -4e+38 is beyond the float range"},
      {"missing asset file", VictimWithRig(R"("speedData": "data/Nope.asset")"),
       at + "BeltRig.speedData: missing file \"data/Nope.asset\""},
      {"missing plain file", VictimWithRig(R"("picture": "images/nope.png")"),
       at + "BeltRig.picture: missing file \"images/nope.png\""},
      {"reference to a missing component", VictimWithRig(R"("next": "Belt/WP1")"),
       at + "BeltRig.next: the object at that path has no BeltRig"},
      {"record field", VictimWithRig(R"("stops": [{"delay": 1}, {"at": "Nope"}])"),
       at + "BeltRig.stops[1].at: no object at path \"Nope\""},
      {"unknown enum name", VictimWithRig(R"("mood": "Sad")"),
       at + "BeltRig.mood: \"Sad\" is not a Mood (one of: Calm, Angry)"},
      {"unknown field", VictimWithRig(R"("sped": 2)"), at + "BeltRig.sped: unknown field"},
      {"asset of another class", VictimWithRig(R"("speedData": "prefabs/Victim.prefab")"),
       at + "BeltRig.speedData: \"prefabs/Victim.prefab\" is a template (.prefab), not a SpeedData"},
      {"unknown component class",
       R"({ "name": "Victim", "children": [ { "name": "Belt", "children": [ { "name": "Rig3",
            "components": [ { "type": "BeltRigg" } ] } ] } ] })",
       "content/prefabs/Victim.prefab: Victim/Belt/Rig3: unknown component class \"BeltRigg\""},
      {"object placement", R"({ "name": "Victim", "position": [1, 2] })",
       "content/prefabs/Victim.prefab: Victim \u203A position: expected a Vec3 ([x,y,z] or {\"x\": ...}), got a list [1,2]"},
      {"malformed JSON", "{ \"name\": \"Victim\", }",
       "content/prefabs/Victim.prefab: malformed JSON: parse error at line 1, column 21: syntax error while parsing "
       "object key - unexpected '}'; expected string literal"},
      {"hostile nesting", std::string(5000, '[') + std::string(5000, ']'),
       "content/prefabs/Victim.prefab: malformed JSON: nested deeper than 96 levels"},
      {"template including itself",
       R"({ "name": "Victim", "children": [ { "prefab": "prefabs/Victim.prefab" } ] })",
       "content/prefabs/Victim.prefab: Victim/Victim \u203A prefab: template \"prefabs/Victim.prefab\" includes itself"},
  };
  // With no scenes listed, the template under test is the only source of errors.
  content.Write("build.json", R"({"scenes": []})");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    content.Write("prefabs/Victim.prefab", c.prefab);
    // A new database for each case, so nothing loaded for the previous one can answer for the file
    // just rewritten.
    ContentDatabase db(content.Dir());
    auto errors = Messages(db.Validate());
    // Asserted before errors[0] is read. A failure here ends the whole test, so the cases after it
    // do not run.
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_EQ(errors[0], c.message);
  }
}

TEST_F(ContentTest, CopyingABrokenTemplateLogsTheSameMessageAndStillBuilds) {
  content.Write("prefabs/Victim.prefab", VictimWithRig(R"("wayPoints": ["Belt/WP9"], "speed": 3)"));
  ContentDatabase db(content.Dir());
  LogCapture log;
  SceneObject* copy = db.Instantiate("prefabs/Victim.prefab");
  ASSERT_TRUE(copy);
  // The same text that Validate gives for this fault, but sent to the log, since copying goes on
  // regardless.
  EXPECT_TRUE(log.Contains(LogType::Error,
                           "content/prefabs/Victim.prefab: Victim/Belt/Rig3 \u203A BeltRig.wayPoints[0]: no object at "
                           "path \"Belt/WP9\""));
  auto* rig = copy->transform().Find("Belt/Rig3")->gameObject().GetComponent<BeltRig>();
  EXPECT_FLOAT_EQ(rig->speed, 3.0f);  // the good fields are still read
  // Without a file there is nothing to build: the result is null and the reason is in the log.
  EXPECT_EQ(db.Instantiate("prefabs/Missing.prefab"), nullptr);
  EXPECT_TRUE(log.Contains(LogType::Error, "content/prefabs/Missing.prefab: missing file"));
}

// The template has a placement of its own: x 1, a turn of 90 degrees about y and scale 2. The
// parent stands at y 10, so the y of a copy shows whether its placement was taken as local or as
// world.
TEST_F(ContentTest, PlacementsOfACopy) {
  content.Write("prefabs/P.prefab", R"({"name": "P", "position": [1, 0, 0], "rotation": [0, 90, 0], "scale": 2})");
  ContentDatabase db(content.Dir());
  SceneObject* parent = SceneObject::Create("Parent");
  parent->transform().SetPosition(Vec3(0, 10, 0));

  // Without a Placement the root keeps what the template says.
  SceneObject* own = db.Instantiate("prefabs/P.prefab");
  EXPECT_NEAR(own->transform().Position().x, 1, 1e-5);
  EXPECT_NEAR(own->transform().EulerAngles().y, 90, 1e-3);
  EXPECT_NEAR(own->transform().LocalScale().z, 2, 1e-5);

  // Local y 0 under a parent at y 10 gives world y 10.
  SceneObject* local = db.Instantiate("prefabs/P.prefab", Placement::Under(&parent->transform(), false));
  EXPECT_EQ(local->transform().Parent(), &parent->transform());
  EXPECT_NEAR(local->transform().Position().y, 10, 1e-5);  // template placement is local to the parent

  // World y stays 0, so the local y has to make up for the parent: 0 - 10 = -10.
  SceneObject* world = db.Instantiate("prefabs/P.prefab", Placement::Under(&parent->transform(), true));
  EXPECT_EQ(world->transform().Parent(), &parent->transform());
  EXPECT_NEAR(world->transform().Position().y, 0, 1e-5);  // template placement kept as world placement
  EXPECT_NEAR(world->transform().LocalPosition().y, -10, 1e-5);

  // Position and rotation replace the template's: the turn of 90 degrees is gone, not added to.
  SceneObject* at = db.Instantiate("prefabs/P.prefab", Placement::At(Vec3(0, 0, 7), QuatIdentity));
  EXPECT_EQ(at->transform().Parent(), nullptr);
  EXPECT_NEAR(at->transform().Position().z, 7, 1e-5);
  EXPECT_NEAR(Angle(at->transform().Rotation(), QuatIdentity), 0, 1e-3);

  // A position and rotation under a parent: kept as world placement, or local to the parent.
  Quat turn = Euler(0, 45, 0);
  // AtUnder reads the position as world placement: y stays 0 although the parent is at 10.
  SceneObject* atWorld = db.Instantiate("prefabs/P.prefab", Placement::AtUnder(Vec3(0, 0, 7), turn, &parent->transform()));
  EXPECT_EQ(atWorld->transform().Parent(), &parent->transform());
  EXPECT_NEAR(atWorld->transform().Position().y, 0, 1e-5);
  EXPECT_NEAR(atWorld->transform().Position().z, 7, 1e-5);
  // The same numbers read as local to the parent: local z is 7 and world y is 0 + 10 = 10. The two
  // fields are set by hand on top of what At gives.
  Placement localAt = Placement::At(Vec3(0, 0, 7), turn);
  localAt.parent = &parent->transform();
  localAt.worldPositionStays = false;
  SceneObject* atLocal = db.Instantiate("prefabs/P.prefab", localAt);
  EXPECT_EQ(atLocal->transform().Parent(), &parent->transform());
  EXPECT_NEAR(atLocal->transform().LocalPosition().z, 7, 1e-5);
  EXPECT_NEAR(atLocal->transform().Position().y, 10, 1e-5);
  EXPECT_NEAR(Angle(atLocal->transform().LocalRotation(), turn), 0, 1e-3);
}

// Registering a class again (start-up code may run twice) replaces its fields, setters included.
TEST_F(ContentTest, RegisteringAClassAgainReplacesItsFields) {
  // The setter member records which registration's function ran.
  struct Knob : Component {
    float level = 0;
    int setter = 0;
  };
  // Each pass captures its own version by value, so a setter left over from the first pass would
  // write 1.
  for (int version = 1; version <= 2; ++version)
    ContentTypes::Component<Knob>("Knob").Field("level", &Knob::level).Property<float>("turn", [version](Knob& k, const float& v) {
      k.setter = version;
      k.level = v;
    });
  const ContentClass* cls = ContentTypes::Find("Knob");
  ASSERT_TRUE(cls);
  // Two fields, level and turn; adding to the first registration instead of replacing it would
  // give more.
  EXPECT_EQ(cls->fields.size(), 2u);
  // The file sets "turn", which has no member behind it: the setter stores the 3 in level.
  content.Write("prefabs/Knob.prefab", R"({"name": "Knob", "components": [{"type": "Knob", "turn": 3}]})");
  ContentDatabase db(content.Dir());
  SceneObject* copy = db.Instantiate("prefabs/Knob.prefab");
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->GetComponent<Knob>()->setter, 2);
  EXPECT_FLOAT_EQ(copy->GetComponent<Knob>()->level, 3.0f);
}

TEST_F(ContentTest, ScenesBuildObjectsAndTemplateInstancesWithOverrides) {
  content.Write("prefabs/Victim.prefab", kVictim);
  // Paths on a scene's own objects start with the name of a root, as in "Road/Lane", and Road
  // already refers to Victim A, which comes after it in the file. Override keys and the paths
  // inside them start at the instance's root instead, as in the template. The last entry gives
  // neither name nor overrides and so shows the template unchanged.
  content.Write("scenes/Level.scene", R"({ "objects": [
    { "name": "Road", "components": [ { "type": "BeltRig", "next": "Victim A/Belt/Rig3", "wayPoints": ["Road/Lane"] } ],
      "children": [ { "name": "Lane" } ] },
    { "prefab": "prefabs/Victim.prefab", "name": "Victim A", "position": [3, 0, 0],
      "overrides": { "Belt/Rig3": { "BeltRig": { "speed": 7, "wayPoints": ["Belt/WP2"] } }, "Belt/Rig4": { "active": true } } },
    { "prefab": "prefabs/Victim.prefab" }
  ] })");
  content.Write("build.json", R"({"scenes": ["scenes/Level.scene"]})");
  ContentDatabase db(content.Dir());
  EXPECT_TRUE(db.Validate().empty()) << ::testing::PrintToString(Messages(db.Validate()));
  // From here on the scene manager gets its scene list and its scenes from this database, so this
  // has to come before LoadScene. The scene is then asked for by its file name without folder and
  // extension.
  db.InstallIntoSceneManager();
  EXPECT_EQ(SceneManager::BuildScenes(), std::vector<std::string>{"scenes/Level.scene"});
  LogCapture log;
  Scene* scene = SceneManager::LoadScene("Level");
  ASSERT_TRUE(scene);
  EXPECT_EQ(log.CountOfType(LogType::Error), 0);
  auto roots = scene->RootObjects();
  // Roots come in the order of the file, which the indices below rely on.
  ASSERT_EQ(roots.size(), 3u);
  EXPECT_EQ(roots[1]->Name(), "Victim A");
  EXPECT_EQ(roots[2]->Name(), "Victim");
  auto* rigA = roots[1]->transform().Find("Belt/Rig3")->gameObject().GetComponent<BeltRig>();
  auto* rigB = roots[2]->transform().Find("Belt/Rig3")->gameObject().GetComponent<BeltRig>();
  // The override reaches only its own instance; the other one still has the template's 2.5.
  EXPECT_FLOAT_EQ(rigA->speed, 7.0f);
  EXPECT_FLOAT_EQ(rigB->speed, 2.5f);
  // An overridden list replaces the template's: one entry, not the two of the template plus one.
  EXPECT_EQ(rigA->wayPoints.size(), 1u);
  EXPECT_EQ(rigA->wayPoints[0].Get(), roots[1]->transform().Find("Belt/WP2"));
  EXPECT_TRUE(roots[1]->transform().Find("Belt/Rig4")->gameObject().ActiveSelf());
  EXPECT_FALSE(roots[2]->transform().Find("Belt/Rig4")->gameObject().ActiveSelf());
  auto* road = roots[0]->GetComponent<BeltRig>();
  // A reference from a scene object into a template instance leads to the component of that
  // instance.
  EXPECT_EQ(road->next.Get(), rigA);
  EXPECT_EQ(road->wayPoints[0].Get(), roots[0]->transform().Find("Lane"));
  EXPECT_NEAR(roots[1]->transform().Position().x, 3, 1e-5);
}

TEST_F(ContentTest, UnusedAssetsAreUnloadedOnlyWhenNothingHoldsThem) {
  content.Write("prefabs/Victim.prefab", kVictim);
  ContentDatabase db(content.Dir());
  // Copying loads two assets: the template and the speed data that its rig names.
  SceneObject* copy = db.Instantiate("prefabs/Victim.prefab");
  EXPECT_TRUE(db.IsLoaded("data/Speed.asset"));
  EXPECT_EQ(db.UnloadUnusedAssets(), 1);  // the template itself: nothing holds it
  EXPECT_TRUE(db.IsLoaded("data/Speed.asset"));  // the copy's rig holds the speed data
  DestroyImmediate(copy);
  // The last holder went with the copy, so now the speed data is the one asset unloaded.
  EXPECT_EQ(db.UnloadUnusedAssets(), 1);
  EXPECT_FALSE(db.IsLoaded("data/Speed.asset"));
  EXPECT_EQ(db.UnloadUnusedAssets(), 0);
}

// Files are read again on every load after an unload and on every scene build, so an edit on disk
// is always what the next copy is built from, whether or not it changes the file's size, and a
// file broken on disk is refused instead of being built from what it said before.
TEST_F(ContentTest, AFileEditedOnDiskIsLoadedAsItNowStands) {
  content.Write("prefabs/Crate.prefab", R"({ "name": "Crate", "tag": "Box" })");
  content.Write("scenes/Yard.scene", R"({ "objects": [ { "name": "Gate" } ] })");
  content.Write("build.json", R"({"scenes": ["scenes/Yard.scene"]})");
  ContentDatabase db(content.Dir());
  // Reads every file once before the edits, so a database that kept the old text would show it
  // below.
  ASSERT_TRUE(db.Validate().empty()) << ::testing::PrintToString(Messages(db.Validate()));
  // What the file gives now: the template copy's tag, the scene's root name; empty when refused.
  auto built = [&](const std::string& file) -> std::string {
    std::string got;
    if (file.ends_with(".prefab")) {
      // A template that is still loaded would be used as it is; unloading makes the next copy go
      // back to the file.
      db.UnloadUnusedAssets();
      if (SceneObject* copy = db.Instantiate(file)) {
        got = copy->Tag();
        DestroyImmediate(copy);
      }
      return got;
    }
    LogCapture log;
    // A refused file leaves got empty, which is what the broken edit expects.
    if (db.BuildScene(file))
      for (SceneObject* root : SceneManager::GetActiveScene()->RootObjects()) {
        got = root->Name();
        // Clears the scene for the next edit, so that the name found then comes from the new
        // build.
        DestroyImmediate(root);
      }
    return got;
  };
  struct Edit {
    const char* file;
    const char* text;
    const char* expected;
  };
  // Applied in order, each on top of the one before. Box and Bag, like Gate and Door, have the
  // same length, so those edits keep the file's size. The last edit shows that a scene once
  // refused is built again when the file is repaired.
  const Edit edits[] = {
      {"prefabs/Crate.prefab", R"({ "name": "Crate", "tag": "Bag" })", "Bag"},       // the same size
      {"prefabs/Crate.prefab", R"({ "name": "Crate", "tag": "Barrel" })", "Barrel"},  // longer
      {"prefabs/Crate.prefab", R"({ "name": "Crate", "tag": "Barrel" })", "Barrel"},  // unchanged
      {"scenes/Yard.scene", R"({ "objects": [ { "name": "Door" } ] })", "Door"},
      {"scenes/Yard.scene", R"({ "objects": [ { "name": )", ""},  // broken
      {"scenes/Yard.scene", R"({ "objects": [ { "name": "Gate" } ] })", "Gate"},
  };
  for (const Edit& edit : edits) {
    SCOPED_TRACE(std::string(edit.file) + " <- " + edit.text);
    content.Write(edit.file, edit.text);
    EXPECT_EQ(built(edit.file), edit.expected);
  }
}

// A file read once is only looked at again while its stamp holds; however it is changed, the next
// copy after an unload is built from what it says now, and Exists tells what is there.
struct DiskChange {
  // Becomes the last part of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  const char* file;  // the template changed, as content names it
  // Before the first read: how the file comes to be there (nullptr: written in place).
  void (*setUp)(const std::filesystem::path& dir, const std::string& text);
  // The change itself, to `text`.
  void (*change)(const std::filesystem::path& dir, const std::string& text);
};

// gtest finds this by argument lookup when it prints a parameter; without it the struct would show
// as raw bytes.
void PrintTo(const DiskChange& change, std::ostream* os) { *os << change.name; }

// Until the clock is into a second after every file written so far was changed: a look from
// then on gives stamps that are trusted (see FileStamp).
void WaitForTheNextSecond() {
  const int64_t now = FileClockNow();
  const int64_t kSecond = 1'000'000'000;
  // At 5.3 s the rest of the second is 1 - 0.3 = 0.7 s, and the 20 ms on top make sure the sleep
  // ends past the boundary and not right on it.
  std::this_thread::sleep_for(std::chrono::nanoseconds(kSecond - now % kSecond) + std::chrono::milliseconds(20));
}

// Opening truncates a file that is already there and writes into it, so it stays the same file on
// disk. The temporary stream closes at the end of the statement, which puts the text on disk
// before the function returns.
void WriteAt(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// The lambdas capture nothing, since they have to convert to plain function pointers. The parent
// of dir lies outside the content folder, so "staging", "elsewhere" and the second name are places
// that content paths do not reach directly.
const DiskChange kDiskChanges[] = {
    {"WrittenInPlace", "prefabs/Crate.prefab", nullptr,
     [](const std::filesystem::path& dir, const std::string& text) { WriteAt(dir / "prefabs/Crate.prefab", text); }},
    {"SavedBesideAndRenamedOver", "prefabs/Crate.prefab", nullptr,
     [](const std::filesystem::path& dir, const std::string& text) {
       WriteAt(dir / "prefabs/Crate.prefab.new", text);
       // The name now belongs to another file, and no write ever touched the old one.
       std::filesystem::rename(dir / "prefabs/Crate.prefab.new", dir / "prefabs/Crate.prefab");
     }},
    {"RemovedAndWrittenAgain", "prefabs/Crate.prefab", nullptr,
     [](const std::filesystem::path& dir, const std::string& text) {
       std::filesystem::remove(dir / "prefabs/Crate.prefab");
       WriteAt(dir / "prefabs/Crate.prefab", text);
     }},
    {"InAFolderPutInPlaceWhole", "prefabs/new/Crate.prefab", nullptr,
     [](const std::filesystem::path& dir, const std::string& text) {
       // Made anew on every change, because the rename below takes the staging folder away.
       WriteAt(dir.parent_path() / "staging/Crate.prefab", text);
       // A rename cannot replace a folder that has files in it, so the old one goes first.
       std::filesystem::remove_all(dir / "prefabs/new");
       std::filesystem::rename(dir.parent_path() / "staging", dir / "prefabs/new");
     }},
    {"ThroughItsSecondName", "prefabs/Crate.prefab",
     [](const std::filesystem::path& dir, const std::string& text) {
       WriteAt(dir / "prefabs/Crate.prefab", text);
       // A hard link needs an existing file, so the text is written first. Both names then stand
       // for one file.
       std::filesystem::create_hard_link(dir / "prefabs/Crate.prefab", dir.parent_path() / "Crate.prefab");
     },
     [](const std::filesystem::path& dir, const std::string& text) {
       // Truncated and written through the other name: the same file, another folder.
       std::ofstream(dir.parent_path() / "Crate.prefab", std::ios::binary) << text;
     }},
    {"BehindALinkedFolder", "linked/Crate.prefab",
     [](const std::filesystem::path& dir, const std::string& text) {
       WriteAt(dir.parent_path() / "elsewhere/Crate.prefab", text);
       // The content folder holds only the link; later changes are made at the real place and
       // leave the link itself as it was.
       std::filesystem::create_directory_symlink(dir.parent_path() / "elsewhere", dir / "linked");
     },
     [](const std::filesystem::path& dir, const std::string& text) {
       WriteAt(dir.parent_path() / "elsewhere/Crate.prefab", text);
     }},
};

// Adds nothing but the parameter; the folder, the application and the registered types come from
// ContentTest.
class ContentOnDisk : public ContentTest, public ::testing::WithParamInterface<DiskChange> {};

TEST_P(ContentOnDisk, TheNextCopyIsBuiltFromTheFileAsItNowStands) {
  const DiskChange& change = GetParam();
  const std::string file = change.file;
  // The same size each time: nothing but the bytes tells the versions apart.
  auto crate = [](const char* tag) { return std::string(R"({ "name": "Crate", "tag": ")") + tag + R"(" })"; };
  if (change.setUp)
    change.setUp(content.Dir(), crate("Box"));
  else
    content.Write(file, crate("Box"));
  content.Write("build.json", R"({"scenes": []})");
  WaitForTheNextSecond();  // the first read's stamps are trusted
  // Opened after the wait, so that its first look at the files already falls into the new second.
  ContentDatabase db(content.Dir());
  ASSERT_TRUE(db.Validate().empty()) << ::testing::PrintToString(Messages(db.Validate()));
  // Unloads first, so the copy needs the template anew, and destroys the copy at once, so nothing
  // of it is left for the next call. A file that gives no copy yields "(none)", which no crate
  // uses as its tag.
  auto tag = [&]() -> std::string {
    db.UnloadUnusedAssets();
    SceneObject* copy = db.Instantiate(file);
    if (!copy) return "(none)";
    std::string got = copy->Tag();
    DestroyImmediate(copy);
    return got;
  };
  EXPECT_EQ(tag(), "Box");
  EXPECT_EQ(tag(), "Box");  // known, and unchanged
  EXPECT_TRUE(db.Exists(file));
  // No wait this time: the change comes right after the last look and keeps the file's size.
  change.change(content.Dir(), crate("Bag"));
  EXPECT_TRUE(db.Exists(file));
  EXPECT_EQ(tag(), "Bag");
  // A second change soon after the first: having noticed one must not make the database miss the
  // next.
  change.change(content.Dir(), crate("Cup"));
  EXPECT_EQ(tag(), "Cup");
  // Gone from disk: gone for the database too, and back when it is back.
  {
    LogCapture log;
    // For the case with two names this removes only the one in the content folder; the other file
    // name stays, and the database must still say the file is gone.
    std::filesystem::remove(content.Dir() / file);
    EXPECT_FALSE(db.Exists(file));
    EXPECT_EQ(tag(), "(none)");
  }
  content.Write(file, crate("Pot"));
  EXPECT_TRUE(db.Exists(file));
  // In a folder that was not there.
  EXPECT_FALSE(db.Exists("fresh/Crate.prefab"));
  // The check above has just been answered with no, so an absence that was remembered would show
  // here.
  content.Write("fresh/Crate.prefab", crate("Pot"));
  EXPECT_TRUE(db.Exists("fresh/Crate.prefab"));
}

// Names each run after its way of changing the file instead of by its index.
INSTANTIATE_TEST_SUITE_P(Changes, ContentOnDisk, ::testing::ValuesIn(kDiskChanges),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContentTest, PathsOutsideTheFolderAreRefused) {
  ContentDatabase db(content.Dir());
  // A ".." between slashes is refused wherever it stands, even where the path would end up inside
  // again, as "data//../x" does. Absolute paths and the empty path are refused too.
  for (const char* outside : {"../secret.asset", "/etc/passwd", "//etc/passwd", "data/../../x", "..", "data/..",
                              "data//../x", "data/../", ""})
    EXPECT_FALSE(db.ResolvePath(outside)) << outside;
  // Dots that are only part of a name, as in "..data" or "x..", are ordinary. Apart from the speed
  // data these files do not exist, so resolving is a matter of the text alone, and the result is
  // the folder joined with the path as written.
  for (const char* inside : {"data/Speed.asset", "./data/Speed.asset", "..data", "data/...", "data/x..", "data/"})
    EXPECT_EQ(db.ResolvePath(inside), content.Dir() / inside) << inside;
}

}  // namespace
}  // namespace engine
