#pragma once
// Finding a component whose class is final (Canvas, LayoutRect) by its exact type: the same answer
// as SceneObject::GetComponent<T>, for one type comparison per component where a dynamic_cast
// walks each component's class tree. The interface looks up the canvas and rectangle of every
// element and its parents in every frame, where those casts were most of the draw list's cost.
#include <type_traits>
#include <typeinfo>

#include "engine/core/scene_object.h"

namespace engine {

template <typename T>
T* FinalComponent(const SceneObject& obj) {
  static_assert(std::is_final_v<T>, "only a final class is found by its exact type");
  for (auto& c : obj.Components())
    if (!c->IsBeingDestroyed() && typeid(*c) == typeid(T)) return static_cast<T*>(c.get());
  return nullptr;
}

}  // namespace engine
