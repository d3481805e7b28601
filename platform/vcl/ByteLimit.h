#pragma once

#include <cstddef>

class QLineEdit;
class QPlainTextEdit;

namespace vcl {

// The MaxLength of an edit, counted in UTF-8 bytes: text typed or pasted beyond the limit is
// cut at the last whole character that fits, the cursor staying where the input ended. In the
// multi-line edit a line break counts as CR LF, the form in which its text is stored.
void LimitBytes(QLineEdit& edit, std::size_t maxBytes);
void LimitBytes(QPlainTextEdit& edit, std::size_t maxBytes);

} // namespace vcl
