/*
 * Flashes a message on the toast window. Toast gets the window from the window system, makes it
 * appear and hands the text to ShowPanel, which replaces a message still on screen. The tweens are
 * tied to the text group or the panel, and both a new message and the disabling of the window stop
 * them through that tie.
 */
#include "game/ui/screens/toast_message_window.h"

#include "engine/log/log.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_tweens.h"
#include "game/framework/services/vorn.h"
#include "game/ui/windows/window_system.h"

namespace vorn {

bool ToastMessageWindow::ShowPanel(const std::string& message) {
  engine::CanvasGroup* group = textGroup.Get();
  engine::Text* text = toastText.Get();
  if (!group || !text) {
    engine::log::Error("ToastMessageWindow on '{}' has no {} assigned: the message \"{}\" cannot be shown.",
                       gameObject().Name(), !group ? "text group" : "toastText", message);
    return false;
  }
  // The previous message's sequence has the group as its id; left running, its fade-out would hide
  // the new text early.
  engine::Tweens::KillIdOrTarget(group);
  group->SetAlpha(0.0f);
  text->SetText(message);
  engine::Sequence::Create()
      .SetId(group)
      .Append(engine::DOFade(group, 1.0f, 0.1f))
      .AppendInterval(1.2f)
      .Append(engine::DOFade(group, 0.0f, 0.1f));
  // The panel is optional: without it the text still flashes. The flash is over after 1.4 s,
  // before the 2 s slide ends.
  if (engine::LayoutRect* panel = textPanel.Get()) {
    engine::Tweens::KillIdOrTarget(panel);
    panel->SetAnchoredPosition({0.0f, -250.0f});
    engine::DOAnchorPos(panel, {0.0f, 0.0f}, 2.0f);
  }
  return true;
}

bool ToastMessageWindow::Toast(const std::string& message) {
  auto* windows = Vorn::GetSystem<WindowSystem>();
  ToastMessageWindow* toast = windows ? windows->ForceGet<ToastMessageWindow>() : nullptr;
  if (!toast) {
    engine::log::Error("No toast window can be made: the message \"{}\" is not shown.", message);
    return false;
  }
  toast->Appear();
  return toast->ShowPanel(message);
}

void ToastMessageWindow::OnWindowDisabled() {
  if (auto* g = textGroup.Get()) engine::Tweens::KillIdOrTarget(g);
  if (auto* p = textPanel.Get()) engine::Tweens::KillIdOrTarget(p);
}

}  // namespace vorn
