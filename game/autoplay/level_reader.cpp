#include "game/autoplay/level_reader.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <unordered_map>

#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/time/time.h"
#include "game/gameplay/belts/belt_controller.h"
#include "game/gameplay/belts/player_hand.h"
#include "game/gameplay/belts/player_hands_controller.h"
#include "game/gameplay/level_objects/level_objects.h"
#include "game/gameplay/player/base_player_controller.h"
#include "game/gameplay/player/player_movement_controller.h"
#include "game/gameplay/victims/victim_behaviours.h"
#include "game/gameplay/victims/victim_movement_controller.h"

namespace vorn::autoplay {
namespace {

// A world position and a point of an object, the products Transform::Position() and
// TransformPoint() compute, here where the reader's flattened loop can inline them: the reader
// looks at every object of the level every frame.
engine::Vec3 WorldPosition(const engine::Transform& t) {
  const engine::Transform* parent = t.Parent();
  return parent ? engine::Vec3(parent->LocalToWorldMatrix() * engine::Vec4(t.LocalPosition(), 1.0f)) : t.LocalPosition();
}
engine::Vec3 WorldPoint(const engine::Transform& t, const engine::Vec3& local) {
  return engine::Vec3(t.LocalToWorldMatrix() * engine::Vec4(local, 1.0f));
}

struct Extent {
  engine::Vec3 centre{0};
  engine::Vec3 half{0.5f};
};

// The trigger volume of an object (or, failing that, any collider on it), in world space.
// Rotation is left out but for a volume that spins about the forward axis, which sweeps a circle.
Extent ExtentOf(engine::SceneObject& object, ColliderList& colliders, bool spinsAboutForward = false) {
  Extent e;
  engine::Collider* chosen = nullptr;
  for (engine::Collider* c : colliders.Of(object)) {
    if (!chosen || (c->IsTrigger() && !chosen->IsTrigger())) chosen = c;
  }
  // The object's own position stands in only when it has no volume: with one, the volume's centre
  // is read instead, and the position would be a matrix product thrown away.
  if (!chosen) {
    e.centre = WorldPosition(object.transform());
    return e;
  }
  const engine::Vec3 scale = object.transform().LossyScale();
  e.centre = WorldPoint(object.transform(), chosen->Center());
  auto shape = chosen->Describe(scale);
  switch (shape.kind) {
    case engine::Collider::ShapeDesc::Kind::Box: e.half = glm::abs(shape.halfExtents); break;
    case engine::Collider::ShapeDesc::Kind::Sphere: e.half = engine::Vec3(shape.radius); break;
    case engine::Collider::ShapeDesc::Kind::Capsule: {
      e.half = engine::Vec3(shape.radius);
      e.half[shape.axis] = std::max(shape.radius, shape.height * 0.5f);
      break;
    }
  }
  if (spinsAboutForward) {
    float r = std::sqrt(e.half.x * e.half.x + e.half.y * e.half.y);
    e.half.x = e.half.y = r;
  }
  return e;
}

int BeltsIn(PlayerHand* hand) {
  if (!hand) return 0;
  int n = 0;
  for (const auto& belt : hand->stackedBelts) n += belt ? 1 : 0;
  return n;
}

uint64_t Key(const engine::Object& o) {
  return (static_cast<uint64_t>(o.Handle().index) << 32) | o.Handle().generation;
}

}  // namespace

const std::vector<engine::Collider*>& ColliderList::Of(const engine::SceneObject& object) {
  const auto& components = object.Components();
  const engine::ObjectHandle last = components.empty() ? engine::ObjectHandle{} : components.back()->Handle();
  if (!read_ || components.size() != componentCount_ || last != lastComponent_) {
    colliders_.clear();
    for (engine::Collider* c : object.GetComponents<engine::Collider>()) colliders_.emplace_back(c);
    componentCount_ = components.size();
    lastComponent_ = last;
    read_ = true;
  }
  // One whose destruction has begun (its hooks running) is left out, as the search by type does.
  live_.clear();
  for (const auto& ref : colliders_)
    if (engine::Collider* c = ref.Get(); c && !c->IsBeingDestroyed()) live_.push_back(c);
  return live_;
}

namespace {
// Which of the reader's kinds a component class is, worked out once per class met in a walk: a
// walk meets a thousand components of a few dozen classes, and a failed dynamic_cast is costly.
constexpr unsigned kRunner = 1, kTheft = 2, kVictim = 4, kTrap = 8, kZipline = 16, kEnd = 32, kSaw = 64;
unsigned KindsOf(engine::Component* c) {
  return (dynamic_cast<BasePlayerController*>(c) ? kRunner : 0) | (dynamic_cast<VictimBeltTheftTrigger*>(c) ? kTheft : 0) |
         (dynamic_cast<VictimMovementController*>(c) ? kVictim : 0) | (dynamic_cast<TrapController*>(c) ? kTrap : 0) |
         (dynamic_cast<ZiplineController*>(c) ? kZipline : 0) | (dynamic_cast<LevelEndTrigger*>(c) ? kEnd : 0) |
         (dynamic_cast<Saw*>(c) ? kSaw : 0);
}
}  // namespace

void LevelReader::Scan() {
  // One walk of the loaded scenes for every kind, each list in the order a search of its own
  // kind gives (objects in walk order, components in their object's order), the runner the
  // first one found.
  BasePlayerController* runner = nullptr;
  thefts_.clear();
  victims_.clear();
  traps_.clear();
  ziplines_.clear();
  ends_.clear();
  sawObjects_.clear();
  // Keyed by the class's type_info object: the answer depends on the class alone.
  std::unordered_map<const std::type_info*, unsigned> kindsOfClass;
  engine::SceneManager::ForEachObject(
      [&](engine::SceneObject& o) {
        for (const auto& owned : o.Components()) {
          engine::Component* c = owned.get();
          if (c->IsBeingDestroyed()) continue;
          auto [it, fresh] = kindsOfClass.try_emplace(&typeid(*c), 0u);
          if (fresh) it->second = KindsOf(c);
          const unsigned kinds = it->second;
          if (kinds == 0) continue;
          if ((kinds & kRunner) && !runner) runner = dynamic_cast<BasePlayerController*>(c);
          if (kinds & kTheft) thefts_.push_back({engine::Ref(dynamic_cast<VictimBeltTheftTrigger*>(c)), {}});
          if (kinds & kVictim) victims_.emplace_back(dynamic_cast<VictimMovementController*>(c));
          if (kinds & kTrap) traps_.push_back({engine::Ref(dynamic_cast<TrapController*>(c)), {}});
          if (kinds & kZipline) ziplines_.push_back({engine::Ref(dynamic_cast<ZiplineController*>(c)), {}});
          if (kinds & kEnd) ends_.push_back({engine::Ref(dynamic_cast<LevelEndTrigger*>(c)), {}});
          if (kinds & kSaw) sawObjects_.push_back({engine::Ref(dynamic_cast<Saw*>(c)), {}});
        }
      },
      false);
  runner_ = {engine::Ref<BasePlayerController>(runner), {}};
  lastScanFrame_ = engine::Time::FrameCount();
  scanned_ = true;
}

// Flattened: the products of the world reads above are inlined into the loop over the objects.
__attribute__((flatten)) const LevelView* LevelReader::Read() {
  // No runner (yet): look again now and then.
  if (!scanned_ || (!runner_.component && engine::Time::FrameCount() - lastScanFrame_ >= 30)) Scan();
  BasePlayerController* runner = runner_.component.Get();
  if (!runner) return nullptr;
  auto* movement = runner->movement();
  // A fresh view that keeps the list's storage.
  std::vector<RoadObject> objects = std::move(view_.objects);
  objects.clear();
  view_ = LevelView{};
  view_.objects = std::move(objects);
  LevelView& view = view_;
  const engine::Vec3 at = WorldPosition(runner->transform());
  const Extent body = ExtentOf(runner->gameObject(), runner_.colliders);
  view.runner.z = at.z;
  view.runner.bodyX = at.x;
  view.runner.halfWidth = body.half.x;
  view.runner.halfDepth = body.half.z;
  if (movement) {
    const auto& speed = movement->CurrentSpeedData();
    const float lateral = speed ? speed->LateralSpeed() : 0.01f;
    view.lateralSpeed = lateral;
    view.runner.smoothing = std::clamp(speed ? speed->InputSmoothValue() : 0.5f, 0.05f, 1.0f);
    view.runner.speed = std::max(0.1f, (speed ? speed->ForwardSpeed() : 0.05f) / engine::Time::FixedDeltaTime());
    const engine::Vec2 borders = movement->RoadBorders();
    view.runner.minX = borders.x;
    view.runner.maxX = borders.y;
    view.onZipline = borders.y - borders.x < 1e-3f;
    // Where the steering already points: the follow point and the drag not yet applied to it.
    view.runner.x = std::clamp(movement->FollowPoint().x + movement->AccumulatedLateralInputValue() * lateral,
                               borders.x, borders.y);
  } else {
    view.runner.x = at.x;
  }
  if (auto* hands = runner->HandsController())
    view.runner.belts = BeltsIn(hands->leftHand.Get()) + BeltsIn(hands->rightHand.Get());

  view.objects.reserve(thefts_.size() + victims_.size() + traps_.size() + ziplines_.size() + ends_.size() +
                       sawObjects_.size());
  // Each object is filled in where it lies in the list: a copy built on the stack and pushed
  // is written in pieces and read back whole, which stalls on every object.
  auto add = [&](RoadObjectKind kind, const Extent& e, bool worth) {
    RoadObject& o = view.objects.emplace_back();
    o.kind = kind;
    o.x = e.centre.x;
    o.z = e.centre.z;
    o.halfWidth = e.half.x;
    o.halfDepth = e.half.z;
    o.worthTouching = worth;
  };
  for (auto& tracked : thefts_)
    if (auto* theft = tracked.component.Get(); theft && theft->gameObject().ActiveInHierarchy())
      add(RoadObjectKind::Victim, ExtentOf(theft->gameObject(), tracked.colliders), theft->CanEnter());
  for (const auto& ref : victims_) {
    auto* victim = ref.Get();
    if (!victim || !victim->gameObject().ActiveInHierarchy()) continue;
    using State = VictimMovementController::VictimMovementState;
    const State state = victim->currentMovementState();
    if (state != State::chasing && state != State::beltStealing) continue;
    const engine::Vec3 p = WorldPosition(victim->transform());
    RoadObject& o = view.objects.emplace_back();
    o.kind = RoadObjectKind::Chaser;
    o.x = p.x;
    o.z = p.z;
    o.halfWidth = o.halfDepth = 0.3f;
    o.chaseOffsetX = state == State::chasing ? victim->chasingRandomX : 0.0f;
  }
  for (auto& tracked : traps_)
    if (auto* trap = tracked.component.Get(); trap && trap->gameObject().ActiveInHierarchy())
      add(RoadObjectKind::Trap, ExtentOf(trap->gameObject(), tracked.colliders), !trap->IsTrapSet());
  for (auto& tracked : ziplines_) {
    auto* zip = tracked.component.Get();
    if (!zip || !zip->gameObject().ActiveInHierarchy()) continue;
    Extent e = ExtentOf(zip->gameObject(), tracked.colliders);
    if (zip->zipPoint) e.centre.x = WorldPosition(*zip->zipPoint).x;
    add(RoadObjectKind::Zipline, e, !zip->PlayerReachedZipline());
  }
  for (auto& tracked : ends_)
    if (auto* end = tracked.component.Get(); end && end->gameObject().ActiveInHierarchy())
      add(RoadObjectKind::LevelEnd, ExtentOf(end->gameObject(), tracked.colliders), end->CanEnter());

  const double now = engine::Time::TimeSinceStart();
  for (auto& tracked : sawObjects_) {
    auto* saw = tracked.component.Get();
    if (!saw || !saw->gameObject().ActiveInHierarchy()) continue;
    Extent e = ExtentOf(saw->gameObject(), tracked.colliders, true);
    const float x = WorldPosition(saw->transform()).x;
    auto [it, fresh] = saws_.try_emplace(Key(*saw), SawTrack{x, x, now, 0, x, x});
    SawTrack& track = it->second;
    track.lowest = std::min(track.lowest, x);
    track.highest = std::max(track.highest, x);
    if (!fresh && now > track.lastTime) {
      float v = static_cast<float>((x - track.lastX) / (now - track.lastTime));
      if (v != 0) track.velocity = v;
    }
    track.lastX = x;
    track.lastTime = now;
    RoadObject& o = view.objects.emplace_back();
    o.kind = RoadObjectKind::Saw;
    o.x = e.centre.x;
    o.z = e.centre.z;
    o.halfWidth = e.half.x;
    o.halfDepth = e.half.z;
    // It slides from where it started to kTravel to the right and back; what has been seen of its
    // swing corrects a start seen late.
    const float from = std::min(track.startX, std::max(track.lowest, track.highest - Saw::kTravel));
    o.minX = from + (e.centre.x - x);
    o.maxX = o.minX + Saw::kTravel;
    o.velocityX = track.velocity != 0 ? track.velocity : Saw::kTravel / Saw::kTravelTime;
  }
  return &view;
}

}  // namespace vorn::autoplay
