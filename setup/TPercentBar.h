#pragma once

#include <QColor>
#include <QSize>
#include <QWidget>

class QPainter;

// The percentage bar of the progress dialog (control 100): a light gray area with a sunken
// edge, filled in red from the left as far as the percentage, the percentage centred on it.
class TPercentBar : public QWidget {
public:
    explicit TPercentBar(QWidget* parent);

    // The percentage held to 0..100; drawn again only when it changed.
    void SetPercent(int percent);
    // Back to 0 %, the area inside the edge redrawn empty.
    void ResetBar();
    int Percent() const { return m_percent; }

    static constexpr QColor kBarColour{255, 0, 0};

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void DrawBar(QPainter& painter);

    int m_percent = 0;
    QSize m_textExtent; // of the text drawn last
};
