#pragma once
// Random picks and copies of lists, and returning cached pooled copies to the pool. Picks use the engine's one seeded generator, so a run with
// a fixed seed picks the same elements.
//
// Picking from an empty list, or from a list whose every index is excluded, throws
// std::out_of_range; DeepClone of a list holding an empty (null) element throws
// std::invalid_argument.
#include <algorithm>
#include <concepts>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/math/random.h"
#include "engine/pool/object_pool.h"

namespace vorn::ListExtentions {

namespace detail {
inline int CheckedPick(std::size_t count, const char* what) {
  if (count == 0) throw std::out_of_range(std::string("ListExtentions::GetRandom: ") + what);
  return engine::Random::Range(0, static_cast<int>(count));
}

// Something with a Clone() member, reached directly or through a pointer.
template <class T>
concept MemberCloneable = requires(const T& t) { t.Clone(); };
template <class T>
concept PointerCloneable = requires(const T& t) {
  { t == nullptr } -> std::convertible_to<bool>;
  t->Clone();
};
}  // namespace detail

// The element at a uniformly random index in [0, count).
template <class T>
T GetRandom(const std::vector<T>& list) {
  return list[static_cast<std::size_t>(detail::CheckedPick(list.size(), "the list is empty"))];
}

// As above; index receives the chosen index.
template <class T>
T GetRandom(const std::vector<T>& list, std::optional<int>& index) {
  const int i = detail::CheckedPick(list.size(), "the list is empty");
  index = i;
  return list[static_cast<std::size_t>(i)];
}

// A uniformly random element among those whose index is not in notIncludedIndexes; indexes out of
// range in notIncludedIndexes never match. index receives the chosen element's index in list.
template <class T>
T GetRandom(const std::vector<T>& list, const std::vector<int>& notIncludedIndexes, std::optional<int>& index) {
  std::vector<int> candidates;
  candidates.reserve(list.size());
  for (int i = 0; i < static_cast<int>(list.size()); ++i) {
    if (std::find(notIncludedIndexes.begin(), notIncludedIndexes.end(), i) == notIncludedIndexes.end()) {
      candidates.push_back(i);
    }
  }
  const int pick = detail::CheckedPick(candidates.size(),
                                       list.empty() ? "the list is empty" : "every index of the list is excluded");
  index = candidates[static_cast<std::size_t>(pick)];
  return list[static_cast<std::size_t>(*index)];
}

template <class T>
T GetRandom(const std::vector<T>& list, const std::vector<int>& notIncludedIndexes) {
  std::optional<int> index;
  return GetRandom(list, notIncludedIndexes, index);
}

// A new list with capacity equal to the count, holding the same elements in order (shallow).
template <class T>
std::vector<T> Clone(const std::vector<T>& list) {
  std::vector<T> copy;
  copy.reserve(list.size());
  copy.insert(copy.end(), list.begin(), list.end());
  return copy;
}

// A new list holding each element's own clone, in order: element->Clone() for pointer-like
// elements, element.Clone() for elements with a Clone member, else a copy.
template <class T>
std::vector<T> DeepClone(const std::vector<T>& list) {
  std::vector<T> copy;
  copy.reserve(list.size());
  for (const T& element : list) {
    if constexpr (detail::PointerCloneable<T>) {
      if (element == nullptr) throw std::invalid_argument("ListExtentions::DeepClone: the list holds an empty element");
      copy.push_back(T(element->Clone()));
    } else if constexpr (detail::MemberCloneable<T>) {
      copy.push_back(T(element.Clone()));
    } else {
      static_assert(std::is_copy_constructible_v<T>, "DeepClone needs elements with Clone() or a copy");
      copy.push_back(element);
    }
  }
  return copy;
}

// Returns every element, in order, to the object pool with no delay (each copy is deactivated
// now and kept for reuse), then empties the list. Elements are copies the pool spawned, held as
// their scene objects or as components on their root objects; empty elements are skipped.
template <class T>
  requires std::is_pointer_v<T> && (std::is_base_of_v<engine::SceneObject, std::remove_pointer_t<T>> ||
                                    std::is_base_of_v<engine::Component, std::remove_pointer_t<T>>)
void DespawnCachedList(std::vector<T>& list) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if constexpr (std::is_base_of_v<engine::SceneObject, std::remove_pointer_t<T>>)
      engine::ObjectPool::Despawn(static_cast<engine::SceneObject*>(list[i]));
    else
      engine::ObjectPool::Despawn(static_cast<engine::Component*>(list[i]));
  }
  list.clear();
}

}  // namespace vorn::ListExtentions
