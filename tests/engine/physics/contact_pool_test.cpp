// The world keeps small pools of contacts; a scene with more touching pairs than those pools hold
// gets the rest from the heap and behaves the same.
#include <gtest/gtest.h>

#include "tests/engine/physics/physics_fixture.h"

namespace physics_test {
namespace {

using engine::RigidBody;
using engine::SceneObject;
using engine::Vec3;

TEST_F(PhysicsTest, HundredsOfBodiesTouchingTheGroundAllComeToRestOnIt) {
  Box("Ground", Vec3(0, -0.5f, 0), Vec3(200, 1, 200));
  constexpr int kSide = 25;  // 625 bodies, each one resting pair with the ground, none touching another
  std::vector<RigidBody*> bodies;
  for (int x = 0; x < kSide; ++x)
    for (int z = 0; z < kSide; ++z) {
      SceneObject* o = Box("Crate", Vec3(x * 2.0f - kSide, 1.0f, z * 2.0f - kSide));
      RigidBody& rb = Body(o, false);
      rb.SetFreezeRotation(true);
      bodies.push_back(&rb);
    }
  Steps(60);
  int resting = 0;
  for (RigidBody* rb : bodies)
    if (std::abs(rb->Position().y - 0.5f) < 0.03f) ++resting;
  EXPECT_EQ(resting, kSide * kSide);
}

}  // namespace
}  // namespace physics_test
