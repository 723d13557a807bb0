/*
 * Turns a C++ type into a dotted class name, preferring the name the type is registered under to
 * one built from its C++ spelling.
 */
#include "game/framework/services/string_extentions.h"

#include "engine/core/type_name.h"
#include "engine/serialize/type_id.h"

namespace vorn {

std::string FullTypeName(const std::type_info& type) {
  if (auto id = engine::TypeRegistry::Find(std::type_index(type))) return id->Name();
  std::string name = engine::ReadableTypeName(type);
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    if (name.compare(i, 2, "::") == 0) {
      out += '.';
      // Steps over the second colon, so "a::b" gives "a.b" and not "a.:b".
      ++i;
    } else {
      out += name[i];
    }
  }
  return out;
}

}  // namespace vorn
