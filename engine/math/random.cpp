#include "engine/math/random.h"

#include <cmath>

namespace engine {

namespace {
std::mt19937& Generator() {
  static std::mt19937 generator{Random::kDefaultSeed};
  return generator;
}
}  // namespace

std::mt19937& Random::Engine() { return Generator(); }

void Random::InitState(uint32_t seed) { Generator().seed(seed); }

float Random::Value() {
  // 24 random bits over 2^24 - 1 reaches both 0 and 1 exactly, which a [0,1) distribution would not.
  constexpr uint32_t kSteps = (1u << 24) - 1u;
  const uint32_t bits = Generator()() >> 8;
  return static_cast<float>(bits) / static_cast<float>(kSteps);
}

float Random::Range(float min, float max) {
  // This form lands exactly on min at 0 and on max at 1.
  const float t = Value();
  return min * (1.0f - t) + max * t;
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // Width computed in 64 bits so Range(INT_MIN, INT_MAX) does not overflow.
  const int64_t width = static_cast<int64_t>(max) - static_cast<int64_t>(min);
  std::uniform_int_distribution<int64_t> dist(0, width - 1);
  return static_cast<int>(static_cast<int64_t>(min) + dist(Generator()));
}

Vec3 Random::InsideUnitSphere() {
  // Rejection sampling keeps the distribution uniform in volume.
  for (;;) {
    const Vec3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

Vec2 Random::InsideUnitCircle() {
  for (;;) {
    const Vec2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

Vec3 Random::OnUnitSphere() {
  for (;;) {
    const Vec3 p = InsideUnitSphere();
    const float len = glm::length(p);
    if (len > 1e-4f) return p / len;
  }
}

}  // namespace engine
