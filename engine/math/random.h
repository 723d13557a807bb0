#pragma once
// The engine's one random number generator (std::mt19937). It starts from a fixed seed so every run
// is reproducible until InitState reseeds it. Main thread only.
#include <cstdint>
#include <random>

#include "engine/math/math.h"

namespace engine {

class Random {
 public:
  static constexpr uint32_t kDefaultSeed = 5489u;  // std::mt19937's own default

  // Reseeds the generator; the same seed gives the same sequence.
  static void InitState(uint32_t seed);
  // Uniform float in [min, max], both ends included; min and max may come in either order.
  static float Range(float min, float max);
  // Uniform int in [min, max), upper end excluded; returns min when max <= min.
  static int Range(int min, int max);
  // Uniform float in [0, 1], both ends included.
  static float Value();
  // Uniform point in the solid unit sphere / unit disc.
  static Vec3 InsideUnitSphere();
  static Vec2 InsideUnitCircle();
  // Uniform unit vector.
  static Vec3 OnUnitSphere();
  // The generator itself, for std distributions.
  static std::mt19937& Engine();
};

}  // namespace engine
