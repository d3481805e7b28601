#pragma once

#include <QColor>
#include <QWidget>

#include <cstdint>

namespace vcl {

// A horizontal progress bar: the part MinValue .. Progress of the range is filled with
// ForeColor, the rest with BackColor, and the percentage ("42%") is drawn centred in black
// when ShowText is on. No border.
class TGauge : public QWidget {
    Q_OBJECT

public:
    explicit TGauge(QWidget* parent = nullptr);

    std::int32_t MinValue() const { return m_min; }
    std::int32_t MaxValue() const { return m_max; }
    // Sets the range; max below min is taken as min. Progress is clamped into it.
    void SetRange(std::int32_t minValue, std::int32_t maxValue);
    std::int32_t Progress() const { return m_progress; }
    void SetProgress(std::int32_t progress);
    // The share of the range done, 0 .. 100 (rounded down); 0 for an empty range.
    int PercentDone() const;

    QColor ForeColor() const { return m_foreColor; }
    void SetForeColor(const QColor& color);
    QColor BackColor() const { return m_backColor; }
    void SetBackColor(const QColor& color);
    bool ShowText() const { return m_showText; }
    void SetShowText(bool show);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::int32_t m_min = 0;
    std::int32_t m_max = 100;
    std::int32_t m_progress = 0;
    QColor m_foreColor{Qt::black};
    QColor m_backColor{Qt::white};
    bool m_showText = true;
};

} // namespace vcl
