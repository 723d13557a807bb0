#pragma once
#include <string>
#include <typeinfo>

namespace engine {

// The C++ name of a type as written ("vorn::SaveSystem"), not its mangled form.
std::string ReadableTypeName(const std::type_info& type);

}  // namespace engine
