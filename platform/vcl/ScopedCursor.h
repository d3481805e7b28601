#pragma once

#include <QCursor>
#include <QGuiApplication>

namespace vcl {

// The screen cursor for the lifetime of the object (the hourglass of a long operation, the
// arrow while a message is shown); the previous cursor comes back afterwards, also when
// such scopes nest.
class ScopedCursor {
public:
    explicit ScopedCursor(Qt::CursorShape shape) { QGuiApplication::setOverrideCursor(shape); }
    ~ScopedCursor() { QGuiApplication::restoreOverrideCursor(); }
    ScopedCursor(const ScopedCursor&) = delete;
    ScopedCursor& operator=(const ScopedCursor&) = delete;
};

} // namespace vcl
