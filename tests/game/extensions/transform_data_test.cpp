// Placement snapshots: the records and the nine snapshot helpers on a parented transform.
#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/core/scene_object.h"
#include "game/framework/extensions/transform_data.h"
#include "game/framework/extensions/transform_extentions.h"

namespace vorn {
namespace {

using engine::Quat;
using engine::Vec3;
constexpr float kDeg = 3.14159265358979323846f / 180.0f;

// The label is printed on failure and names the row or direction, since many checks share these
// lines.
void ExpectVec(const Vec3& a, const Vec3& b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}
// For unit quaternions the dot product is the cosine of half the angle between them, so a
// tolerance of 1e-5 allows roughly half a degree of difference.
void ExpectQuat(const Quat& a, const Quat& b, const char* what) {
  // q and -q are the same rotation.
  EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f) << what;
}

TEST(TransformData, RecordsKeepTheirValues) {
  // The forward vector has length 5, so the ray direction below shows whether it was normalised.
  const Vec3 p{1, 2, 3}, s{2, 2, 2}, fwd{0, 0, 5};
  const Quat r = glm::angleAxis(30.0f * kDeg, Vec3(0, 1, 0));
  const TransformData data(p, r, s);
  EXPECT_EQ(data.Position(), p);
  EXPECT_EQ(data.Rotation(), r);
  EXPECT_EQ(data.Scale(), s);
  // A default record is the neutral placement: no turn (w comes first in the constructor) and a
  // scale of 1, not 0, on each axis.
  EXPECT_EQ(TransformData().Rotation(), Quat(1, 0, 0, 0));
  EXPECT_EQ(TransformData().Scale(), Vec3(1, 1, 1));

  // From a forward vector the ray starts at the position and is unit length.
  const TransformDataWithDirection fromForward(data, fwd);
  EXPECT_EQ(fromForward.TransformData(), data);
  EXPECT_EQ(fromForward.Ray().Origin(), p);
  ExpectVec(fromForward.Ray().Direction(), Vec3(0, 0, 1), "direction");
  // The form taking separate values has to build the same record as the one taking a
  // TransformData, so the two are compared whole.
  EXPECT_EQ(TransformDataWithDirection(p, r, s, fwd), fromForward);

  // A given ray is stored as it is.
  const Ray ray(Vec3(9, 9, 9), Vec3(0, -2, 0));
  EXPECT_EQ(TransformDataWithDirection(data, ray).Ray(), ray);
  // A ray handed in keeps its own origin of (9, 9, 9) and is not moved to the position p.
  EXPECT_EQ(TransformDataWithDirection(p, r, s, ray).Ray().Origin(), Vec3(9, 9, 9));
  // Ray normalises its direction, so 3 is a distance: (0, -2, 0) becomes (0, -1, 0) and the point
  // is 9 - 3 = 6 high. With the raw vector it would be at 3.
  ExpectVec(ray.GetPoint(3.0f), Vec3(9, 6, 9), "ray point");
  EXPECT_EQ(Ray(Vec3(0), Vec3(0)).Direction(), Vec3(0));  // too short to normalise

  // The order is up, right, forward. The three vectors differ, so a mix-up between them would
  // show.
  const TransformDataWithDirections dirs(p, r, s, Vec3(0, 1, 0), Vec3(1, 0, 0), Vec3(0, 0, 1));
  EXPECT_EQ(dirs.TransformData(), data);
  EXPECT_EQ(dirs.Up(), Vec3(0, 1, 0));
  EXPECT_EQ(dirs.Right(), Vec3(1, 0, 0));
  EXPECT_EQ(dirs.Forward(), Vec3(0, 0, 1));
  EXPECT_EQ(TransformDataWithDirections(data, Vec3(0, 1, 0), Vec3(1, 0, 0), Vec3(0, 0, 1)), dirs);
}

// A child under a moved, turned and scaled parent, so world and local values all differ.
class TransformSnapshots : public ::testing::Test {
 protected:
  // Gives a world position that can be worked out by hand: the child's (0, 1, 3) is scaled by 2 to
  // (0, 2, 6), turned 90 degrees about y to (6, 2, 0), then moved by 10 to (16, 2, 0).
  void SetUp() override {
    auto* parentObject = engine::SceneObject::Create("Parent");
    parent = &parentObject->transform();
    parent->SetLocalPosition(Vec3(10, 0, 0));
    parent->SetLocalRotation(glm::angleAxis(90.0f * kDeg, Vec3(0, 1, 0)));
    parent->SetLocalScale(Vec3(2, 2, 2));
    child = &engine::SceneObject::Create("Child", parent)->transform();
    child->SetLocalPosition(Vec3(0, 1, 3));
    child->SetLocalRotation(glm::angleAxis(30.0f * kDeg, Vec3(1, 0, 0)));
    // Stretched on one axis, so the lossy scale is (2, 6, 2) and differs from the local scale on
    // all three.
    child->SetLocalScale(Vec3(1, 3, 1));
  }

  // As a member it is constructed before SetUp creates the scene objects. The two pointers below
  // only refer to transforms and do not own them.
  engine::Application app;
  engine::Transform* parent = nullptr;
  engine::Transform* child = nullptr;
};

TEST_F(TransformSnapshots, PositionRotationAndScaleComeFromTheRightSpace) {
  using namespace TransformExtentions;
  // The world values are read from the transform itself; the position and lossy scale are then
  // compared with hand-worked numbers, so the rows do not rest on the getters alone.
  const Vec3 worldPos = child->Position(), localPos{0, 1, 3};
  const Quat worldRot = child->Rotation(), localRot = child->LocalRotation();
  const Vec3 localScale{1, 3, 1}, lossy{2, 6, 2};
  // Sanity of the fixture: world and local really differ.
  ExpectVec(worldPos, Vec3(16, 2, 0), "world position");
  ExpectVec(child->LossyScale(), lossy, "lossy scale");

  struct Row {
    const char* what;
    TransformData data;
    Vec3 position;
    Quat rotation;
    Vec3 scale;
  };
  // World position and rotation go with the local scale unless the helper's name says LossyScale.
  // Each row stores its own copy of the record, so reading it from a temporary that is gone after
  // the initialiser is fine.
  const Row rows[] = {
      {"GetTransformData", GetTransformData(*child), worldPos, worldRot, localScale},
      {"GetLocalTransformData", GetLocalTransformData(*child), localPos, localRot, localScale},
      {"GetTransformDataWithLossyScale", GetTransformDataWithLossyScale(*child), worldPos, worldRot, lossy},
      {"GetTransformDataWithDirection", GetTransformDataWithDirection(*child).TransformData(), worldPos, worldRot,
       localScale},
      {"GetLocalTransformDataWithDirection", GetLocalTransformDataWithDirection(*child).TransformData(), localPos,
       localRot, localScale},
      {"GetTransformDataWithDirectionAndLossyScale", GetTransformDataWithDirectionAndLossyScale(*child).TransformData(),
       worldPos, worldRot, lossy},
      {"GetTransformDataWithDirections", GetTransformDataWithDirections(*child).TransformData(), worldPos, worldRot,
       localScale},
      {"GetLocalTransformDataWithDirections", GetLocalTransformDataWithDirections(*child).TransformData(), localPos,
       localRot, localScale},
      {"GetTransformDataWithDirectionsAndLossyScale",
       GetTransformDataWithDirectionsAndLossyScale(*child).TransformData(), worldPos, worldRot, lossy},
  };
  for (const Row& r : rows) {
    ExpectVec(r.data.Position(), r.position, r.what);
    ExpectQuat(r.data.Rotation(), r.rotation, r.what);
    ExpectVec(r.data.Scale(), r.scale, r.what);
  }
}

// The Local helpers switch position and rotation to local space but still report world directions,
// so one forward, up and right serves for every form.
TEST_F(TransformSnapshots, DirectionsAreWorldDirectionsInEveryForm) {
  using namespace TransformExtentions;
  const Vec3 forward = child->Forward(), up = child->Up(), right = child->Right();
  // World forward of the child is not its local forward.
  ASSERT_GT(glm::length(forward - Vec3(0, 0, 1)), 0.5f);

  // The origin is compared with the record's own position, which is the world position in two of
  // the forms and the local one in the other. The check after the loop pins that local origin to
  // (0, 1, 3).
  for (const TransformDataWithDirection& d :
       {GetTransformDataWithDirection(*child), GetLocalTransformDataWithDirection(*child),
        GetTransformDataWithDirectionAndLossyScale(*child)}) {
    ExpectVec(d.Ray().Direction(), forward, "ray direction");
    ExpectVec(d.Ray().Origin(), d.TransformData().Position(), "ray origin");
  }
  ExpectVec(GetLocalTransformDataWithDirection(*child).Ray().Origin(), Vec3(0, 1, 3), "local ray origin");

  // The three axes of the child all point different ways, so exchanging any two of them in a
  // helper would fail here.
  for (const TransformDataWithDirections& d :
       {GetTransformDataWithDirections(*child), GetLocalTransformDataWithDirections(*child),
        GetTransformDataWithDirectionsAndLossyScale(*child)}) {
    ExpectVec(d.Up(), up, "up");
    ExpectVec(d.Right(), right, "right");
    ExpectVec(d.Forward(), forward, "forward");
  }
}

}  // namespace
}  // namespace vorn
