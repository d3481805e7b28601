#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "catalog/RemarkCarryOver.h"

// The file that keeps the remarks a medium lost when it was read again, beside its data file:
// the extension of the data file's name becomes ".LOS".
std::string LostRemarksPathOf(std::string_view dataPath);

// Appends one run's lost remarks to the file at path (created when missing): a line with the
// date and time of the run (when, "24.12.2026 21:30:00"), then per remark its path and its
// text, every line of the text indented by a tab, and an empty line; CR LF line breaks.
// The file is forced to the medium. False when it cannot be opened, written or forced.
bool AppendLostRemarks(std::string_view path, std::string_view when,
                       const std::vector<TLostRemark>& lost);

// The local date and time now as AppendLostRemarks writes it.
std::string LostRemarksTimestamp();
