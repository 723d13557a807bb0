// Physics components read from a template: authored fields land in the components, and a bad
// value is reported with its file, object and field.
#include "engine/content/content_database.h"
#include "engine/log/log.h"
#include "engine/physics/physics_content_types.h"
#include "tests/engine/content/content_test_util.h"
#include "tests/engine/physics/physics_fixture.h"

using namespace engine;
using namespace physics_test;

namespace {

// Each test writes a prefab as JSON into temporary content, loads it through a ContentDatabase and
// instantiates it with a list that gathers errors. One test reads the authored values back through
// the components' getters, the other expects its bad values to end up in that list. Both register
// the physics content types before loading.
TEST_F(PhysicsTest, TemplateFieldsReachBodyAndColliders) {
  RegisterPhysicsContentTypes();
  test::TempContent content;
  content.Write("prefabs/Victim.prefab", R"({
    "name": "Victim",
    "components": [
      { "type": "RigidBody", "mass": 2.5, "drag": 0.5, "angularDrag": 0.1, "isKinematic": true, "useGravity": false,
        "constraints": ["FreezeRotationX", "FreezeRotationZ"] },
      { "type": "CapsuleCollider", "radius": 0.3, "height": 1.8, "direction": "Z", "center": [0, 0.9, 0] },
      { "type": "BoxCollider", "isTrigger": true, "size": [1, 2, 3] }
    ],
    "children": [ { "name": "Head", "components": [ { "type": "SphereCollider", "radius": 0.25 } ] } ]
  })");
  ContentDatabase db(content.Dir());
  auto prefab = db.LoadPrefab("prefabs/Victim.prefab");
  ASSERT_TRUE(prefab);
  std::vector<ContentError> errors;
  SceneObject* v = db.InstantiateInto(*prefab, Placement::Own(), errors);
  ASSERT_TRUE(v);
  // The message may index errors[0] because it is evaluated only when the assertion fails, that
  // is, when the list has an entry.
  ASSERT_TRUE(errors.empty()) << errors[0].ToString();

  RigidBody* rb = v->GetComponent<RigidBody>();
  ASSERT_TRUE(rb);
  EXPECT_FLOAT_EQ(rb->Mass(), 2.5f);
  EXPECT_FLOAT_EQ(rb->Drag(), 0.5f);
  EXPECT_FLOAT_EQ(rb->AngularDrag(), 0.1f);
  EXPECT_TRUE(rb->IsKinematic());
  EXPECT_FALSE(rb->UseGravity());
  // The two names in the array combine into one flag value; exact equality also fails on an extra
  // flag.
  EXPECT_EQ(rb->Constraints(), RigidBodyConstraints::FreezeRotationX | RigidBodyConstraints::FreezeRotationZ);
  auto* capsule = v->GetComponent<CapsuleCollider>();
  EXPECT_FLOAT_EQ(capsule->Radius(), 0.3f);
  EXPECT_FLOAT_EQ(capsule->Height(), 1.8f);
  // Axes are numbered from X as 0, so "Z" reads back as 2.
  EXPECT_EQ(capsule->Direction(), 2);
  EXPECT_EQ(capsule->Center(), Vec3(0, 0.9f, 0));
  auto* box = v->GetComponent<BoxCollider>();
  EXPECT_TRUE(box->IsTrigger());
  EXPECT_EQ(box->Size(), Vec3(1, 2, 3));
  auto* head = v->transform().Find("Head")->gameObject().GetComponent<SphereCollider>();
  EXPECT_FLOAT_EQ(head->Radius(), 0.25f);
  EXPECT_EQ(head->AttachedRigidBody(), rb);  // the child's collider is part of the body
  EXPECT_EQ(box->AttachedRigidBody(), rb);
}

TEST_F(PhysicsTest, BadPhysicsFieldIsReportedWithItsPlace) {
  RegisterPhysicsContentTypes();
  test::TempContent content;
  // Both bad values are well-formed JSON strings, so the load succeeds and the errors come from
  // instantiation.
  content.Write("prefabs/Bad.prefab", R"({
    "name": "Bad",
    "components": [ { "type": "CapsuleCollider", "direction": "W" },
                    { "type": "RigidBody", "constraints": ["FreezeSideways"] } ]
  })");
  ContentDatabase db(content.Dir());
  auto prefab = db.LoadPrefab("prefabs/Bad.prefab");
  ASSERT_TRUE(prefab);
  std::vector<ContentError> errors;
  db.InstantiateInto(*prefab, Placement::Own(), errors);
  // Two entries mean the bad direction did not stop the RigidBody from being read. The assertion
  // must abort on failure, since the lines below index both entries.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].field, "CapsuleCollider.direction");
  EXPECT_NE(errors[0].message.find("\"W\" is not a CapsuleDirection"), std::string::npos) << errors[0].message;
  EXPECT_NE(errors[1].field.find("RigidBody.constraints"), std::string::npos) << errors[1].field;
}

}  // namespace
