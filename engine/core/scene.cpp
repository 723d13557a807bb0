#include "engine/core/scene.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace engine {

Scene::Scene(uint32_t id, std::string name, std::string path, int buildIndex)
    : id_(id), name_(std::move(name)), path_(std::move(path)), buildIndex_(buildIndex) {}

namespace {
void DeleteTree(Transform* t) {
  for (auto* c : t->Children()) DeleteTree(c);
  delete &t->gameObject();
}
}  // namespace

Scene::~Scene() {
  // Objects still here (a scene dropped without unloading) are freed without hooks.
  for (auto* t : rootTransforms_) DeleteTree(t);
  rootTransforms_.clear();
}

std::vector<SceneObject*> Scene::RootObjects() const {
  std::vector<SceneObject*> out;
  out.reserve(rootTransforms_.size());
  for (auto* t : rootTransforms_) out.push_back(&t->gameObject());
  return out;
}

}  // namespace engine
