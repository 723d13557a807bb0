#pragma once
// Lookups in authored lists of window templates: which template's root carries a window of a
// given class. A template is read from its file, not copied, to answer.
#include <memory>
#include <typeindex>
#include <vector>

#include "engine/content/content_database.h"

namespace vorn {

// Whether the template's root object carries a component of class `type` or derived from it.
// `isA` tests a freshly made component of each root class (made and dropped at once).
bool TemplateRootIs(const engine::Prefab& prefab, bool (*isA)(const engine::Component&));

template <class T>
bool ComponentIs(const engine::Component& c) {
  return dynamic_cast<const T*>(&c) != nullptr;
}

// The first template in the list whose root is a T, or nullptr.
template <class T, class List>
std::shared_ptr<engine::Prefab> FirstTemplateOf(const List& templates) {
  for (const auto& prefab : templates)
    if (prefab && TemplateRootIs(*prefab, &ComponentIs<T>)) return prefab;
  return nullptr;
}

}  // namespace vorn
