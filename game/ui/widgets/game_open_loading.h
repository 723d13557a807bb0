#pragma once
// GameOpenLoading: the start-up loading bar. It climbs 5 points every 0.2 s of real time up to the
// limit the publishing layer last set, jumps to 100 % when the first game scene has loaded, and is
// removed 0.4 s later.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/framework/events/events.h"

namespace vorn {

class GameOpenLoading : public engine::Component {
 public:
  static constexpr float kStepSeconds = 0.2f;
  static constexpr float kFullSeconds = 4.0f;
  static constexpr float kRemoveDelay = 0.4f;

  // The bar at value (0..1) and the label at value x 100 to the nearest whole percent.
  void ChangeValue(float value);
  void OnPercentageSet(const SetGameOpenLoadingPercentageEvent& e);
  void OnGameSceneLoadedEvent(const GameSceneLoadedEvent& e);

  int CurrentPercentage() const { return currentPercentage; }
  int CurrentPercentageLimit() const { return currentPercentageLimit; }
  void SetSlider(engine::Slider* s) { slider = s; }
  void SetPercentageText(engine::Text* t) { percentageText = t; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Task EventLoading();
  engine::Task RemoveAfterDelay();

  engine::Ref<engine::Slider> slider;
  engine::Ref<engine::Text> percentageText;
  int currentPercentageLimit = 20;
  int currentPercentage = 0;
};

}  // namespace vorn
