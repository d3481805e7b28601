#include "platform/vcl/TDragBands.h"

#include <QPainter>

#include <algorithm>

namespace vcl {

TDragBands::TDragBands(QWidget* control) : TControlOverlay(control) {
    show();
}

void TDragBands::Toggle(bool vertical, int position) {
    const TBand band{vertical, position};
    const auto drawn = std::find(m_bands.begin(), m_bands.end(), band);
    if (drawn != m_bands.end())
        m_bands.erase(drawn);
    else
        m_bands.push_back(band);
    Raise();
    update(BandRect(band));
}

QRect TDragBands::BandRect(const TBand& band) const {
    // The band is centred on the pointer's coordinate.
    const int start = band.Position - kThickness / 2;
    return band.Vertical ? QRect(start, 0, kThickness, height())
                         : QRect(0, start, width(), kThickness);
}

void TDragBands::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // White in difference mode inverts the pixels beneath; two bands that cross invert their
    // common square twice, as inverting ink would.
    painter.setCompositionMode(QPainter::CompositionMode_Difference);
    for (const TBand& band : m_bands)
        painter.fillRect(BandRect(band), Qt::white);
}

} // namespace vcl
