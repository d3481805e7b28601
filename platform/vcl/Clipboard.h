#pragma once

#include <string_view>

namespace vcl {

// The desktop's clipboard. Text goes there as UTF-8, so that other programs paste exactly
// these characters; it replaces what the clipboard held.
void SetClipboardText(std::string_view text);
// Whether the clipboard holds text.
bool ClipboardHasText();

} // namespace vcl
