#include "platform/vcl/TListBox.h"

#include <QScrollBar>

#include <algorithm>

namespace vcl {

TListBox::TListBox(QWidget* parent) : QListWidget(parent) {
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void TListBox::SetHorizontalExtent(int pixels) {
    m_horizontalExtent = std::max(pixels, 0);
    updateGeometries();
}

// The view sets the range from its items' width and shows the bar by that range as soon as it
// lays out its children; the extent replaces the range, and the bar is shown or hidden by a
// fixed policy so that the view's layout cannot bring back its own choice. Showing the bar
// changes the client area's height only, so the range it was chosen for holds.
void TListBox::updateGeometries() {
    QListWidget::updateGeometries();
    const int width = viewport()->width();
    const int range = std::max(m_horizontalExtent - width, 0);
    const Qt::ScrollBarPolicy policy = range > 0 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (horizontalScrollBarPolicy() != policy) setHorizontalScrollBarPolicy(policy);
    QScrollBar* bar = horizontalScrollBar();
    bar->setRange(0, range);
    bar->setPageStep(width);
    bar->setSingleStep(std::max(fontMetrics().averageCharWidth(), 1));
}

} // namespace vcl
