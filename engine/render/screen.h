#pragma once
// The screen the game draws on: size in pixels, the safe area (the part not covered by
// notches or rounded corners) and the orientation. The window sets it; tests set it.
// Headless default: a 1080x1920 portrait phone whose safe area is the whole screen.
#include "engine/math/math.h"

namespace engine {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

struct SafeArea {
  float x = 0, y = 0, width = 0, height = 0;  // pixels, origin bottom-left
};

class Screen {
 public:
  static int Width();
  static int Height();
  static SafeArea GetSafeArea();
  static ScreenOrientation Orientation();
  static float Dpi();
  // Sets the size; the safe area becomes the whole screen unless set afterwards.
  static void SetSize(int width, int height);
  static void SetSafeArea(const SafeArea& area);
  static void SetOrientation(ScreenOrientation orientation);
  static void SetDpi(float dpi);
  static void Reset();
};

}  // namespace engine
