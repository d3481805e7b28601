/*
 * Paints small default icons in code with QPainter. Each picture starts from the transparent
 * square that Blank gives; the folder pictures share DrawFolderBack and differ in the front laid
 * over it.
 */
#include "platform/vcl/OutlinePictures.h"

#include <QPainter>
#include <QPainterPath>

namespace vcl {

namespace {

constexpr int kSize = 16;
const QColor kOutline(64, 64, 64);
const QColor kFolder(240, 200, 80);
const QColor kFolderDark(200, 150, 40);

QPixmap Blank() {
    QPixmap picture(kSize, kSize);
    // A new QPixmap has undefined contents, so it must be filled before painting.
    picture.fill(Qt::transparent);
    return picture;
}

void DrawFolderBack(QPainter& p) {
    QPainterPath back;
    back.moveTo(1, 3);
    back.lineTo(6, 3);
    back.lineTo(7, 5);
    back.lineTo(14, 5);
    back.lineTo(14, 13);
    back.lineTo(1, 13);
    back.closeSubpath();
    // The pen stays set on p, so callers change just the brush before drawing the front.
    p.setPen(kOutline);
    p.setBrush(kFolderDark);
    p.drawPath(back);
}

} // namespace

QPixmap MediumPicture() {
    QPixmap picture = Blank();
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient shine(QPointF(6, 6), 9);
    shine.setColorAt(0, QColor(250, 250, 255));
    shine.setColorAt(1, QColor(170, 180, 210));
    p.setPen(kOutline);
    p.setBrush(shine);
    p.drawEllipse(QRectF(1, 1, 14, 14));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(6, 6, 4, 4));
    return picture;
}

QPixmap ClosedFolderPicture() {
    QPixmap picture = Blank();
    QPainter p(&picture);
    DrawFolderBack(p);
    p.setBrush(kFolder);
    // With the one-pixel pen the outline runs from x 1 to 14 and y 6 to 13, meeting the edges of
    // the back.
    p.drawRect(1, 6, 13, 7);
    return picture;
}

QPixmap OpenFolderPicture() {
    QPixmap picture = Blank();
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    DrawFolderBack(p);
    QPainterPath front;
    // Half coordinates centre the pen on whole pixels, which keeps the horizontal edges sharp
    // under antialiasing.
    front.moveTo(3.5, 7.5);
    front.lineTo(15.5, 7.5);
    front.lineTo(13.5, 13.5);
    front.lineTo(1.5, 13.5);
    front.closeSubpath();
    p.setBrush(QColor(255, 230, 140));
    p.drawPath(front);
    return picture;
}

QPixmap LeafFolderPicture() {
    QPixmap picture = Blank();
    QPainter p(&picture);
    DrawFolderBack(p);
    p.setBrush(QColor(250, 240, 200));
    p.drawRect(1, 6, 13, 7);
    return picture;
}

} // namespace vcl
