#pragma once
// SafeArea: keeps its layout rectangle inside the screen's safe area (notches, rounded corners).
// Checked every frame; the anchors change only when the safe area, the screen size or the
// orientation changed.
#include <optional>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/screen.h"
#include "engine/ui/layout_rect.h"

namespace vorn {

class SafeArea : public engine::Component {
 public:
  engine::LayoutRect* Panel() const { return panel.Get(); }
  const engine::SafeArea& LastSafeArea() const { return lastSafeArea; }

  // Applies the safe area when it, the screen size or the orientation changed.
  void Refresh();
  // The screen's safe area in pixels.
  engine::SafeArea GetSafeArea() const;
  // Fits Panel's anchors to r (pixels, origin bottom-left).
  void ApplySafeArea(engine::SafeArea r);

  bool ConformX = true;
  bool ConformY = true;
  bool Logging = false;

 protected:
  void OnCreate() override;
  void OnTick() override { Refresh(); }

 private:
  engine::Ref<engine::LayoutRect> panel;
  engine::SafeArea lastSafeArea{};
  int lastScreenSize[2] = {0, 0};
  // Empty until the first application, so the first check always applies.
  std::optional<engine::ScreenOrientation> lastOrientation;
};

}  // namespace vorn
