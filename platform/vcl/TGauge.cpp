/*
 * Paints a progress bar from a range and a position that the setters keep inside it, so that the
 * percentage and the filled width can be computed without further checks.
 */
#include "platform/vcl/TGauge.h"

#include <QPainter>

#include <algorithm>

namespace vcl {

TGauge::TGauge(QWidget* parent) : QWidget(parent) {}

void TGauge::SetRange(std::int32_t minValue, std::int32_t maxValue) {
    m_min = minValue;
    m_max = std::max(minValue, maxValue);
    // A narrower range can leave the old position outside.
    m_progress = std::clamp(m_progress, m_min, m_max);
    update();
}

void TGauge::SetProgress(std::int32_t progress) {
    progress = std::clamp(progress, m_min, m_max);
    if (progress == m_progress) return;
    m_progress = progress;
    update();
}

int TGauge::PercentDone() const {
    // The 64-bit type matters: the span of two 32-bit limits, and its product with 100, can exceed
    // 32 bits. For 0 to 300 at 100 this gives 10000 / 300 = 33.
    const std::int64_t range = std::int64_t{m_max} - m_min;
    if (range <= 0) return 0;
    return static_cast<int>((std::int64_t{m_progress} - m_min) * 100 / range);
}

void TGauge::SetForeColor(const QColor& color) {
    m_foreColor = color;
    update();
}

void TGauge::SetBackColor(const QColor& color) {
    m_backColor = color;
    update();
}

void TGauge::SetShowText(bool show) {
    m_showText = show;
    update();
}

void TGauge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect area = rect();
    painter.fillRect(area, m_backColor);
    const std::int64_t range = std::int64_t{m_max} - m_min;
    // An empty range would divide by zero; only the background is painted then.
    if (range > 0) {
        const auto filled =
            static_cast<int>((std::int64_t{m_progress} - m_min) * area.width() / range);
        painter.fillRect(QRect(area.left(), area.top(), filled, area.height()), m_foreColor);
    }
    if (m_showText) {
        painter.setPen(Qt::black);
        painter.drawText(area, Qt::AlignCenter, QString::number(PercentDone()) + QLatin1Char('%'));
    }
}

} // namespace vcl
