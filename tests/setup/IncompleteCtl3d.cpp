// A 3D-control library that lacks ordinal 21: loadable, but not usable.

#include "platform/Module.h"

namespace {

int Nothing(void*) {
    return 1;
}

} // namespace

extern "C" __attribute__((visibility("default"))) const platform::ModuleExport VtModuleExports[] = {
    {6, reinterpret_cast<void*>(Nothing)},
    {12, reinterpret_cast<void*>(Nothing)},
    {13, reinterpret_cast<void*>(Nothing)},
    {16, reinterpret_cast<void*>(Nothing)},
    {0, nullptr},
};
