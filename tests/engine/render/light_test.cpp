// The authored sun: it sets the scene's lighting while enabled, follows its rotation, and the
// last one enabled lights the scene.
#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/light.h"
#include "engine/render/renderer.h"

namespace {

using engine::DirectionalLight;
using engine::Lighting;
using engine::Vec3;

// Returns a light that is already enabled, with the angles in degrees. The pointer is good only
// while the light's object lives.
DirectionalLight* Sun(const char* name, Vec3 euler, float ambient) {
  auto* o = engine::SceneObject::Create(name);
  o->transform().SetRotation(engine::Euler(euler));
  auto& light = o->AddComponent<DirectionalLight>();
  light.SetAmbient(ambient);
  return &light;
}

// Compares whole vectors by distance, so a direction of the wrong length fails as well as one
// pointing the wrong way.
void ExpectDirection(Vec3 want) {
  const Vec3 got = Lighting::Scene().direction;
  EXPECT_NEAR(engine::Distance(got, want), 0.0f, 1e-4f) << got.x << "," << got.y << "," << got.z;
}

TEST(DirectionalLight, LightsTheSceneFollowsItsRotationAndTheLastEnabledWins) {
  engine::Application app;
  // The scene lighting is shared by the whole process, so it is reset in case an earlier test left
  // its own values.
  Lighting::Scene() = Lighting{};
  auto* a = Sun("A", {90, 0, 0}, 0.2f);  // straight down
  app.RunFrame();
  ExpectDirection({0, -1, 0});
  EXPECT_FLOAT_EQ(Lighting::Scene().ambient, 0.2f);
  a->transform().SetRotation(engine::Euler(0, 90, 0));  // along +x
  app.RunFrame();
  ExpectDirection({1, 0, 0});

  // With no rotation the light points along +z. A is still enabled here, so B wins only by being
  // enabled later.
  auto* b = Sun("B", {0, 0, 0}, 0.6f);
  app.RunFrame();
  ExpectDirection({0, 0, 1});
  EXPECT_FLOAT_EQ(Lighting::Scene().ambient, 0.6f);

  // No frame runs from here on: switching a light off must hand the scene to the remaining one, or
  // to the defaults, at once.
  b->SetEnabled(false);
  ExpectDirection({1, 0, 0});
  EXPECT_FLOAT_EQ(Lighting::Scene().ambient, 0.2f);
  a->gameObject().SetActive(false);
  EXPECT_FLOAT_EQ(Lighting::Scene().ambient, Lighting{}.ambient) << "back to the engine's default";
  ExpectDirection(Lighting{}.direction);
}

}  // namespace
