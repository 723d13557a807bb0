/*
 * Holds the screen's measurements in the current EngineState, where static getters and setters
 * read and write them.
 */
#include "engine/render/screen.h"

#include "engine/core/engine_state.h"

namespace engine {
namespace {
struct ScreenState {
  int width = 1080;
  int height = 1920;
  SafeArea safe{0, 0, 1080, 1920};
  ScreenOrientation orientation = ScreenOrientation::Portrait;
  float dpi = 440;
};
ScreenState& S() {
  return EngineState::Current().Get<ScreenState>();
}
}  // namespace

int Screen::Width() { return S().width; }
int Screen::Height() { return S().height; }
SafeArea Screen::GetSafeArea() { return S().safe; }
ScreenOrientation Screen::Orientation() { return S().orientation; }
float Screen::Dpi() { return S().dpi; }
// Overwrites the safe area and orientation too, so custom values for those must be set afterwards;
// the dpi is kept.
void Screen::SetSize(int width, int height) {
  S().width = width;
  S().height = height;
  S().safe = SafeArea{0, 0, static_cast<float>(width), static_cast<float>(height)};
  // A square counts as portrait: 1920x1080 gives LandscapeLeft, 1080x1080 gives Portrait.
  S().orientation = width > height ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
}
void Screen::SetSafeArea(const SafeArea& area) { S().safe = area; }
void Screen::SetOrientation(ScreenOrientation orientation) { S().orientation = orientation; }
void Screen::SetDpi(float dpi) { S().dpi = dpi; }
void Screen::Reset() { S() = ScreenState{}; }

}  // namespace engine
