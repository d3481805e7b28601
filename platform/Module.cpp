/*
 * Finds modules by DOS path, opens them with the host's dynamic loader and looks up entry points
 * by ordinal. LoadLibrary has to turn the name into a host path first. Its result is the dlopen
 * handle itself, which GetProcAddress and FreeLibrary hand to dlsym and dlclose.
 */
#include "platform/Module.h"

#include <dlfcn.h>
#include <optional>
#include <string>

#include "platform/DosError.h"
#include "platform/DosFile.h"
#include "platform/DosPath.h"

namespace platform {

namespace {

bool IsBareName(std::string_view name) {
    return name.find_first_of(":\\") == std::string_view::npos;
}

std::optional<std::string> HostFileOf(std::string_view dosPath) {
    if (!FileExists(dosPath)) return std::nullopt;
    return HostPathOf(dosPath);
}

std::optional<std::string> FindModule(std::string_view name) {
    if (!IsBareName(name)) return HostFileOf(name);
    for (const std::string& dir : {ProgramDirectory(), GetSystemDirectory() + "\\"}) {
        if (std::optional<std::string> host = HostFileOf(dir + std::string(name))) return host;
    }
    return std::nullopt;
}

} // namespace

HMODULE LoadLibrary(std::string_view name) {
    const std::optional<std::string> host = FindModule(name);
    if (!host) {
        SetLastDosError(kDosFileNotFound);
        return nullptr;
    }
    // RTLD_NOW makes an unresolved function fail here and not at a later call; RTLD_LOCAL keeps
    // the module's symbols from serving modules loaded later.
    HMODULE module = ::dlopen(host->c_str(), RTLD_NOW | RTLD_LOCAL);
    SetLastDosError(module ? kDosOk : kDosInvalidFunction);
    return module;
}

void* GetProcAddress(HMODULE module, int ordinal) {
    // Ordinal 0 marks the end of the table, so it can never be asked for.
    if (!module || ordinal <= 0) return nullptr;
    const auto* exports = static_cast<const ModuleExport*>(::dlsym(module, kModuleExportsSymbol));
    for (; exports && exports->Ordinal != 0; ++exports) {
        if (exports->Ordinal == ordinal) return exports->Procedure;
    }
    return nullptr;
}

void FreeLibrary(HMODULE module) {
    if (module) ::dlclose(module);
}

} // namespace platform
