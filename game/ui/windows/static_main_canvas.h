#pragma once
// StaticMainCanvas: the always-present root window. Its safe-area container hosts the pop-ups and
// hand tutorials; its canvas hosts the feedback bubbles.
#include "engine/ui/layout_rect.h"
#include "game/ui/windows/base_window.h"

namespace vorn {

class StaticMainCanvas : public BaseWindow {
 public:
  // The rectangle of the first SafeArea on the canvas or its active descendants, cached;
  // nullptr when there is none.
  engine::LayoutRect* SafeAreaContainer();

 protected:
  void Initialize() override;

 private:
  engine::Ref<engine::LayoutRect> safeAreaContainer_;
};

}  // namespace vorn
