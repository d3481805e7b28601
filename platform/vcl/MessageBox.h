#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace platform {

// The platform's message box (MessageBox) for the setup program: flags and results as the
// Windows API numbers them, German buttons, "\n" as the line break.
enum : unsigned {
    MB_OK = 0x00,
    MB_YESNO = 0x04,
    MB_ICONSTOP = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONINFORMATION = 0x40,
};
enum : int { IDOK = 1, IDYES = 6, IDNO = 7 };

// Shows the box modally over owner (none: over no window) and returns the button pressed.
// Escape and the frame's close answer Nein in a Ja/Nein box. A box with an owner takes the
// owner's colours and font, as boxes owned by a dialog do.
int MessageBox(QWidget* owner, const QString& text, const QString& caption, unsigned flags);

// What an answerer is shown in place of the box.
struct MessageBoxRequest {
    QWidget* Owner = nullptr;
    QString Text;
    QString Caption;
    unsigned Flags = 0;
};

// Test seam: while the object lives, MessageBox shows nothing and returns what the answerer
// gives. Scopes nest.
class ScopedMessageBoxAnswerer {
public:
    explicit ScopedMessageBoxAnswerer(std::function<int(const MessageBoxRequest&)> answerer);
    ~ScopedMessageBoxAnswerer();
    ScopedMessageBoxAnswerer(const ScopedMessageBoxAnswerer&) = delete;
    ScopedMessageBoxAnswerer& operator=(const ScopedMessageBoxAnswerer&) = delete;

private:
    std::function<int(const MessageBoxRequest&)> m_previous;
};

} // namespace platform
