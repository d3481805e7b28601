/*
 * Shows or hides a painted frame as focus events reach the watched control.
 */
#include "platform/vcl/TFocusFrame.h"

#include <QFocusEvent>
#include <QPainter>

namespace vcl {

TFocusFrame::TFocusFrame(QWidget* control) : TControlOverlay(control) {
    // A control already focused sends no FocusIn now, so the starting state is read directly.
    setVisible(control->hasFocus());
}

bool TFocusFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Control()) {
        if (event->type() == QEvent::FocusIn) {
            Raise();
            show();
        } else if (event->type() == QEvent::FocusOut) {
            setVisible(static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason);
        }
    }
    // The base filter must still see the event, as it handles Resize.
    return TControlOverlay::eventFilter(watched, event);
}

void TFocusFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QPen pen(Control()->palette().color(QPalette::Active, QPalette::Highlight), kWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on its line, so an inset of half its width, 1 pixel, keeps the frame
    // inside the widget.
    const qreal inset = kWidth / 2.0;
    painter.drawRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
}

} // namespace vcl
