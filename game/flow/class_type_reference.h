#pragma once
// ClassTypeReference<Base>: an authored reference to a class, restricted to the classes that
// derive from Base and were allowed for it (ClassTypeReference<Base>::Allow<T>()). Content names
// the class by its registered dotted name ("Vorn.Flow.DefaultLevelController"); null or "" is no
// class. An unknown name, or a class that is not allowed, is a content error naming both.
#include <algorithm>
#include <concepts>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/content/content_types.h"
#include "engine/serialize/type_id.h"
#include "game/framework/services/string_extentions.h"

namespace vorn {

template <class Base>
class ClassTypeReference {
 public:
  ClassTypeReference() = default;
  // Refers to T (T must derive from Base; the reference allows it).
  template <std::derived_from<Base> T>
  static ClassTypeReference Of() {
    Allow<T>();
    return ClassTypeReference(*engine::TypeRegistry::Find<T>());
  }

  const engine::TypeId& Type() const { return type_; }
  bool IsEmpty() const { return type_.IsEmpty(); }

  // Lets content name T (registered with engine::TypeRegistry under dottedName if it has no name yet).
  template <std::derived_from<Base> T>
  static void Allow(const std::string& dottedName = {}) {
    if (!engine::TypeRegistry::Find<T>())
      engine::TypeRegistry::Register<T>(dottedName.empty() ? FullTypeName<T>() : dottedName);
    auto& allowed = Allowed();
    std::type_index index(typeid(T));
    if (std::find(allowed.begin(), allowed.end(), index) == allowed.end()) allowed.push_back(index);
  }
  static bool IsAllowed(std::type_index index) {
    const auto& allowed = Allowed();
    return std::find(allowed.begin(), allowed.end(), index) != allowed.end();
  }

  // Reads a dotted class name; reports through ctx and returns false when it is not an allowed class.
  static bool Read(const engine::Json& j, ClassTypeReference& out, engine::ReadContext& ctx) {
    if (j.is_null()) {
      out = ClassTypeReference();
      return true;
    }
    std::string name;
    if (!engine::content_detail::ReadString(j, name, ctx)) return false;
    if (name.empty()) {
      out = ClassTypeReference();
      return true;
    }
    auto id = engine::TypeRegistry::FindByName(name);
    if (!id) {
      ctx.Error("unknown class \"" + name + "\" (expected " + RestrictionName() + ")");
      return false;
    }
    if (!IsAllowed(id->Index())) {
      ctx.Error("class \"" + name + "\" is not " + RestrictionName());
      return false;
    }
    out = ClassTypeReference(*id);
    return true;
  }
  // "a class implementing ILevelController"
  static std::string RestrictionName() {
    return "a class implementing " + StringExtentions::GetLastType(FullTypeName<Base>());
  }

  bool operator==(const ClassTypeReference&) const = default;

 private:
  explicit ClassTypeReference(engine::TypeId type) : type_(std::move(type)) {}
  static std::vector<std::type_index>& Allowed() {
    static std::vector<std::type_index> allowed;
    return allowed;
  }
  engine::TypeId type_;
};

}  // namespace vorn

template <class Base>
struct engine::FieldCodec<vorn::ClassTypeReference<Base>> {
  static bool Read(const Json& j, vorn::ClassTypeReference<Base>& v, ReadContext& ctx) {
    return vorn::ClassTypeReference<Base>::Read(j, v, ctx);
  }
  static std::string TypeName() { return vorn::ClassTypeReference<Base>::RestrictionName(); }
};
