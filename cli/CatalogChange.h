#pragma once

#include <optional>

#include "catalog/MediumHeader.h"
#include "cli/Catalog.h"
#include "cli/CommandLine.h"
#include "cli/Console.h"
#include "platform/InstanceLock.h"

namespace cli {

// The catalog of a command that changes it, with the medium its first argument names: the
// catalog can be written, and the window program does not run on it (its lock is held for the
// command's run), unless --force where the command allows it (mayForce).
class TCatalogChange {
public:
    // Returns kExitOk or the status of the error reported.
    int Open(TConsole& console, const CommandLine& line, bool mayForce = true);

    // The header of the medium as its record holds it.
    TMediumHeader Header() const;

    int WriteHeader(TConsole& console, const TMediumHeader& header) const;

    TCatalog Catalog;
    const TMediumRecord* Medium = nullptr;

private:
    std::optional<platform::InstanceLock> m_lock;
};

} // namespace cli
