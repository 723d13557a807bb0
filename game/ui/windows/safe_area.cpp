/*
 * Converts the screen's safe area from pixels into layout anchors. OnCreate finds the rectangle
 * and applies the area once; after that each tick calls Refresh, which goes on to ApplySafeArea
 * only when something differs from the last application.
 */
#include "game/ui/windows/safe_area.h"

#include "engine/core/scene_object.h"
#include "engine/log/log.h"

namespace vorn {

namespace {
bool Same(const engine::SafeArea& a, const engine::SafeArea& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
}  // namespace

void SafeArea::OnCreate() {
  panel = GetComponent<engine::LayoutRect>();
  if (!panel) {
    engine::log::Error("SafeArea on '{}' has no layout rectangle: the safe area cannot be applied; the object is removed.",
                       gameObject().Name());
    engine::Destroy(&gameObject());
    return;
  }
  Refresh();
}

engine::SafeArea SafeArea::GetSafeArea() const { return engine::Screen::GetSafeArea(); }

void SafeArea::Refresh() {
  if (!panel) return;
  const engine::SafeArea area = GetSafeArea();
  const int width = engine::Screen::Width();
  const int height = engine::Screen::Height();
  const engine::ScreenOrientation orientation = engine::Screen::Orientation();
  // ConformX and ConformY are not compared, so changing them takes effect only at the next screen
  // change or direct ApplySafeArea call.
  if (Same(area, lastSafeArea) && width == lastScreenSize[0] && height == lastScreenSize[1] &&
      lastOrientation == orientation)
    return;
  lastScreenSize[0] = width;
  lastScreenSize[1] = height;
  lastOrientation = orientation;
  ApplySafeArea(area);
}

void SafeArea::ApplySafeArea(engine::SafeArea r) {
  // Stored before the axes are adjusted, so Refresh compares raw areas with raw areas.
  lastSafeArea = r;
  const float width = static_cast<float>(engine::Screen::Width());
  const float height = static_cast<float>(engine::Screen::Height());
  // An axis that does not conform takes the full extent, giving anchors 0 and 1.
  if (!ConformX) {
    r.x = 0;
    r.width = width;
  }
  if (!ConformY) {
    r.y = 0;
    r.height = height;
  }
  if (width >= 1 && height >= 1 && panel) {
    // On a 1000 by 2000 screen, an area with y 100, height 1800 and full width gives min (0, 0.05)
    // and max (1, 0.95).
    const engine::Vec2 min{r.x / width, r.y / height};
    const engine::Vec2 max{(r.x + r.width) / width, (r.y + r.height) / height};
    // NaN fails every comparison, so it leaves the anchors alone too.
    if (min.x >= 0 && min.y >= 0 && max.x >= 0 && max.y >= 0) {
      panel->SetAnchorMin(min);
      panel->SetAnchorMax(max);
    }
  }
  if (Logging)
    engine::log::Info("New safe area applied to {}: x={}, y={}, w={}, h={} on full extents w={}, h={}", gameObject().Name(),
                      r.x, r.y, r.width, r.height, static_cast<int>(width), static_cast<int>(height));
}

}  // namespace vorn
