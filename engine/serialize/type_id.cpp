/*
 * Keeps one process-wide table that pairs C++ types with dotted names, searchable from either
 * side. Register fills both maps and the lookups read them, all through GetTables. Lookups build a
 * fresh TypeId from the stored pair.
 */
#include "engine/serialize/type_id.h"

#include <map>
#include <stdexcept>
#include <unordered_map>

namespace engine {

namespace {

struct Tables {
  // The two maps mirror each other one to one; Register is the only place that adds to them.
  std::unordered_map<std::type_index, std::string> nameOf;
  // The transparent comparator lets FindByName search with a string_view without building a
  // string.
  std::map<std::string, std::type_index, std::less<>> typeOf;
};

Tables& GetTables() {
  // Built on first use, so types can be registered during static initialization of other files.
  static Tables tables;
  return tables;
}

}  // namespace

std::string_view TypeId::ShortName() const {
  std::string_view name = name_;
  const auto dot = name.rfind('.');
  return dot == std::string_view::npos ? name : name.substr(dot + 1);
}

TypeId TypeRegistry::Register(std::type_index index, std::string dottedName) {
  if (dottedName.empty()) throw std::logic_error(std::string("TypeRegistry: empty name for ") + index.name());
  if (index == std::type_index(typeid(void))) throw std::logic_error("TypeRegistry: void cannot be registered");
  Tables& t = GetTables();
  // Repeating the same pair is harmless. Both conflict checks run before either insertion, so a
  // refused registration changes nothing.
  if (auto it = t.nameOf.find(index); it != t.nameOf.end()) {
    if (it->second != dottedName)
      throw std::logic_error("TypeRegistry: " + std::string(index.name()) + " is already registered as \"" + it->second +
                             "\", not \"" + dottedName + "\"");
    return TypeId(index, dottedName);
  }
  if (auto it = t.typeOf.find(dottedName); it != t.typeOf.end())
    throw std::logic_error("TypeRegistry: the name \"" + dottedName + "\" is already taken by " + it->second.name());
  t.nameOf.emplace(index, dottedName);
  t.typeOf.emplace(dottedName, index);
  return TypeId(index, std::move(dottedName));
}

std::optional<TypeId> TypeRegistry::Find(std::type_index index) {
  const Tables& t = GetTables();
  auto it = t.nameOf.find(index);
  if (it == t.nameOf.end()) return std::nullopt;
  return TypeId(index, it->second);
}

std::optional<TypeId> TypeRegistry::FindByName(std::string_view dottedName) {
  const Tables& t = GetTables();
  auto it = t.typeOf.find(dottedName);
  if (it == t.typeOf.end()) return std::nullopt;
  return TypeId(it->second, it->first);
}

TypeId TypeRegistry::Get(std::type_index index) {
  if (auto id = Find(index)) return *id;
  throw std::logic_error(std::string("TypeRegistry: type ") + index.name() + " is not registered");
}

}  // namespace engine
