/*
 * Creates a named object without loading a scene, then runs two frames.
 */
#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/core/scene_manager.h"

TEST(Smoke, CreatesObject) {
  engine::Application app;
  auto* o = engine::SceneObject::Create("A");
  EXPECT_EQ(o->Name(), "A");
  app.RunFrames(2);
}
