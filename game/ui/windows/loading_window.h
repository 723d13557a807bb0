#pragma once
// LoadingWindow: the full-screen cover shown while scenes and levels load. It fades its canvas
// group in over 0.3 s on Appear and out over 0.3 s on Disappear, and keeps catching touches
// while it fades out.
#include "game/ui/windows/base_window.h"

namespace vorn {

class LoadingWindow : public BaseWindow {
 public:
  static constexpr float kFadeSeconds = 0.3f;

 protected:
  void Initialize() override;
  void OnPreAppear() override;
  engine::Task AppearProgress() override;
  void OnPreDisappear() override;
  engine::Task DisappearProgress() override;

 private:
  engine::Task FadeTo(float alpha);
};

// Drives the loading window for a load (implemented by the scene service and the level controllers).
class ILoadingApperable {
 public:
  virtual ~ILoadingApperable() = default;
  // InAndOut / InOnly: Appear, then wait until the window is visible; otherwise ends at once.
  virtual engine::Task AppearLoadingWindow(engine::Ref<LoadingWindow> loadingWindow, LoadingType loadingType) = 0;
  // InAndOut / OutOnly: Disappear (not deactivated), then wait until it is hidden; otherwise ends at once.
  virtual engine::Task DisappearLoadingWindow(engine::Ref<LoadingWindow> loadingWindow, LoadingType loadingType) = 0;
};

// The behaviour both implementers share; their overrides return these.
engine::Task AppearLoadingWindowTask(engine::Ref<LoadingWindow> loadingWindow, LoadingType loadingType);
engine::Task DisappearLoadingWindowTask(engine::Ref<LoadingWindow> loadingWindow, LoadingType loadingType);

}  // namespace vorn
