#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QRect>

// Dialog templates measure in dialog units: a quarter of the dialog font's average character
// width horizontally, an eighth of its height vertically.
class DialogUnits {
public:
    explicit DialogUnits(const QFont& font) {
        const QFontMetrics metrics(font);
        const QString sample =
            QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
        m_baseX = (metrics.horizontalAdvance(sample) / 26 + 1) / 2;
        m_baseY = metrics.height();
    }

    int X(int units) const { return units * m_baseX / 4; }
    int Y(int units) const { return units * m_baseY / 8; }
    QRect Rect(int x, int y, int width, int height) const {
        return {X(x), Y(y), X(width), Y(height)};
    }

private:
    int m_baseX = 6;
    int m_baseY = 13;
};

// The font of the setup program's dialog templates ("Helv" 8).
inline QFont DialogTemplateFont() {
    QFont font(QStringLiteral("Helvetica"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    return font;
}
