/*
 * Turns a string into one key click per UTF-16 unit, so a character beyond U+FFFF arrives as two
 * separate surrogate events.
 */
#include "tests/support_gui/TypeText.h"

#include <QTest>
#include <QWidget>

namespace testsupport {

void typeText(QWidget* widget, const QString& text) {
    for (const QChar ch : text) {
        if (ch.unicode() < 0x80)
            QTest::keyClick(widget, static_cast<char>(ch.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

} // namespace testsupport
