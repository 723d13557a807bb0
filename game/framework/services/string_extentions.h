#pragma once
#include <string>
#include <string_view>
#include <typeinfo>

namespace vorn {

struct StringExtentions {
  // The part of a dotted class name after the last "."; a name without "." whole.
  static std::string GetLastType(std::string_view fullTypeName) {
    size_t dot = fullTypeName.find_last_of('.');
    return std::string(dot == std::string_view::npos ? fullTypeName : fullTypeName.substr(dot + 1));
  }
};

// The dotted full name of a class: its registered name (engine::TypeRegistry) when it has one,
// else its C++ name with "::" written as "." ("vorn::SaveSystem" -> "vorn.SaveSystem").
std::string FullTypeName(const std::type_info& type);
template <typename T>
std::string FullTypeName() {
  return FullTypeName(typeid(T));
}

}  // namespace vorn
