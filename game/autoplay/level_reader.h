#pragma once
// Reads the level as the autoplayer needs it: the runner (where its steering points, how fast it
// runs, how many belts it holds) and what lies on the road (victims with belts, traps, ziplines,
// saws and their motion, the level end). It only looks; it never calls gameplay code that acts.
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "engine/core/ref.h"
#include "game/autoplay/route_planner.h"

namespace engine {
class Collider;
class SceneObject;
}

namespace vorn {
class BasePlayerController;
class LevelEndTrigger;
class Saw;
class TrapController;
class VictimBeltTheftTrigger;
class VictimMovementController;
class ZiplineController;
}

namespace vorn::autoplay {

struct LevelView {
  RunnerView runner;
  std::vector<RoadObject> objects;
  float lateralSpeed = 0.01f;  // world units of steering per reference pixel of drag
  bool onZipline = false;      // the road borders have collapsed onto one line
};

// The colliders of one object, looked up by type only when its components change: a search of
// every component by type, for every object every frame, costs more than the rest of the read.
class ColliderList {
 public:
  // The object's colliders in component order, those being destroyed left out.
  const std::vector<engine::Collider*>& Of(const engine::SceneObject& object);

 private:
  // What the components were when the colliders were looked up: components are only appended
  // and removed, so the count and the last one's handle change whenever the components do.
  size_t componentCount_ = 0;
  engine::ObjectHandle lastComponent_;
  bool read_ = false;
  std::vector<engine::Ref<engine::Collider>> colliders_;
  std::vector<engine::Collider*> live_;
};

// An object of the level as the reader keeps it: its component and its colliders.
template <class T>
struct Tracked {
  engine::Ref<T> component;
  ColliderList colliders;
};

class LevelReader {
 public:
  // The level now, or nullptr when no runner is in the loaded scenes. The view is the reader's
  // own, valid until the next Read (its list keeps its storage from frame to frame).
  const LevelView* Read();
  // A new level: find its objects again, forget the saws' starting points and read the new ones
  // at once, while the saws are where they start.
  void Reset() {
    saws_.clear();
    Scan();
    Read();
  }

 private:
  // Looks the level's objects up once (a search of every object is far too slow for every frame);
  // they come with the level and go with it, and an object destroyed meanwhile reads empty.
  void Scan();

  struct SawTrack {
    float startX = 0;
    float lastX = 0;
    double lastTime = 0;
    float velocity = 0;
    float lowest = 0;   // the extremes of x seen so far
    float highest = 0;
  };
  std::map<uint64_t, SawTrack> saws_;  // by the saw object's id
  Tracked<BasePlayerController> runner_;
  std::vector<Tracked<VictimBeltTheftTrigger>> thefts_;
  std::vector<engine::Ref<VictimMovementController>> victims_;
  std::vector<Tracked<TrapController>> traps_;
  std::vector<Tracked<ZiplineController>> ziplines_;
  std::vector<Tracked<LevelEndTrigger>> ends_;
  std::vector<Tracked<Saw>> sawObjects_;
  uint64_t lastScanFrame_ = 0;
  bool scanned_ = false;
  LevelView view_;
};

}  // namespace vorn::autoplay
