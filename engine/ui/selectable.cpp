/*
 * Turns pointer events into widget state: a click runs a button's bound calls or flips a toggle,
 * and a press or drag moves a slider. The pointer handlers ask IsInteractable first; the setters
 * do not, so code can still change a disabled widget. Slider's range and value setters all end in
 * Set, which clamps, moves the anchors and reports only a real change.
 */
#include "engine/ui/selectable.h"

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas_group.h"

namespace engine {

bool Selectable::IsInteractable() const {
  return interactable_ && IsActiveAndEnabled() && ComputeGroupState(transform()).interactable;
}

void Selectable::OnCreate() {
  if (!GetComponent<LayoutRect>()) gameObject().AddComponent<LayoutRect>();
}

void Button::OnPointerClick(const PointerEventData&) {
  if (!IsInteractable()) return;
  // A call may destroy this button; self then tests false and the click ends before gameObject()
  // or onClick is touched.
  Ref<Button> self(this);
  auto calls = onClickCalls;  // a call may change the list
  for (const UiCall& call : calls) {
    if (!self) return;
    UiActions::Invoke(call, gameObject());
  }
  if (self) onClick.Emit();
}

void Toggle::SetIsOn(bool on) {
  if (on == isOn_) return;
  // Stored before Emit, so a listener reads the new state, and one that sets the same value again
  // returns at the check above.
  isOn_ = on;
  UpdateGraphic();
  onValueChanged.Emit(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn_ = on;
  UpdateGraphic();
}

void Toggle::SetGraphic(engine::Graphic* g) {
  graphic_ = g;
  UpdateGraphic();
}

void Toggle::UpdateGraphic() {
  if (engine::Graphic* g = graphic_.Get()) g->SetEnabled(isOn_);
}

void Toggle::OnPointerClick(const PointerEventData&) {
  if (!IsInteractable()) return;
  SetIsOn(!isOn_);
}

void Slider::SetMinValue(float v) {
  min_ = v;
  Set(value_, true);
}
void Slider::SetMaxValue(float v) {
  max_ = v;
  // Fits the current value to the new bound: 0.8 with max lowered to 0.5 becomes 0.5 and is
  // reported. Raising max again does not restore 0.8.
  Set(value_, true);
}
void Slider::SetWholeNumbers(bool v) {
  wholeNumbers_ = v;
  Set(value_, true);
}
void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::Set(float v, bool notify) {
  // min_ may be larger than max_, so the bounds are sorted before clamping.
  float lo = std::min(min_, max_), hi = std::max(min_, max_);
  float next = Clamp(v, lo, hi);
  if (wholeNumbers_) next = std::round(next);
  bool changed = next != value_;
  value_ = next;
  // Needed even for an unchanged value, because a new bound moves its position: 5 sits at 0.5 in
  // 0..10 but at 0.25 in 0..20.
  UpdateVisuals();
  if (changed && notify) onValueChanged.Emit(value_);
}

float Slider::NormalizedValue() const { return max_ == min_ ? 0.0f : InverseLerp(min_, max_, value_); }
void Slider::SetNormalizedValue(float t) { SetValue(LerpUnclamped(min_, max_, Clamp01(t))); }

void Slider::SetDirection(SliderDirection d) {
  direction_ = d;
  UpdateVisuals();
}
void Slider::SetFillRect(LayoutRect* r) {
  fill_ = r;
  UpdateVisuals();
}
void Slider::SetHandleRect(LayoutRect* r) {
  handle_ = r;
  UpdateVisuals();
}

void Slider::UpdateVisuals() {
  float t = NormalizedValue();
  bool vertical = direction_ == SliderDirection::BottomToTop || direction_ == SliderDirection::TopToBottom;
  bool reversed = direction_ == SliderDirection::RightToLeft || direction_ == SliderDirection::TopToBottom;
  int axis = vertical ? 1 : 0;
  if (LayoutRect* f = fill_.Get()) {
    Vec2 mn(0.0f), mx(1.0f);
    // At t = 0.25 the fill spans 0 to 0.25 of the axis, or 0.75 to 1 when reversed; the other axis
    // stays fully stretched.
    if (reversed)
      mn[axis] = 1.0f - t;
    else
      mx[axis] = t;
    f->SetAnchorMin(mn);
    f->SetAnchorMax(mx);
  }
  if (LayoutRect* h = handle_.Get()) {
    Vec2 mn(0.0f), mx(1.0f);
    mn[axis] = mx[axis] = reversed ? 1.0f - t : t;
    h->SetAnchorMin(mn);
    h->SetAnchorMax(mx);
  }
}

void Slider::SetFromPointer(Vec2 screen) {
  LayoutRect* r = GetComponent<LayoutRect>();
  if (!r) return;
  auto c = r->GetScreenCorners();  // bl, tl, tr, br
  bool vertical = direction_ == SliderDirection::BottomToTop || direction_ == SliderDirection::TopToBottom;
  Vec2 origin = c[0];
  Vec2 axis = vertical ? c[1] - c[0] : c[3] - c[0];
  float len2 = glm::dot(axis, axis);
  if (len2 <= 0) return;
  // Projects the pointer on the slider's edge, so a rotated slider works too: 50 along an edge of
  // 200 gives 50 * 200 / 40000 = 0.25, or 0.75 when reversed.
  float t = Clamp01(glm::dot(screen - origin, axis) / len2);
  if (direction_ == SliderDirection::RightToLeft || direction_ == SliderDirection::TopToBottom) t = 1.0f - t;
  SetNormalizedValue(t);
}

void Slider::OnPointerDown(const PointerEventData& e) {
  if (IsInteractable()) SetFromPointer(e.position);
}
void Slider::OnDrag(const PointerEventData& e) {
  if (IsInteractable()) SetFromPointer(e.position);
}

}  // namespace engine
