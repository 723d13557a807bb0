#pragma once
#include "engine/math/math.h"

namespace vorn {

struct ColorExtentions {
  // The colour with its red, green and blue kept and its alpha replaced.
  static engine::Color SetAlpha(engine::Color color, float alphaValue) {
    color.a = alphaValue;
    return color;
  }
};

}  // namespace vorn
