/*
 * Passes a flag between directional lights; its holder rewrites the scene's lighting on every late
 * tick, which picks up rotation and setter changes.
 */
#include "engine/render/light.h"

#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"
#include "engine/render/renderer.h"

namespace engine {

void DirectionalLight::Apply() {
  Lighting& scene = Lighting::Scene();
  scene.direction = transform().Forward();
  scene.lightColor = color_;
  scene.ambient = ambient_;
}

void DirectionalLight::OnEnable() {
  for (auto* other : FindObjectsOfType<DirectionalLight>()) other->lighting_ = false;
  lighting_ = true;
  Apply();
}

void DirectionalLight::OnLateTick() {
  if (lighting_) Apply();
}

// A light without the flag leaves the lighting alone; the holder hands it to the first other
// active light found.
void DirectionalLight::OnDisable() {
  if (!lighting_) return;
  lighting_ = false;
  for (auto* other : FindObjectsOfType<DirectionalLight>())
    if (other != this && other->IsActiveAndEnabled()) {
      other->lighting_ = true;
      other->Apply();
      return;
    }
  Lighting::Scene() = Lighting{};
}

}  // namespace engine
