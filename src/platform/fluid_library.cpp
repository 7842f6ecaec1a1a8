#include "platform/fluid_library.h"

#include <dlfcn.h>

namespace kotoriba {
namespace {

FluidLibrary* Load() {
    // Kept for the rest of the program: synthesizers may be made again later.
    void* handle = dlopen(KOTORIBA_FLUIDSYNTH_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return nullptr;
    static FluidLibrary library;
#define KOTORIBA_FLUID_RESOLVE(name)                                               \
    library.name = reinterpret_cast<decltype(library.name)>(dlsym(handle, #name)); \
    if (library.name == nullptr) return nullptr;
    KOTORIBA_FLUID_FUNCTIONS(KOTORIBA_FLUID_RESOLVE)
#undef KOTORIBA_FLUID_RESOLVE
    return &library;
}

}  // namespace

const FluidLibrary* LoadFluidLibrary() {
    static const FluidLibrary* const library = Load();
    return library;
}

}  // namespace kotoriba
