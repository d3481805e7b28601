/*
 * Shows the built-in help text in a window scrolled by whole lines and characters. The constructor
 * measures the fonts, splits the text into m_lines and sets the scroll ranges, which resizeEvent
 * renews whenever the viewport changes. Scroll bar values are therefore line and column numbers,
 * and paintEvent turns them into pixels with m_lineHeight and m_charWidth.
 */
#include "setup/THelpWindow.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>

#include "setup/SetupResources.h"

namespace {

QFont HelpFont(int weight) {
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(12);
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

} // namespace

THelpWindow::THelpWindow(QWidget* parent, const QString& title)
    : QAbstractScrollArea(parent), m_normal(HelpFont(QFont::Normal)),
      m_bold(HelpFont(QFont::Bold)) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    // The window frees itself on closing, so it must be created with new and not kept in a plain
    // pointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    if (const QScreen* screen = parent ? parent->screen() : nullptr) {
        const int cx = screen->geometry().width(), cy = screen->geometry().height();
        // On a 1200 by 900 screen this gives position 240, 190 and size 822 by 600.
        setGeometry(cx / 6 + 40, cy / 6 + 40, 2 * cx / 3 + 22, 2 * cy / 3);
    }

    // The bold font sets the row height and column width for both weights, so headings and normal
    // lines share one grid.
    const QFontMetrics metrics(m_bold);
    m_charWidth = metrics.averageCharWidth();
    m_lineHeight = metrics.height() + metrics.leading();

    // Lines end at a line feed; a text ending in one gets no empty line behind it.
    for (std::string_view rest = kSetupHelpText; !rest.empty();) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        const std::string_view line = rest.substr(0, end);
        // A last line without a line feed has end equal to the size; the minimum keeps the removal
        // within the text.
        rest.remove_prefix(std::min(end + 1, rest.size()));
        // Counted in QString characters rather than UTF-8 bytes, and including the "~" of a
        // heading.
        m_longest = std::max(
            m_longest,
            static_cast<std::size_t>(
                QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())).size()));
        m_lines.push_back(line.empty() ? std::nullopt : std::optional<std::string>(line));
    }
    // Has to follow the measuring and splitting, since it divides by the line height and uses the
    // line count.
    UpdateScrollRange();
}

void THelpWindow::UpdateScrollRange() {
    const int rows = std::max(1, viewport()->height() / m_lineHeight);
    const int columns = std::max(1, viewport()->width() / std::max(1, m_charWidth));
    // With 100 lines and 30 visible rows the range is 0 to 70, so the last line stops at the
    // bottom edge. A text that fits gets the range 0 to 0.
    verticalScrollBar()->setRange(0, std::max(0, static_cast<int>(m_lines.size()) - rows));
    verticalScrollBar()->setPageStep(rows);
    horizontalScrollBar()->setRange(0, std::max(0, static_cast<int>(m_longest) - columns));
    horizontalScrollBar()->setPageStep(columns);
}

void THelpWindow::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollRange();
}

void THelpWindow::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QRect area = event->rect();
    const int first = area.top() / m_lineHeight;
    // Rounded up plus one, as an exclusive bound that covers a partly exposed row: with height 15
    // and bottom 29 it is 3, so rows 0 to 2 are drawn.
    const int last = (area.bottom() + m_lineHeight - 1) / m_lineHeight + 1;
    // The left margin is 6 pixels; scrolled by 3 columns of width 7, the text starts at -15 and is
    // clipped.
    const int x = 6 - horizontalScrollBar()->value() * m_charWidth;
    painter.setPen(Qt::black);
    for (int row = first; row < last; ++row) {
        const std::size_t index = static_cast<std::size_t>(row + verticalScrollBar()->value());
        // An empty line draws nothing but keeps its index, so its row stays blank.
        if (index >= m_lines.size() || !m_lines[index]) continue;
        std::string_view text = *m_lines[index];
        const bool heading = text.starts_with('~');
        if (heading) text.remove_prefix(1);
        painter.setFont(heading ? m_bold : m_normal);
        // drawText expects the baseline, so the ascent is added to the top of the row.
        painter.drawText(QPoint(x, row * m_lineHeight + QFontMetrics(painter.font()).ascent()),
                         QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    }
}

void THelpWindow::keyPressEvent(QKeyEvent* event) {
    struct Step {
        int key;
        QScrollBar* bar;
        QAbstractSlider::SliderAction action;
    };
    const Step steps[] = {
        {Qt::Key_PageUp, verticalScrollBar(), QAbstractSlider::SliderPageStepSub},
        {Qt::Key_PageDown, verticalScrollBar(), QAbstractSlider::SliderPageStepAdd},
        {Qt::Key_Up, verticalScrollBar(), QAbstractSlider::SliderSingleStepSub},
        {Qt::Key_Down, verticalScrollBar(), QAbstractSlider::SliderSingleStepAdd},
        {Qt::Key_Left, horizontalScrollBar(), QAbstractSlider::SliderSingleStepSub},
        {Qt::Key_Right, horizontalScrollBar(), QAbstractSlider::SliderSingleStepAdd},
    };
    for (const Step& step : steps) {
        if (event->key() == step.key) {
            // The action moves the bar within its range, and the scroll area then repaints through
            // paintEvent.
            step.bar->triggerAction(step.action);
            return;
        }
    }
    QAbstractScrollArea::keyPressEvent(event);
}
