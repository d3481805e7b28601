#pragma once

#include <QString>

class QWidget;

namespace testsupport {

// Types text into a widget key by key. QTest::keyClicks aborts on characters beyond ASCII;
// those are sent as text events of their own.
void typeText(QWidget* widget, const QString& text);

} // namespace testsupport
