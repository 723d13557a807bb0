// Draws the coin icon (content/images/coin.png): a gold disc with a darker rim, an inner ring and
// a highlight, anti-aliased, on a transparent background. Build and run with make_coin_icon.sh.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  const std::string path = argc > 1 ? argv[1] : "content/images/coin.png";
  const int size = 128;
  std::vector<uint8_t> rgba(static_cast<size_t>(size * size * 4), 0);
  const double c = (size - 1) / 2.0;
  const double outer = size * 0.47;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const double dx = x - c, dy = y - c;
      const double d = std::sqrt(dx * dx + dy * dy);
      const double coverage = std::clamp(outer - d + 0.5, 0.0, 1.0);
      if (coverage <= 0) continue;
      double r = 0.98, g = 0.78, b = 0.18;  // gold face
      if (d > outer * 0.86) r = 0.80, g = 0.55, b = 0.08;                        // rim
      else if (std::fabs(d - outer * 0.66) < size * 0.02) r = 0.85, g = 0.62, b = 0.10;  // inner ring
      const double light = std::max(0.0, 1.0 - std::hypot(dx + size * 0.15, dy + size * 0.15) / (size * 0.25));
      r = std::min(1.0, r + 0.25 * light), g = std::min(1.0, g + 0.25 * light), b = std::min(1.0, b + 0.2 * light);
      uint8_t* p = &rgba[static_cast<size_t>((y * size + x) * 4)];
      p[0] = static_cast<uint8_t>(r * 255), p[1] = static_cast<uint8_t>(g * 255), p[2] = static_cast<uint8_t>(b * 255);
      p[3] = static_cast<uint8_t>(coverage * 255);
    }
  return stbi_write_png(path.c_str(), size, size, 4, rgba.data(), size * 4) ? 0 : 1;
}
