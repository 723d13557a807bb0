/*
 * Runs an icon flight as one coroutine in timed stages: appear, burst, fly, arrive. Both
 * MoveFromTo overloads just work out a start point and hand the same task to the scheduler, along
 * with a shared pointer to the flow, so the caller may drop its own. The first two waits are taken
 * off the flow's total time and the flight gets the rest. Icons and target are looked up again
 * through their Refs after a wait, since they may have been destroyed meanwhile.
 */
#include "game/economy/currency_particle_flow.h"

#include <algorithm>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/math/random.h"
#include "game/framework/services/vorn.h"
#include "game/gameplay/camera/camera_system.h"
#include "engine/tasks/task_system.h"
#include "engine/tween/tween_transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace vorn {

namespace {

// The icons of one flight; destroyed with the flight's frame, however the flight ends.
class FlightIcons {
 public:
  FlightIcons() = default;
  // Copying is off because two holders would both try to destroy the same icons.
  FlightIcons(const FlightIcons&) = delete;
  FlightIcons& operator=(const FlightIcons&) = delete;
  ~FlightIcons() {
    for (auto& icon : icons)
      if (auto* object = icon.Get(); object && !object->IsBeingDestroyed()) engine::Destroy(object);
  }
  std::vector<engine::Ref<engine::SceneObject>> icons;
};

}  // namespace

engine::Vec3 CurrencyParticleFlow::FromMainWorldPointToUIWorldPoint(engine::Vec3 position) {
  auto* cameras = Vorn::GetSystem<CameraSystem>();
  return cameras ? cameras->FromMainWorldPointToUIWorldPoint(position) : position;
}

engine::TaskHandle CurrencyParticleFlow::MoveFromTo(const std::string& icon, engine::LayoutRect* from,
                                                    engine::LayoutRect* to, engine::Transform* parent,
                                                    Completion onComplete) {
  // Without a source element the flight starts at the world origin.
  engine::Vec3 start{0.0f};
  if (from) {
    from->transform().SetAsLastSibling();
    start = from->transform().Position();
  }
  return engine::Scheduler::Run(DestroyAfterTime(shared_from_this(), icon, start, engine::Ref<engine::LayoutRect>(to),
                                                 engine::Ref<engine::Transform>(parent), std::move(onComplete)));
}

engine::TaskHandle CurrencyParticleFlow::MoveFromTo(const std::string& icon, engine::Vec3 fromWorldPosition,
                                                    engine::LayoutRect* to, engine::Transform* parent,
                                                    Completion onComplete) {
  const engine::Vec3 start = FromMainWorldPointToUIWorldPoint(fromWorldPosition);
  return engine::Scheduler::Run(DestroyAfterTime(shared_from_this(), icon, start, engine::Ref<engine::LayoutRect>(to),
                                                 engine::Ref<engine::Transform>(parent), std::move(onComplete)));
}

// The arguments are taken by value because the coroutine outlives the call that started it;
// references to the caller's strings or callbacks would dangle after the first wait.
engine::Task CurrencyParticleFlow::DestroyAfterTime(std::shared_ptr<CurrencyParticleFlow> flow, std::string icon,
                                                    engine::Vec3 startPoint, engine::Ref<engine::LayoutRect> to,
                                                    engine::Ref<engine::Transform> parent, Completion onComplete) {
  FlightIcons created;
  // Stays zero when no canvas is found, which makes the burst spread zero and leaves the icons at
  // the start point until they fly.
  float planeDistance = 0.0f;
  // Appear.
  if (auto* parentTransform = parent.Get()) {
    auto* canvas = parentTransform->gameObject().GetComponentInParent<engine::Canvas>(true);
    if (canvas) planeDistance = canvas->PlaneDistance();
    engine::Vec2 size{100.0f, 100.0f};
    if (auto* target = to.Get()) size = {target->Rect().width, target->Rect().height};
    for (int i = 0; i < flow->count; ++i) {
      auto* object = engine::SceneObject::Create("CurrencyIcon");
      auto& image = object->AddComponent<engine::Image>();
      auto* rect = object->GetComponent<engine::LayoutRect>();
      if (canvas) object->transform().SetPosition(canvas->transform().Position());
      object->transform().SetParent(parentTransform, true);
      object->transform().SetPosition(startPoint);
      if (rect) {
        rect->SetSize(size);
        // The start point was set in world space and may lie off the parent's plane; zeroing the
        // anchored depth puts the icon back on it.
        engine::Vec3 anchored = rect->AnchoredPosition3D();
        anchored.z = 0.0f;
        rect->SetAnchoredPosition3D(anchored);
      }
      image.SetSprite(icon);
      image.SetRaycastTarget(false);
      object->transform().SetLocalScale(engine::Vec3(flow->startScale));
      created.icons.emplace_back(object);
    }
  }
  flow->time -= 0.1f;
  co_await engine::WaitSeconds(0.1);

  // Burst.
  const float spread = std::min(planeDistance, 50.0f);
  const float r = flow->randomizePosition;
  for (auto& icon : created.icons) {
    auto* object = icon.Get();
    if (!object) continue;
    const float up = engine::Random::Range(-r, r) * spread;
    const float right = engine::Random::Range(-r, r) * spread;
    const engine::Vec3 target = object->transform().Position() + engine::Vec3(0, 1, 0) * up + engine::Vec3(1, 0, 0) * right;
    engine::DOMove(&object->transform(), target, 0.2f);
  }
  flow->time -= 0.2f;
  co_await engine::WaitSeconds(0.2);

  // Fly.
  const float flyTime = std::max(flow->time, 0.0f);
  for (auto& icon : created.icons) {
    auto* object = icon.Get();
    if (!object) continue;
    engine::DOScale(&object->transform(), 1.0f, flyTime * 0.5f);
    // The target's position is read once here, so a target that moves during the flight is not
    // followed.
    if (auto* target = to.Get()) engine::DOMove(&object->transform(), target->transform().Position(), flyTime);
  }
  co_await engine::WaitSeconds(flyTime);

  // Arrive.
  if (auto* target = to.Get()) {
    engine::Transform* targetTransform = &target->transform();
    // Stops tweens still running on the target, so the bounce of an earlier flight does not mix
    // with this one. The closing scale to 1 also restores a target whose earlier bounce was cut
    // off partway.
    engine::Tweens::KillTarget(targetTransform, false);
    engine::Ref<engine::Transform> bounced(targetTransform);
    engine::DOPunchScale(targetTransform, engine::Vec3(1.25f), 0.3f, 4, 1.0f).OnComplete([bounced] {
      if (auto* t = bounced.Get()) engine::DOScale(t, 1.0f, 0.1f);
    });
  }
  for (auto& icon : created.icons)
    if (auto* object = icon.Get(); object && !object->IsBeingDestroyed()) engine::Destroy(object);
  // The icons are already destroyed, so the list is emptied and the destructor has nothing left to
  // do.
  created.icons.clear();
  // Runs last, with the icons gone, and does not depend on the target. A flight stopped during one
  // of its waits does not get here, so its completion is not called.
  if (onComplete) onComplete(flow->currencyAmount);
}

}  // namespace vorn
