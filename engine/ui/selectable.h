#pragma once
// Widgets that react to the pointer: Button, Toggle, Slider. Each needs a Graphic
// with raycastTarget on its object or a child to be touched at all.
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/signal.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/ui_actions.h"

namespace engine {

class Selectable : public Component {
 public:
  bool Interactable() const { return interactable_; }
  void SetInteractable(bool v) { interactable_ = v; }
  // Its own flag, every CanvasGroup above allowing interaction, and active and enabled.
  bool IsInteractable() const;

  void OnCreate() override;

 protected:
  bool interactable_ = true;
};

class Button final : public Selectable, public IPointerClickHandler {
 public:
  // Listeners run on each click while the button is interactable, after the authored calls.
  Signal<> onClick;
  // Operations bound in content (see UiActions), called in order on each click.
  std::vector<UiCall> onClickCalls;
  void OnPointerClick(const PointerEventData& e) override;
};

class Toggle final : public Selectable, public IPointerClickHandler {
 public:
  bool IsOn() const { return isOn_; }
  // Changes the value and, if it changed, tells the listeners.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  // The mark shown while on (enabled while on, disabled while off); may be empty.
  void SetGraphic(engine::Graphic* g);
  engine::Graphic* Graphic() const { return graphic_.Get(); }

  Signal<bool> onValueChanged;
  void OnPointerClick(const PointerEventData& e) override;

 private:
  void UpdateGraphic();
  bool isOn_ = true;
  Ref<engine::Graphic> graphic_;
};

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A value between min and max shown by a fill rectangle (its anchors follow the value) and
// an optional handle; pressing or dragging along the slider sets the value when interactable.
class Slider final : public Selectable, public IPointerDownHandler, public IDragHandler {
 public:
  float MinValue() const { return min_; }
  float MaxValue() const { return max_; }
  void SetMinValue(float v);
  void SetMaxValue(float v);
  bool WholeNumbers() const { return wholeNumbers_; }
  void SetWholeNumbers(bool v);
  float Value() const { return value_; }
  // Clamped to [min, max] (rounded with wholeNumbers); listeners hear changes.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float NormalizedValue() const;
  void SetNormalizedValue(float t);
  SliderDirection Direction() const { return direction_; }
  void SetDirection(SliderDirection d);
  void SetFillRect(LayoutRect* r);
  void SetHandleRect(LayoutRect* r);
  LayoutRect* FillRect() const { return fill_.Get(); }
  LayoutRect* HandleRect() const { return handle_.Get(); }

  Signal<float> onValueChanged;
  void OnPointerDown(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;

 private:
  void Set(float v, bool notify);
  void UpdateVisuals();
  void SetFromPointer(Vec2 screen);
  float min_ = 0, max_ = 1, value_ = 0;
  bool wholeNumbers_ = false;
  SliderDirection direction_ = SliderDirection::LeftToRight;
  Ref<LayoutRect> fill_, handle_;
};

}  // namespace engine
