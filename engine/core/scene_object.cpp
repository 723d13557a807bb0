/*
 * Builds scene objects, places them in a parent or a scene, and passes activation, component
 * attachment and destruction on to Lifecycle, which runs the hooks. An object owns its components,
 * with the Transform first among them, but not its children.
 */
#include "engine/core/scene_object.h"

#include "engine/core/lifecycle.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/type_name.h"
#include "engine/log/log.h"

namespace engine {

SceneObject::SceneObject(std::string name) : name_(std::move(name)) {
  // The Transform bypasses Attach and so Lifecycle::OnAttached; its owner links and created and
  // started flags are therefore set by hand.
  auto t = std::make_unique<Transform>();
  t->owner_ = this;
  t->ownerTransform_ = t.get();
  t->isTransform_ = true;
  t->created_ = true;
  t->started_ = true;
  transform_ = t.get();
  components_.push_back(std::move(t));
}

SceneObject::~SceneObject() {
  // Children are freed by whoever frees the tree; only free our components here.
  components_.clear();
}

SceneObject* SceneObject::Create(std::string name, Transform* parent) {
  auto* o = new SceneObject(std::move(name));
  if (parent) {
    o->scene_ = parent->gameObject().GetScene();
    o->transform_->parent_ = parent;
    parent->ForgetSubtreeMarked();  // the new child is marked, but its own children are not known yet
    parent->children_.push_back(o->transform_);
    // Copied straight from the parent without Lifecycle::Activate: the object holds only its
    // Transform so far, and later components go through Attach.
    o->activeInHierarchy_ = parent->gameObject().ActiveInHierarchy();
  } else {
    Scene* scene = SceneManager::TargetSceneForNewObjects();
    o->scene_ = scene;
    scene->rootTransforms_.push_back(o->transform_);
    o->activeInHierarchy_ = true;
  }
  return o;
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active || beingDestroyed_) return;
  // Under an inactive parent only activeSelf_ changes: the object was inactive in the hierarchy
  // and still is, so RefreshActiveInHierarchy returns without calling Lifecycle.
  bool was = activeInHierarchy_;
  activeSelf_ = active;
  RefreshActiveInHierarchy(was);
}

void SceneObject::RefreshActiveInHierarchy(bool wasActive) {
  Transform* parent = transform_->Parent();
  bool now = activeSelf_ && (parent ? parent->gameObject().ActiveInHierarchy() : true);
  if (now == wasActive) return;
  if (now)
    Lifecycle::Activate(*this);
  else
    Lifecycle::Deactivate(*this);
}

void SceneObject::MoveToSceneRecursive(Scene* scene) {
  scene_ = scene;
  for (auto* c : transform_->Children()) c->gameObject().MoveToSceneRecursive(scene);
}

std::string SceneObject::Path() const {
  std::string path = name_;
  // Names are put in front while climbing to the root, giving for example "Robot/Arm/Hand".
  for (Transform* t = transform_->Parent(); t; t = t->Parent()) path = t->gameObject().Name() + "/" + path;
  return path;
}

Component& SceneObject::Attach(std::unique_ptr<Component> component) {
  if (!component->AllowsMultiplePerObject()) {
    Component& incoming = *component;
    const std::type_info& type = typeid(incoming);
    for (auto& existing : components_) {
      Component& other = *existing;
      // Compares exact dynamic types, so a derived class doesn't clash with its base. One being
      // destroyed doesn't count, which lets a replacement be added at once.
      if (typeid(other) == type && !other.IsBeingDestroyed()) {
        log::Error("Can't add a second component of class '{}' to '{}': the class allows one per object.",
                   ReadableTypeName(type), Path());
        // The rejected component is freed on return, so callers must go on with the returned
        // reference, not a pointer to what they passed in.
        return other;
      }
    }
  }
  Component& c = *component;
  // Owner links are set before OnAttached so that hooks it may run can reach the object and its
  // Transform.
  c.owner_ = this;
  c.ownerTransform_ = transform_;
  components_.push_back(std::move(component));
  if (!beingDestroyed_) Lifecycle::OnAttached(c);
  return c;
}

void Destroy(Object* object) {
  if (object) Lifecycle::QueueDestroy(*object);
}

void DestroyImmediate(Object* object) {
  if (!object) return;
  if (auto* o = dynamic_cast<SceneObject*>(object))
    Lifecycle::DestroyObjectNow(*o);
  else if (auto* c = dynamic_cast<Component*>(object))
    Lifecycle::DestroyComponentNow(*c);
  else
    delete object;
}

}  // namespace engine
