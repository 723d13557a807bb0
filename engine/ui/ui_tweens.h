#pragma once
// Tweens of interface elements, over the generic tween API. Each tween targets the
// component it animates: it ends silently when that component's object is destroyed, and
// Tweens::KillTarget(component) ends it. A null component gives an inactive handle.
// Durations in seconds; positions and sizes in canvas units.
#include "engine/tween/tween.h"

namespace engine {

class CanvasGroup;
class Graphic;
class LayoutRect;
class Slider;
class Text;

Tween DOFade(CanvasGroup* group, float endAlpha, float duration);
// The graphic's colour alpha (Image, Text, ...).
Tween DOFade(Graphic* graphic, float endAlpha, float duration);
Tween DOColor(Graphic* graphic, Color end, float duration);
// Anchored position (x, y; the depth is kept).
Tween DOAnchorPos(LayoutRect* rect, Vec2 end, float duration);
Tween DOAnchorPosX(LayoutRect* rect, float end, float duration);
Tween DOAnchorPosY(LayoutRect* rect, float end, float duration);
Tween DOAnchorPos3D(LayoutRect* rect, Vec3 end, float duration);
Tween DOSizeDelta(LayoutRect* rect, Vec2 end, float duration);
Tween DOValue(Slider* slider, float end, float duration);
Tween DOCharacterSpacing(Text* text, float end, float duration);

}  // namespace engine
