/*
 * Draws a percentage bar from m_percent alone. The setters change that value and request a
 * repaint, and paintEvent then draws in layers from back to front: outline and area, bevel, red
 * bar, text.
 */
#include "setup/TPercentBar.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

const QColor kLightGray(192, 192, 192);
const QColor kEdgeDark(129, 129, 129);

// A GDI line from one point to another, the end point left out.
void Line(QPainter& painter, int x1, int y1, int x2, int y2) {
    // QPainter draws the end point too, so the end is pulled back by one pixel towards the start:
    // from y 4 to y 20 the line covers 4 to 19.
    if (x1 == x2)
        painter.drawLine(x1, y1, x2, y2 > y1 ? y2 - 1 : y2 + 1);
    else
        painter.drawLine(x1, y1, x2 > x1 ? x2 - 1 : x2 + 1, y2);
}

} // namespace

TPercentBar::TPercentBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PercentBar"));
    // Qt no longer clears the background, so paintEvent has to cover every pixel, which its first
    // fillRect does.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPercentBar::SetPercent(int percent) {
    percent = std::clamp(percent, 0, 100);
    // Many small progress steps round to the same percentage and cause no repaint.
    if (percent == m_percent) return;
    m_percent = percent;
    update();
}

void TPercentBar::ResetBar() {
    m_percent = 0;
    update(rect().adjusted(6, 6, -6, -6));
}

void TPercentBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int w = width(), h = height();
    // The outline in black around a light gray area (a GDI rectangle with the default pen).
    painter.fillRect(0, 0, w, h, Qt::black);
    painter.fillRect(1, 1, w - 2, h - 2, kLightGray);
    // The dark upper and left edge, then the light lower and right edge.
    painter.setPen(QPen(kEdgeDark, 1));
    Line(painter, 4, 4, 4, h - 4);
    Line(painter, 4, 4, w - 4, 4);
    Line(painter, 5, 4, 5, h - 5);
    Line(painter, 5, 5, w - 5, 5);
    painter.setPen(QPen(Qt::white, 1));
    Line(painter, 5, h - 5, w - 4, h - 5);
    Line(painter, w - 5, 5, w - 5, h - 5);
    Line(painter, 6, h - 6, w - 5, h - 6);
    Line(painter, w - 6, 6, w - 6, h - 6);
    DrawBar(painter);
}

void TPercentBar::DrawBar(QPainter& painter) {
    const int w = width(), h = height();
    const auto centred = [w, h](QSize extent) {
        return QRect(w / 2 - extent.width() / 2, h / 2 - extent.height() / 2, extent.width(),
                     extent.height());
    };
    painter.fillRect(centred(m_textExtent), kLightGray);

    // With w = 212 there are 200 inner pixels. 50 % gives 100 + 7 = 107, so the bar is 107 - 6 =
    // 101 wide and covers pixels 6 to 106.
    const int right = static_cast<int>(std::lround(m_percent / 100.0 * (w - 12))) + 7;
    painter.fillRect(QRect(6, 6, right - 6, h - 11), kBarColour);

    const QString text = QStringLiteral("%1 %").arg(m_percent);
    const QFontMetrics metrics(font());
    m_textExtent = QSize(metrics.horizontalAdvance(text), metrics.height());
    painter.setPen(Qt::black);
    painter.drawText(centred(m_textExtent), Qt::AlignLeft | Qt::AlignTop, text);
}
