// Colliders of the same kind and size share one Bullet shape, and bodies of the same parts one
// compound: changing one collider (its size, its object's scale, its direction, a body part's
// place) must change that collider alone.
#include "tests/engine/physics/physics_fixture.h"

#include "tests/support/case_name.h"

using namespace engine;
using namespace physics_test;

namespace {

using Lines = std::vector<std::string>;

enum class Subject { StaticTrigger, BodyPart };

struct ChangeCase {
  const char* name;
  Subject subject;
  std::function<void(SceneObject* holder)> make;    // adds the collider to the holder's child
  std::function<void(SceneObject* holder)> change;  // changes the first copy only
  Vec3 probeAt;  // where, from the holder, a small probe is inside the changed volume only
};
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class SharedShape : public PhysicsTest, public ::testing::WithParamInterface<ChangeCase> {};

SceneObject* Child(SceneObject* holder) { return &holder->transform().GetChild(0)->gameObject(); }

// Two equal copies, each with a probe beside it that neither reaches; then the first copy changes.
// Its probe reports, the other copy's never does.
TEST_P(SharedShape, ChangingOneColliderLeavesItsTwinAlone) {
  const ChangeCase& cc = GetParam();
  Journal().clear();
  SceneObject* holders[2];
  for (int i = 0; i < 2; ++i) {
    const std::string tag = i == 0 ? "A" : "B";
    const Vec3 at(i == 0 ? -5.0f : 5.0f, 2.0f, 0.0f);
    holders[i] = SceneObject::Create("Holder" + tag);
    holders[i]->transform().SetPosition(at);
    SceneObject* subject = SceneObject::Create(tag, &holders[i]->transform());
    subject->AddComponent<TriggerLog>();
    SceneObject* probe = SceneObject::Create("Probe" + tag);
    probe->transform().SetPosition(at + cc.probeAt);
    if (cc.subject == Subject::StaticTrigger) {
      cc.make(holders[i]);
      Child(holders[i])->GetComponent<Collider>()->SetIsTrigger(true);
      probe->AddComponent<SphereCollider>().SetRadius(0.05f);
      Body(probe, /*kinematic=*/true, /*gravity=*/false);
    } else {
      Body(subject, /*kinematic=*/true, /*gravity=*/false);
      cc.make(holders[i]);
      auto& zone = probe->AddComponent<BoxCollider>();
      zone.SetSize(Vec3(0.1f));
      zone.SetIsTrigger(true);
    }
  }
  Steps(2);
  ASSERT_EQ(Journal(), Lines{});

  cc.change(holders[0]);
  Steps(2);
  EXPECT_EQ(Journal(), Lines{"enter A <- ProbeA"});

  // The twin still has the old volume, wherever it moves.
  Journal().clear();
  holders[1]->transform().SetPosition(holders[1]->transform().Position() + Vec3(0, 0, 0.01f));
  Steps(2);
  EXPECT_EQ(Journal(), Lines{});
}

void AddBox(SceneObject* holder) { Child(holder)->AddComponent<BoxCollider>(); }
void AddSphere(SceneObject* holder) { Child(holder)->AddComponent<SphereCollider>().SetRadius(0.5f); }
void AddCapsule(SceneObject* holder) {
  auto& c = Child(holder)->AddComponent<CapsuleCollider>();
  c.SetRadius(0.25f);
  c.SetHeight(2.0f);
}
// A foot above the body's origin: the body's shape is a compound of one part.
void AddFoot(SceneObject* holder) {
  auto& c = Child(holder)->AddComponent<SphereCollider>();
  c.SetRadius(0.2f);
  c.SetCenter(Vec3(0, 0.5f, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, SharedShape,
    ::testing::Values(
        ChangeCase{"box resized", Subject::StaticTrigger, AddBox,
                   [](SceneObject* h) { Child(h)->GetComponent<BoxCollider>()->SetSize(Vec3(3, 1, 1)); }, Vec3(1.2f, 0, 0)},
        ChangeCase{"box object scaled", Subject::StaticTrigger, AddBox,
                   [](SceneObject* h) { Child(h)->transform().SetLocalScale(Vec3(3, 1, 1)); }, Vec3(1.2f, 0, 0)},
        ChangeCase{"box parent scaled", Subject::StaticTrigger, AddBox,
                   [](SceneObject* h) { h->transform().SetLocalScale(Vec3(1, 1, 3)); }, Vec3(0, 0, 1.2f)},
        ChangeCase{"sphere grown", Subject::StaticTrigger, AddSphere,
                   [](SceneObject* h) { Child(h)->GetComponent<SphereCollider>()->SetRadius(1.5f); }, Vec3(0, 1.2f, 0)},
        ChangeCase{"capsule turned", Subject::StaticTrigger, AddCapsule,
                   [](SceneObject* h) { Child(h)->GetComponent<CapsuleCollider>()->SetDirection(0); }, Vec3(0.9f, 0, 0)},
        ChangeCase{"body part moved", Subject::BodyPart, AddFoot,
                   [](SceneObject* h) { Child(h)->GetComponent<SphereCollider>()->SetCenter(Vec3(1.2f, 0.5f, 0)); },
                   Vec3(1.2f, 0.5f, 0)},
        ChangeCase{"body part grown", Subject::BodyPart, AddFoot,
                   [](SceneObject* h) { Child(h)->GetComponent<SphereCollider>()->SetRadius(1.2f); }, Vec3(1.1f, 0.5f, 0)},
        ChangeCase{"body scaled", Subject::BodyPart, AddFoot,
                   [](SceneObject* h) { h->transform().SetLocalScale(Vec3(4.0f)); }, Vec3(0, 2.0f, 0.7f)}),
    [](const auto& info) { return testing_support::CaseName(info.param.name); });

}  // namespace
