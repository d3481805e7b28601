/*
 * Shows a modal Qt message box from Windows-style flags and turns the pressed button into an ID.
 * An answerer installed by ScopedMessageBoxAnswerer takes the box's place, through one function
 * object shared by the process.
 */
#include "platform/vcl/MessageBox.h"

#include <QMessageBox>
#include <QPushButton>

#include <utility>

namespace platform {

namespace {

std::function<int(const MessageBoxRequest&)>& Answerer() {
    static std::function<int(const MessageBoxRequest&)> answerer;
    return answerer;
}

// The icon field is compared as a whole because its values share bits: 0x30 contains both 0x10 and
// 0x20.
QMessageBox::Icon IconOf(unsigned flags) {
    switch (flags & 0xF0) {
    case MB_ICONSTOP:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

} // namespace

int MessageBox(QWidget* owner, const QString& text, const QString& caption, unsigned flags) {
    if (Answerer()) return Answerer()({owner, text, caption, flags});

    QMessageBox box(IconOf(flags), caption, text, QMessageBox::NoButton, owner);
    box.setAttribute(Qt::WA_WindowPropagation);
    // With flags 0x24 the low digit 4 selects Ja/Nein and 0x20 the question icon.
    if ((flags & 0x0F) == MB_YESNO) {
        QPushButton* yes = box.addButton(QStringLiteral("&Ja"), QMessageBox::YesRole);
        QPushButton* no = box.addButton(QStringLiteral("&Nein"), QMessageBox::NoRole);
        box.setDefaultButton(yes);
        box.setEscapeButton(no);
        box.exec();
        return box.clickedButton() == yes ? IDYES : IDNO;
    }
    box.setDefaultButton(box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole));
    box.exec();
    return IDOK;
}

ScopedMessageBoxAnswerer::ScopedMessageBoxAnswerer(
    std::function<int(const MessageBoxRequest&)> answerer)
    : m_previous(std::exchange(Answerer(), std::move(answerer))) {}

// Putting back the previous answerer is what lets scopes nest; they must end in reverse order.
ScopedMessageBoxAnswerer::~ScopedMessageBoxAnswerer() {
    Answerer() = std::move(m_previous);
}

} // namespace platform
