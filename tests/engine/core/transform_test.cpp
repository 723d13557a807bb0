/*
 * Checks how transforms behave in a tree: world placement through parents, re-parenting, change
 * flags and cached world values. The tests construct an Application first, then build objects with
 * SceneObject::Create and drive them through their transforms. Two tests are tables of cases whose
 * lambdas alter a small hierarchy, so a new situation is added as one more entry. The cache test
 * recomputes each world value from the local values up the parent chain and compares it with what
 * the transform returns, for different sets of values read beforehand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <vector>

#include "engine/app/application.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

using engine::SceneObject;
using engine::Vec3;

namespace {
// The tolerance is absolute and applies to each component. The EXPECT form does not stop the test,
// so one call can report all three components.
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
  // Forward is a pure direction: the parent's scale of 2 doubles the offset above but must not
  // lengthen this vector.
  ExpectNear(child->transform().Forward(), {1, 0, 0});
  ExpectNear(child->transform().LossyScale(), {2, 2, 2});
  // The world offset from the parent is (0, 0, 4). Undoing the 90 degree turn gives (-4, 0, 0),
  // and dividing by the scale of 2 gives the local (-2, 0, 0).
  child->transform().SetPosition({10, 0, 4});
  ExpectNear(child->transform().LocalPosition(), {-2, 0, 0});
}

// Setting both at once must place the child exactly where the two separate calls do, under a
// moved, turned and scaled parent and at the root.
TEST(Transform, SetPositionAndRotationMatchesTheSeparateCalls) {
  engine::Application app;
  auto* parent = SceneObject::Create("P");
  parent->transform().SetPosition({3, -1, 7});
  parent->transform().SetRotation(engine::Euler(20, 75, -10));
  parent->transform().SetLocalScale({2, 0.5f, 1.5f});
  const Vec3 where{1, 2, 3};
  const engine::Quat turn = engine::Euler(-30, 45, 60);
  // The cast gives both entries the same pointer type, without which the list's element type could
  // not be deduced. The null entry is the case at the root.
  for (engine::Transform* under : {&parent->transform(), static_cast<engine::Transform*>(nullptr)}) {
    auto* together = SceneObject::Create("Together", under);
    auto* apart = SceneObject::Create("Apart", under);
    together->transform().SetPositionAndRotation(where, turn);
    apart->transform().SetPosition(where);
    apart->transform().SetRotation(turn);
    ExpectNear(together->transform().LocalPosition(), apart->transform().LocalPosition());
    ExpectNear(together->transform().Position(), where);
    // A quaternion and its negation are the same rotation, so the dot product may be 1 or -1 and
    // only its size is compared.
    const float dot = glm::dot(together->transform().LocalRotation(), apart->transform().LocalRotation());
    EXPECT_NEAR(std::abs(dot), 1.0f, 1e-5f);
  }
}

TEST(Transform, SetParentKeepsWorldPlacementOnlyWhenAsked) {
  engine::Application app;
  auto* a = SceneObject::Create("A");
  a->transform().SetPosition({5, 0, 0});
  auto* b = SceneObject::Create("B");
  b->transform().SetPosition({1, 2, 3});
  // Keeping the world placement means new local values: (1, 2, 3) minus the parent's (5, 0, 0) is
  // (-4, 2, 3). With false, as for C below, the local (1, 2, 3) stays and the world position
  // becomes (6, 2, 3).
  b->transform().SetParent(&a->transform(), true);
  ExpectNear(b->transform().Position(), {1, 2, 3});
  ExpectNear(b->transform().LocalPosition(), {-4, 2, 3});
  auto* c = SceneObject::Create("C");
  c->transform().SetPosition({1, 2, 3});
  c->transform().SetParent(&a->transform(), false);
  ExpectNear(c->transform().Position(), {6, 2, 3});
  EXPECT_EQ(a->transform().ChildCount(), 2);
  // C was attached after B, so it comes second until SetAsFirstSibling moves it to the front.
  EXPECT_EQ(c->transform().GetSiblingIndex(), 1);
  c->transform().SetAsFirstSibling();
  EXPECT_EQ(a->transform().GetChild(0), &c->transform());
  EXPECT_EQ(a->transform().Find("B"), &b->transform());
  // The path is followed step by step: B exists directly under A, but the missing first step
  // already makes the result null.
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
  // The object's own flag is untouched by the move; only the state combined with its ancestors
  // turns inactive.
  EXPECT_TRUE(o->ActiveSelf());
}

// Moving an object marks every transform below it, also after parts of the tree were cleared,
// children were added or re-parented since the last mark.
TEST(Transform, ChangeMarkingReachesEveryDescendant) {
  struct Case {
    const char* name;
    // Builds on root -> mid -> leaf (all cleared); returns the transform that must be marked
    // after the root moves.
    std::function<engine::Transform*(engine::Transform& root, engine::Transform& mid, engine::Transform& leaf)> setup;
  };
  const std::vector<Case> cases = {
      {"leaf", [](auto&, auto&, auto& leaf) { return &leaf; }},
      {"leaf cleared after a mark", [](auto& root, auto&, auto& leaf) {
         root.SetPosition({1, 0, 0});  // marks everything
         // Leaves mid marked between a root that gets cleared and a clear leaf. A marking walk
         // that stopped at the first marked transform would never reach the leaf.
         leaf.ClearChanged();
         return &leaf;
       }},
      {"child created under a marked tree", [](auto& root, auto& mid, auto&) {
         root.SetPosition({1, 0, 0});
         auto* late = SceneObject::Create("Late", &mid);
         auto* below = SceneObject::Create("Below", &late->transform());
         late->transform().ClearChanged();
         below->transform().ClearChanged();
         return &below->transform();
       }},
      {"leaf cleared after the root was", [](auto& root, auto&, auto& leaf) {
         // The first move marks the whole chain. Clearing only the root and moving it again
         // repeats the mark while mid and leaf are still marked, and only then is the leaf
         // cleared.
         root.SetPosition({1, 0, 0});
         root.ClearChanged();  // a body written back: its skeleton stays marked
         root.SetPosition({1.5f, 0, 0});
         root.ClearChanged();
         leaf.ClearChanged();
         return &leaf;
       }},
      {"child created under a written-back root", [](auto& root, auto&, auto&) {
         root.SetPosition({1, 0, 0});
         root.ClearChanged();
         auto* late = SceneObject::Create("Late", &root);
         late->transform().ClearChanged();
         return &late->transform();
       }},
      {"subtree re-parented into a marked tree", [](auto& root, auto& mid, auto&) {
         auto* other = SceneObject::Create("Other");
         auto* deep = SceneObject::Create("Deep", &other->transform());
         root.SetPosition({1, 0, 0});
         // The joined subtree brings flags of its own. Once both are cleared, Other and Deep are
         // clear below a mid that is still marked from the root's move.
         other->transform().SetParent(&mid, true);
         other->transform().ClearChanged();
         deep->transform().ClearChanged();
         return &deep->transform();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Application app;
    auto* root = SceneObject::Create("Root");
    auto* mid = SceneObject::Create("Mid", &root->transform());
    auto* leaf = SceneObject::Create("Leaf", &mid->transform());
    for (auto* t : {&root->transform(), &mid->transform(), &leaf->transform()}) t->ClearChanged();
    engine::Transform* watched = c.setup(root->transform(), mid->transform(), leaf->transform());
    // Physics clears a body's transform, not its bones.
    root->transform().ClearChanged();
    // If the flag were already set here, the check after the move would pass without proving
    // anything.
    ASSERT_FALSE(watched->HasChanged());
    root->transform().SetPosition({2, 0, 0});
    EXPECT_TRUE(watched->HasChanged());
    // In the plain leaf case mid starts out clear too, so this also checks the level between; the
    // other cases leave it marked during setup.
    EXPECT_TRUE(mid->transform().HasChanged());
  }
}

namespace {
// World matrix composed from the local values up the chain, with no cache.
engine::Mat4 ComposedWorld(const engine::Transform& t) {
  // Read from right to left: a point is scaled, then turned, then moved. The parent's matrix is
  // multiplied on the left below for the same reason, and the recursion ends at the root, where
  // Parent() is null.
  engine::Mat4 local = glm::translate(engine::Mat4(1.0f), t.LocalPosition()) * glm::mat4_cast(t.LocalRotation()) *
                       glm::scale(engine::Mat4(1.0f), t.LocalScale());
  return t.Parent() ? ComposedWorld(*t.Parent()) * local : local;
}

// World rotation and scale composed the same way.
engine::Quat ComposedRotation(const engine::Transform& t) {
  // Multiplied as quaternions rather than taken out of the matrix, which under an uneven scale
  // also holds shear.
  return t.Parent() ? ComposedRotation(*t.Parent()) * t.LocalRotation() : t.LocalRotation();
}
Vec3 ComposedScale(const engine::Transform& t) {
  // A component-wise product that ignores rotations between the levels, so it is not in general
  // the scale found in the world matrix.
  return t.Parent() ? ComposedScale(*t.Parent()) * t.LocalScale() : t.LocalScale();
}

// The cached values are the uncached products to the bit: code steering by them must not drift
// depending on which values something else happened to read first.
void ExpectWorldIsComposed(const engine::Transform& t) {
  SCOPED_TRACE(t.gameObject().Name());
  const engine::Mat4 want = ComposedWorld(t);
  const engine::Mat4& got = t.LocalToWorldMatrix();
  // EXPECT_EQ on floats allows no tolerance, so the cached matrix has to come from the same
  // multiplications in the same order. Only +0 and -0 still count as equal.
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) EXPECT_EQ(got[c][r], want[c][r]) << "column " << c << " row " << r;
  const engine::Quat rotation = ComposedRotation(t);
  EXPECT_EQ(t.Rotation(), rotation);
  EXPECT_EQ(t.Up(), rotation * engine::Vec3Up);
  EXPECT_EQ(t.InverseTransformDirection({1, 2, 3}), glm::inverse(rotation) * Vec3(1, 2, 3));
  EXPECT_EQ(t.LossyScale(), ComposedScale(t));
  ExpectNear(t.Position(), Vec3(want[3]));
  ExpectNear(t.InverseTransformPoint(t.TransformPoint({1, 2, 3})), {1, 2, 3});
  // The w of 0 drops the translation, and normalizing removes the scale. The z axis is chosen with
  // care: the child is turned about z, so an uneven parent scale only stretches it. The child's x
  // axis at 45 degrees, (0.71, 0.71, 0), would become (1.41, 0.35, 0) under the scale (2, 0.5, 3)
  // and no longer match the rotation.
  ExpectNear(t.TransformDirection({0, 0, 1}), glm::normalize(Vec3(want * glm::vec4(0, 0, 1, 0))));
  ExpectNear(t.LossyScale(), t.Parent() ? t.Parent()->LossyScale() * t.LocalScale() : t.LocalScale());
}
}  // namespace

// World values are kept between reads; every change that moves a transform in the world (its own
// local values, an ancestor's, a new parent) must show in the next read of it and of everything below.
TEST(Transform, CachedWorldValuesFollowEveryChange) {
  struct Case {
    const char* name;
    std::function<void(engine::Transform& grand, engine::Transform& parent, engine::Transform& child,
                       engine::Transform& other)>
        change;
    // Set only for the case that re-parents with the world placement kept; there the child, whose
    // own local values do not change, must stay where it was.
    bool childKeepsWorldPosition = false;
  };
  const std::vector<Case> cases = {
      {"grandparent moved", [](auto& grand, auto&, auto&, auto&) { grand.SetPosition({4, -2, 7}); }},
      {"grandparent turned", [](auto& grand, auto&, auto&, auto&) { grand.Rotate({0, 30, 0}); }},
      {"parent scaled", [](auto&, auto& parent, auto&, auto&) { parent.SetLocalScale({2, 0.5f, 3}); }},
      {"grandparent placed and turned at once",
       [](auto& grand, auto&, auto&, auto&) { grand.SetLocalPositionAndRotation({1, 1, 1}, engine::Euler(10, 0, 40)); }},
      {"parent posed: placed, turned and scaled at once",
       [](auto&, auto& parent, auto&, auto&) {
         parent.SetLocalPositionRotationAndScale({0, 2, -1}, engine::Euler(0, 0, 25), {1, 2, 0.5f});
       }},
      {"parent re-parented keeping its world placement",
       [](auto&, auto& parent, auto&, auto& other) { parent.SetParent(&other, true); }, true},
      {"parent re-parented keeping its local values",
       [](auto&, auto& parent, auto&, auto& other) { parent.SetParent(&other, false); }},
      {"parent made a root, local values kept", [](auto&, auto& parent, auto&, auto&) { parent.SetParent(nullptr, false); }},
      {"the new parent moves after the re-parent",
       [](auto&, auto& parent, auto&, auto& other) {
         parent.SetParent(&other, false);
         (void)parent.LocalToWorldMatrix();
         // The read just before fills the parent's cache under its new parent, so this change has
         // to travel along the new link.
         other.SetLocalScale({0.5f, 0.5f, 0.5f});
       }},
      {"grandparent moved, the child read, moved again",
       [](auto& grand, auto&, auto& child, auto&) {
         grand.SetPosition({4, -2, 7});
         (void)child.LocalToWorldMatrix();
         (void)child.Up();
         // The child was read after the first move and holds fresh values again, so a second
         // invalidation must reach it.
         grand.SetPositionAndRotation({-1, 3, 0}, engine::Euler(0, 0, 30));
       }},
      {"parent read alone, then the grandparent moved twice",
       [](auto& grand, auto& parent, auto&, auto&) {
         grand.SetPosition({4, -2, 7});
         (void)parent.LocalToWorldMatrix();
         (void)parent.Up();
         // Only the parent was read, so it may be fresh while the child below is still stale. The
         // second move then follows with no read in between.
         grand.SetPosition({0, 1, 0});
         grand.SetPosition({2, 1, 0});
       }},
      {"child set in world space", [](auto&, auto&, auto& child, auto&) { child.SetPosition({0, 9, 0}); }},
      {"grandparent turned, then the child turned in world space",
       [](auto& grand, auto&, auto& child, auto&) {
         grand.Rotate({0, 30, 0});
         // Setting a world rotation needs the parent's current one. With the grandparent turned
         // from 90 to 120 degrees about y, a stale 90 would store a local -80 and leave the child
         // at 40 degrees instead of 10.
         child.SetRotation(engine::Euler(0, 10, 0));
         const engine::Quat got = child.Rotation(), want = engine::Euler(0, 10, 0);
         EXPECT_NEAR(std::abs(glm::dot(got, want)), 1.0f, 1e-6f);
       }},
  };
  // Which world values were read (so cached) before the change: the matrix and the rotation
  // are kept apart, so either may be cached while the other is not.
  struct Filled {
    const char* name;
    bool matrix, rotation;
  };
  const Filled fills[] = {
      {"nothing cached", false, false},
      {"matrices cached", true, false},
      {"rotations cached", false, true},
      {"everything cached", true, true},
  };
  // Every case runs with every fill on a newly built hierarchy, because the change alters the
  // objects for good.
  for (const Case& c : cases)
    for (const Filled& fill : fills) {
      SCOPED_TRACE(std::string(c.name) + ", " + fill.name);
      engine::Application app;
      auto* grand = SceneObject::Create("Grand");
      auto* parent = SceneObject::Create("Parent", &grand->transform());
      auto* child = SceneObject::Create("Child", &parent->transform());
      auto* other = SceneObject::Create("Other");
      // Before the change the parent stands at (1, 2, 3) + (2, 0, 0) = (3, 2, 3). The child's
      // local (1, 0, 0) is doubled and turned to (0, 0, -2), which puts it at (3, 2, 1).
      grand->transform().SetLocalPositionAndRotation({1, 2, 3}, engine::Euler(0, 90, 0));
      parent->transform().SetLocalPosition({0, 0, 2});
      parent->transform().SetLocalScale({2, 2, 2});
      child->transform().SetLocalPosition({1, 0, 0});
      child->transform().SetLocalRotation(engine::Euler(0, 0, 45));
      other->transform().SetPosition({-5, 0, 0});
      other->transform().SetRotation(engine::Euler(20, 0, 0));
      const std::vector<engine::Transform*> all = {&grand->transform(), &parent->transform(), &child->transform(),
                                                   &other->transform()};
      // Taken from the local values on purpose: asking the child for its position could fill a
      // cache and spoil the fills that leave it empty.
      const Vec3 childBefore = ComposedWorld(child->transform())[3];
      for (auto* t : all) {
        if (fill.matrix) {
          (void)t->LocalToWorldMatrix();
          (void)t->WorldToLocalMatrix();
        }
        if (fill.rotation) (void)t->InverseTransformDirection({0, 0, 1});  // the rotation and its inverse
      }
      c.change(grand->transform(), parent->transform(), child->transform(), other->transform());
      // All four are checked, since a change may also affect the transform that becomes the new
      // parent.
      for (auto* t : all) ExpectWorldIsComposed(*t);
      if (c.childKeepsWorldPosition) ExpectNear(child->transform().Position(), childBefore);
    }
}
