/*
 * Decides what a window template's root is from its JSON, without instantiating the template: each
 * listed root component is made through its registered content class, shown to the caller's test
 * and dropped. If none is accepted, the search goes on in the root of the prefab it refers to.
 */
#include "game/ui/windows/window_templates.h"

#include <string>

#include "engine/content/content_types.h"

namespace vorn {

namespace {

bool RootIs(const engine::Json& root, engine::ContentDatabase* db, bool (*isA)(const engine::Component&), int depth) {
  // Depths 0 to 8 are searched, so prefabs that refer to each other in a circle end in false
  // instead of endless recursion.
  if (depth > 8 || !root.is_object()) return false;
  if (auto it = root.find("components"); it != root.end() && it->is_array()) {
    for (const auto& component : *it) {
      if (!component.is_object() || !component.contains("type") || !component["type"].is_string()) continue;
      const engine::ContentClass* cls = engine::ContentTypes::Find(component["type"].get<std::string>());
      if (!cls || !cls->createComponent) continue;
      auto probe = cls->createComponent();
      if (probe && isA(*probe)) return true;
    }
  }
  // A template whose root is an instance of another template takes that template's root.
  if (auto it = root.find("prefab"); it != root.end() && it->is_string() && db) {
    if (auto inner = db->LoadPrefab(it->get<std::string>())) return RootIs(inner->Root(), db, isA, depth + 1);
  }
  return false;
}

}  // namespace

bool TemplateRootIs(const engine::Prefab& prefab, bool (*isA)(const engine::Component&)) {
  return RootIs(prefab.Root(), prefab.Database(), isA, 0);
}

}  // namespace vorn
