/*
 * Builds each interface tween from a target, an end value, a duration and two lambdas that read
 * and write one property. The public functions hand these to Make, which forwards them to the
 * generic TweenOf and returns its handle. No target pointer is dereferenced on the way, so a null
 * one reaches the tween API as it is.
 */
#include "engine/ui/ui_tweens.h"

#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace engine {
namespace {

// T is deduced from the end value alone, so passing a float or a Vec2 decides the type being
// tweened.
template <typename C, typename T, typename Get, typename Set>
Tween Make(C* c, T end, float duration, Get get, Set set) {
  return TweenOf<T>(c, end, duration, std::move(get), std::move(set));
}

}  // namespace

Tween DOFade(CanvasGroup* g, float end, float duration) {
  return Make(g, end, duration, [](CanvasGroup& x) { return x.Alpha(); },
              [](CanvasGroup& x, float v) { x.SetAlpha(v); });
}

Tween DOFade(Graphic* g, float end, float duration) {
  return Make(g, end, duration, [](Graphic& x) { return x.Alpha(); }, [](Graphic& x, float v) { x.SetAlpha(v); });
}

// Writes the whole colour, alpha included, so a DOFade running on the same graphic would compete
// for the alpha.
Tween DOColor(Graphic* g, Color end, float duration) {
  return Make(g, end, duration, [](Graphic& x) { return x.Color(); },
              [](Graphic& x, Color v) { x.SetColor(v); });
}

Tween DOAnchorPos(LayoutRect* r, Vec2 end, float duration) {
  return Make(r, end, duration, [](LayoutRect& x) { return x.AnchoredPosition(); },
              [](LayoutRect& x, Vec2 v) { x.SetAnchoredPosition(v); });
}

// The setter reads the current y at each write instead of capturing it. An X tween to 100
// therefore writes (v, current y), and a Y tween can run on the same rect without either undoing
// the other.
Tween DOAnchorPosX(LayoutRect* r, float end, float duration) {
  return Make(r, end, duration, [](LayoutRect& x) { return x.AnchoredPosition().x; },
              [](LayoutRect& x, float v) { x.SetAnchoredPosition(Vec2(v, x.AnchoredPosition().y)); });
}

Tween DOAnchorPosY(LayoutRect* r, float end, float duration) {
  return Make(r, end, duration, [](LayoutRect& x) { return x.AnchoredPosition().y; },
              [](LayoutRect& x, float v) { x.SetAnchoredPosition(Vec2(x.AnchoredPosition().x, v)); });
}

Tween DOAnchorPos3D(LayoutRect* r, Vec3 end, float duration) {
  return Make(r, end, duration, [](LayoutRect& x) { return x.AnchoredPosition3D(); },
              [](LayoutRect& x, Vec3 v) { x.SetAnchoredPosition3D(v); });
}

Tween DOSizeDelta(LayoutRect* r, Vec2 end, float duration) {
  return Make(r, end, duration, [](LayoutRect& x) { return x.SizeDelta(); },
              [](LayoutRect& x, Vec2 v) { x.SetSizeDelta(v); });
}

Tween DOValue(Slider* s, float end, float duration) {
  return Make(s, end, duration, [](Slider& x) { return x.Value(); }, [](Slider& x, float v) { x.SetValue(v); });
}

Tween DOCharacterSpacing(Text* t, float end, float duration) {
  return Make(t, end, duration, [](Text& x) { return x.CharacterSpacing(); },
              [](Text& x, float v) { x.SetCharacterSpacing(v); });
}

}  // namespace engine
