/*
 * Keeps a child widget laid over its control by filtering the control's events.
 */
#include "platform/vcl/TControlOverlay.h"

#include <QEvent>

namespace vcl {

TControlOverlay::TControlOverlay(QWidget* control) : QWidget(control) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(control->rect());
    control->installEventFilter(this);
}

bool TControlOverlay::eventFilter(QObject* watched, QEvent* event) {
    // The resize event arrives after the geometry has changed, so rect() already gives the new
    // size.
    if (watched == Control() && event->type() == QEvent::Resize) setGeometry(Control()->rect());
    return QWidget::eventFilter(watched, event);
}

void TControlOverlay::Raise() {
    setGeometry(Control()->rect());
    raise();
}

} // namespace vcl
