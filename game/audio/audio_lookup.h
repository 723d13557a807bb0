#pragma once
// The lookup shared by music and interface sounds: by name when a name is given (ordinal
// equality, the type ignored), otherwise the first entry of the type. Null entries are skipped.
#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

namespace vorn {

inline bool IsNullOrWhiteSpace(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

template <class Data, class TypeEnum>
Data* FindListenable(const std::vector<std::shared_ptr<Data>>& list, const std::string& name, TypeEnum type) {
  const bool byName = !IsNullOrWhiteSpace(name);
  for (const auto& entry : list) {
    if (!entry) continue;
    if (byName ? entry->Name() == name : entry->TypeEnum() == type) return entry.get();
  }
  return nullptr;
}

}  // namespace vorn
