#pragma once
// SceneObject: a named, tagged node of a scene with a Transform and components.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace engine {

class Scene;

class SceneObject final : public Object {
 public:
  // Creates an active object under parent (or as a root of the scene being built, else the active scene).
  static SceneObject* Create(std::string name = "SceneObject", Transform* parent = nullptr);
  ~SceneObject() override;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  // Activation creates components that were added while inactive, and runs enable hooks;
  // deactivation runs disable hooks and ends the object's tasks.
  void SetActive(bool active);

  Transform& transform() const { return *transform_; }
  Scene* GetScene() const { return scene_; }
  // "Root/Child/Obj" within its scene.
  std::string Path() const;

  // Adds a component. On an active object its creation and enable hooks run inside this call
  // (or when the current activation batch ends); on an inactive one, when the object first becomes active.
  // A second component of a class that allows only one per object is refused with an error,
  // and the one already there is returned.
  template <typename T, typename... Args>
  T& AddComponent(Args&&... args) {
    auto c = MakeComponent<T>(std::forward<Args>(args)...);
    return static_cast<T&>(Attach(std::move(c)));
  }
  Component& Attach(std::unique_ptr<Component> component);

  template <typename T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (!c->IsBeingDestroyed())
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (!c->IsBeingDestroyed())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // This object first, then its parents.
  template <typename T>
  T* GetComponentInParent(bool includeInactive = false) const {
    for (Transform* t = transform_; t; t = t->Parent()) {
      SceneObject& o = t->gameObject();
      if (!includeInactive && !o.ActiveInHierarchy()) continue;
      if (auto* c = o.GetComponent<T>()) return c;
    }
    return nullptr;
  }
  // This object first, then its descendants depth-first.
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* c = GetComponent<T>()) return c;
    for (auto* child : transform_->Children())
      if (auto* c = child->gameObject().GetComponentInChildren<T>(includeInactive)) return c;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }

  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

 private:
  friend class Transform;
  friend class Lifecycle;
  friend class Scene;
  friend class SceneManager;
  explicit SceneObject(std::string name);
  template <typename T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
      if (!c->IsBeingDestroyed())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto* child : transform_->Children()) child->gameObject().CollectInChildren<T>(out, includeInactive);
  }
  void RefreshActiveInHierarchy(bool wasActive);
  void MoveToSceneRecursive(Scene* scene);

  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  Scene* scene_ = nullptr;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
};

template <typename T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}

// Destroys at the end of the frame (the object stays usable until then).
void Destroy(Object* object);
// Destroys now: disable hooks, then destruction hooks, children included.
void DestroyImmediate(Object* object);

}  // namespace engine
