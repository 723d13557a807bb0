/*
 * Wraps dlopen and dlsym so that a failed load or lookup leaves a readable reason behind.
 */
#include "engine/io/shared_library.h"

#include <dlfcn.h>

namespace engine::shared_library {

void* Open(const char* file, const char* what, std::string& why) {
  void* handle = ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* error = ::dlerror();
    why = std::string("cannot load ") + what + ": " + (error ? error : file);
  }
  return handle;
}

// RTLD_NOLOAD yields a handle only when the library is already resident; null here is an ordinary
// answer, so no reason is recorded.
void* IfLoaded(const char* file) { return ::dlopen(file, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD); }

void* Symbol(void* handle, const char* symbol, const char* file, const char* what, std::string& why) {
  void* address = ::dlsym(handle, symbol);
  if (!address) why = std::string("cannot load ") + what + ": " + file + " has no " + symbol;
  return address;
}

}  // namespace engine::shared_library
