#pragma once
// CurrencyParticleFlow: one flight of currency icons from a point into a panel's icon. The icons
// appear at the start point, burst apart, fly into the target and are destroyed; the target bounces
// and the completion callback receives the flow's amount.
//
// The flight runs on the global task scheduler, independent of the panel. Whenever its task ends
// (arrival, a stop of every scheduler task, the application quitting) its icons are destroyed. It
// holds its target and parent by Ref, so a panel destroyed mid-flight is never touched: its icons
// went with it, and the flight still completes on time.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/math.h"
#include "engine/tasks/task.h"
#include "engine/ui/layout_rect.h"

namespace vorn {

class CurrencyParticleFlow : public std::enable_shared_from_this<CurrencyParticleFlow> {
 public:
  using Completion = std::function<void(std::optional<double>)>;

  CurrencyParticleFlow() = default;
  CurrencyParticleFlow(float time, float startScale, float randomizePosition, int count,
                       std::optional<double> currencyAmount)
      : time(time),
        startScale(startScale),
        randomizePosition(randomizePosition),
        count(count),
        currencyAmount(currencyAmount) {}

  // From an interface element: `from` is drawn on top of its siblings and its world position starts
  // the flight. The flow must be owned by a shared_ptr (the flight keeps it alive).
  engine::TaskHandle MoveFromTo(const std::string& icon, engine::LayoutRect* from, engine::LayoutRect* to,
                                engine::Transform* parent, Completion onComplete);
  // From a point of the main camera's world, converted to the interface camera's world.
  engine::TaskHandle MoveFromTo(const std::string& icon, engine::Vec3 fromWorldPosition, engine::LayoutRect* to,
                                engine::Transform* parent, Completion onComplete);

  // The flight itself (seconds of game time); consumes `time`, so a flow serves one flight.
  static engine::Task DestroyAfterTime(std::shared_ptr<CurrencyParticleFlow> flow, std::string icon,
                                       engine::Vec3 startPoint, engine::Ref<engine::LayoutRect> to,
                                       engine::Ref<engine::Transform> parent, Completion onComplete);

  // The camera service's conversion of a main-camera world point to the interface camera's world;
  // `position` unchanged when either camera is missing.
  static engine::Vec3 FromMainWorldPointToUIWorldPoint(engine::Vec3 position);

  float time = 0.7f;
  float startScale = 1.2f;
  float randomizePosition = 0.05f;
  int count = 1;
  std::optional<double> currencyAmount;
};

}  // namespace vorn
