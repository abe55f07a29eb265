#pragma once

#include <dlfcn.h>

#include <initializer_list>

// Opening a shared library when it is first needed, instead of at program start.
namespace sharedlibrary {

// The first of the names that opens; nullptr when none does. It stays loaded for the run.
inline void* openFirst(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL))
            return handle;
    }
    return nullptr;
}

template <typename Function> bool resolve(void* handle, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(handle, name));
    return function != nullptr;
}

} // namespace sharedlibrary
