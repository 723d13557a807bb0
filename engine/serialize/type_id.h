#pragma once
// Class identities that survive a save: a C++ type plus the stable dotted name it is
// registered under (e.g. "Vorn.Flow.GameWonState"). Saved data only ever holds the name;
// the registry maps it back to the type when the data is read.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>

namespace engine {

class TypeId {
 public:
  // The empty identity: no type, no name.
  TypeId() : index_(typeid(void)) {}
  TypeId(std::type_index index, std::string name) : index_(index), name_(std::move(name)) {}

  std::type_index Index() const { return index_; }
  // The registered dotted name ("Vorn.Flow.GameWonState").
  const std::string& Name() const { return name_; }
  // The part of the name after the last '.' ("GameWonState").
  std::string_view ShortName() const;
  bool IsEmpty() const { return index_ == std::type_index(typeid(void)); }

  bool operator==(const TypeId& other) const { return index_ == other.index_; }

 private:
  std::type_index index_;
  std::string name_;
};

// Process-wide map between C++ types and their stable names. Registration happens at
// start-up on the main thread; lookups afterwards are read-only.
class TypeRegistry {
 public:
  // Registers T under `dottedName` and returns its identity. Registering the same pair again
  // is harmless; giving a name to a second type, or a second name to a type, throws
  // std::logic_error (a programming error).
  template <class T>
  static TypeId Register(std::string dottedName) {
    return Register(std::type_index(typeid(T)), std::move(dottedName));
  }
  static TypeId Register(std::type_index index, std::string dottedName);

  // The identity of T, or nullopt when T was never registered.
  template <class T>
  static std::optional<TypeId> Find() {
    return Find(std::type_index(typeid(T)));
  }
  static std::optional<TypeId> Find(std::type_index index);
  static std::optional<TypeId> FindByName(std::string_view dottedName);

  // The identity of T; throws std::logic_error naming the C++ type when T is not registered.
  template <class T>
  static TypeId Get() {
    return Get(std::type_index(typeid(T)));
  }
  static TypeId Get(std::type_index index);
};

}  // namespace engine

template <>
struct std::hash<engine::TypeId> {
  std::size_t operator()(const engine::TypeId& id) const noexcept { return std::hash<std::type_index>()(id.Index()); }
};
