#include "mainwin/ProgramIcon.h"

#include <QConicalGradient>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace {

// 16, 32 and 48 pixels, and their doubles for screens scaled by 2: the icon picks the picture
// of the device size it is asked for.
constexpr int kSizes[] = {16, 32, 48, 64, 96};

} // namespace

QImage ProgramIconPicture(int pixels) {
    QImage picture(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal unit = pixels / 16.0; // drawn on a grid of 16 by 16 units
    const QPointF centre(pixels / 2.0, pixels / 2.0);
    const qreal outer = 7.5 * unit;
    const qreal label = 3.2 * unit;
    const qreal hole = 1.5 * unit;

    // The data side catches the light in coloured sectors.
    QConicalGradient shine(centre, 45);
    shine.setColorAt(0.00, QColor(210, 214, 222));
    shine.setColorAt(0.12, QColor(250, 250, 255));
    shine.setColorAt(0.22, QColor(150, 200, 240));
    shine.setColorAt(0.35, QColor(200, 204, 214));
    shine.setColorAt(0.50, QColor(236, 238, 244));
    shine.setColorAt(0.62, QColor(250, 246, 190));
    shine.setColorAt(0.72, QColor(214, 200, 236));
    shine.setColorAt(0.85, QColor(190, 194, 204));
    shine.setColorAt(1.00, QColor(210, 214, 222));
    painter.setPen(QPen(QColor(70, 76, 90), std::max(1.0, 0.55 * unit)));
    painter.setBrush(shine);
    painter.drawEllipse(centre, outer, outer);

    // The clear inner ring, and the hole through it all.
    painter.setPen(QPen(QColor(120, 126, 140), std::max(1.0, 0.35 * unit)));
    painter.setBrush(QColor(232, 236, 242));
    painter.drawEllipse(centre, label, label);
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawEllipse(centre, hole, hole);
    painter.end();
    return picture;
}

QIcon ProgramIcon() {
    QIcon icon;
    for (int pixels : kSizes)
        icon.addPixmap(QPixmap::fromImage(ProgramIconPicture(pixels)));
    return icon;
}
