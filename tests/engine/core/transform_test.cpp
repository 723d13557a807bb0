#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/core/scene_object.h"

using engine::SceneObject;
using engine::Vec3;

namespace {
void ExpectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}
}  // namespace

TEST(Transform, WorldPlacementComposesThroughParents) {
  engine::Application app;
  auto* parent = SceneObject::Create("P");
  parent->transform().SetPosition({10, 0, 0});
  parent->transform().SetRotation(engine::Euler(0, 90, 0));
  parent->transform().SetLocalScale({2, 2, 2});
  auto* child = SceneObject::Create("C", &parent->transform());
  child->transform().SetLocalPosition({0, 0, 1});
  // Parent's +z points to world +x after a 90 degree turn about y; scale 2 doubles the offset.
  ExpectNear(child->transform().Position(), {12, 0, 0});
  ExpectNear(child->transform().Forward(), {1, 0, 0});
  ExpectNear(child->transform().LossyScale(), {2, 2, 2});
  child->transform().SetPosition({10, 0, 4});
  ExpectNear(child->transform().LocalPosition(), {-2, 0, 0});
}

TEST(Transform, SetParentKeepsWorldPlacementOnlyWhenAsked) {
  engine::Application app;
  auto* a = SceneObject::Create("A");
  a->transform().SetPosition({5, 0, 0});
  auto* b = SceneObject::Create("B");
  b->transform().SetPosition({1, 2, 3});
  b->transform().SetParent(&a->transform(), true);
  ExpectNear(b->transform().Position(), {1, 2, 3});
  ExpectNear(b->transform().LocalPosition(), {-4, 2, 3});
  auto* c = SceneObject::Create("C");
  c->transform().SetPosition({1, 2, 3});
  c->transform().SetParent(&a->transform(), false);
  ExpectNear(c->transform().Position(), {6, 2, 3});
  EXPECT_EQ(a->transform().ChildCount(), 2);
  EXPECT_EQ(c->transform().GetSiblingIndex(), 1);
  c->transform().SetAsFirstSibling();
  EXPECT_EQ(a->transform().GetChild(0), &c->transform());
  EXPECT_EQ(a->transform().Find("B"), &b->transform());
  EXPECT_EQ(a->transform().Find("Missing/B"), nullptr);
}

TEST(Transform, ReparentingUnderInactiveParentDeactivates) {
  engine::Application app;
  auto* sleeping = SceneObject::Create("Sleeping");
  sleeping->SetActive(false);
  auto* o = SceneObject::Create("O");
  EXPECT_TRUE(o->ActiveInHierarchy());
  o->transform().SetParent(&sleeping->transform());
  EXPECT_FALSE(o->ActiveInHierarchy());
  EXPECT_TRUE(o->ActiveSelf());
}
