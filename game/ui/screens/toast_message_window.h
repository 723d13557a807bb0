#pragma once
// ToastMessageWindow: flashes a short message. Each message fades in over 0.1 s, stays 1.2 s and
// fades out over 0.1 s while its panel slides up from 250 units below in 2 s. The window stays
// shown after its first use.
#include <string>

#include "engine/ui/canvas_group.h"
#include "engine/ui/layout_rect.h"
#include "engine/ui/text.h"
#include "game/ui/windows/base_window.h"

namespace vorn {

class ToastMessageWindow : public BaseWindow {
 public:
  // False (with a log line) when the text group or the text is not assigned.
  bool ShowPanel(const std::string& message);

  // Finds or creates the toast window, shows it and flashes the message. False (with a log line)
  // when there is no toast template or the template's text is not assigned.
  static bool Toast(const std::string& message);

  engine::CanvasGroup* TextGroup() const { return textGroup.Get(); }
  engine::LayoutRect* TextPanel() const { return textPanel.Get(); }
  engine::Text* ToastText() const { return toastText.Get(); }
  void SetTextGroup(engine::CanvasGroup* g) { textGroup = g; }
  void SetTextPanel(engine::LayoutRect* r) { textPanel = r; }
  void SetToastText(engine::Text* t) { toastText = t; }

 protected:
  void OnWindowDisabled() override;

 private:
  engine::Ref<engine::CanvasGroup> textGroup;
  engine::Ref<engine::LayoutRect> textPanel;
  engine::Ref<engine::Text> toastText;
};

}  // namespace vorn
