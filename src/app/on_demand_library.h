#pragma once

#include <dlfcn.h>

#include <mutex>

// A shared library that the program calls through functions of its own
// (defined with POMU_FORWARD under the library's names and signatures) and
// loads at the first call, so that a start that never calls it does not
// load it. The executable is linked --as-needed and so does not name it.
class OnDemandLibrary {
 public:
  explicit constexpr OnDemandLibrary(const char* soname) : soname_(soname) {}

  // The library's function of this name, or null when the library could not
  // be loaded.
  template <class Function>
  Function* function(const char* name) {
    std::call_once(loaded_, [this] { handle_ = ::dlopen(soname_, RTLD_NOW | RTLD_LOCAL); });
    return handle_ ? reinterpret_cast<Function*>(::dlsym(handle_, name)) : nullptr;
  }

 private:
  const char* soname_;
  std::once_flag loaded_;
  void* handle_ = nullptr;
};

// The body of a function that forwards a call to the library's function of
// the same name; without the library, it returns fallback.
#define POMU_FORWARD(library, name, fallback, ...)                       \
  static auto* const real = (library).function<decltype(::name)>(#name); \
  if (!real) return fallback;                                            \
  return real(__VA_ARGS__)
