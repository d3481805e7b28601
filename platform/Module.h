#pragma once

#include <string_view>

namespace platform {

// Loadable modules in place of the platform's dynamic-link libraries. A module is a shared
// object that exports its entry points by ordinal through a table named kModuleExportsSymbol.

struct ModuleExport {
    int Ordinal;     // 0 ends the table
    void* Procedure; // the entry point, a plain function cast to void*
};
inline constexpr const char* kModuleExportsSymbol = "VtModuleExports";

using HMODULE = void*;

// Loads a module: a DOS path, or a bare file name that is looked for in the program directory,
// then in the system directory. Nullptr (LastDosError) when it is missing or not loadable.
HMODULE LoadLibrary(std::string_view name);
// The entry point with this ordinal; nullptr when the module exports none.
void* GetProcAddress(HMODULE module, int ordinal);
void FreeLibrary(HMODULE module);

} // namespace platform
