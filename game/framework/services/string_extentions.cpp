#include "game/framework/services/string_extentions.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/serialize/type_id.h"

namespace vorn {

std::string FullTypeName(const std::type_info& type) {
  if (auto id = engine::TypeRegistry::Find(std::type_index(type))) return id->Name();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   std::free);
  std::string name = status == 0 && demangled ? demangled.get() : type.name();
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    if (name.compare(i, 2, "::") == 0) {
      out += '.';
      ++i;
    } else {
      out += name[i];
    }
  }
  return out;
}

}  // namespace vorn
