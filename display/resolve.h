// A call of a library loaded at run time (dlopen), looked up by its name into a pointer of its type.
#pragma once

#include <dlfcn.h>

#include <cstring>

namespace display {

// Sets `function` to `library`'s symbol `name`; false (and `function` untouched) if it has none.
template <typename Function>
bool Resolve(void* library, const char* name, Function& function) {
  void* symbol = dlsym(library, name);
  if (symbol == nullptr) return false;
  static_assert(sizeof function == sizeof symbol);
  std::memcpy(&function, &symbol, sizeof symbol);  // a data pointer into a function pointer
  return true;
}

}  // namespace display
