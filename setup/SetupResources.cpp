/*
 * Parses the built-in string table and throws a logic_error naming the bad line on failure, so
 * callers never receive a partly read table.
 */
#include "setup/SetupResources.h"

#include <stdexcept>
#include <string>
#include <string_view>

platform::StringTable LoadSetupStrings() {
    int badLine = 0;
    std::optional<platform::StringTable> table =
        platform::StringTable::Parse(kSetupStringsSource, &badLine);
    if (!table)
        throw std::logic_error("line " + std::to_string(badLine) +
                               " of the setup program's string table is malformed");
    return std::move(*table);
}
