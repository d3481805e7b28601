/*
 * Builds a fixed-size warning dialog whose height follows its texts. The constructor stacks the
 * labels first, derives the frame from the end of the last text, the button from the frame and the
 * window from the button, and then centres the result on the primary screen. Each step uses the
 * geometry set before it, so the order matters.
 */
#include "mainwin/Dlg_rdrv.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <algorithm>
#include <utility>

namespace {

// The text starts 8 pixels right of the icon, which ends at 20 + 32 = 52, and ends at 300, inside
// the frame's right edge at 309.
constexpr int kTextLeft = 60;
constexpr int kTextWidth = 240;
constexpr int kTextSpacing = 8;

QLabel* NewText(QWidget* parent, const char* name, const char* text) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    // Without word wrap the height measured for kTextWidth would not cover the wrapped lines.
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

} // namespace

TDlgDriveRemovable::TDlgDriveRemovable(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("DlgDriveRemovable"));
    setWindowTitle(QStringLiteral("V&T Volutrak: Startlaufwerk"));
    QFont dialogFont(QStringLiteral("MS Sans Serif"), 8);
    dialogFont.setBold(true);
    // Set before the labels are measured, because they inherit this font and their heights depend
    // on it.
    setFont(dialogFont);

    auto* bevel = new QFrame(this);
    bevel->setObjectName(QStringLiteral("Bevel1"));
    bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);

    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    image->setGeometry(20, 20, 32, 32);
    image->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));

    // The texts one under the other, each as high as its wrapped lines need: the fonts that
    // stand in for the designed one may need more room than the designed 317 by 216.
    int top = 18;
    for (const auto& [name, text] :
         {std::pair{"Label1", "Das Programm wurde von einem Laufwerk mit wechselbaren Datenträger "
                              "(CD-Rom, Diskette) gestartet. "},
          std::pair{"Label2",
                    "Dieser Datenträger darf während des Programmlaufs nicht gewechselt werden."},
          std::pair{"Label3", "Installieren Sie das Programm auf Ihre Festplatte, um die volle "
                              "Funktionalität des Programmes - Erfassen mehrerer Datenträger "
                              "(CDs) - testen/nutzen zu können!"}}) {
        QLabel* label = NewText(this, name, text);
        const int height = label->heightForWidth(kTextWidth);
        label->setGeometry(kTextLeft, top, kTextWidth, height);
        top += height + kTextSpacing;
    }
    const int textBottom = top - kTextSpacing;
    // The frame begins at 8 and leaves 10 pixels below the text. Label heights of 45, 30 and 60
    // give textBottom 169 and a frame height of 171; up to textBottom 160 the minimum of 162
    // holds.
    const int bevelHeight = std::max(162, textBottom + 10 - 8);
    bevel->setGeometry(8, 8, 301, bevelHeight);

    auto* ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setObjectName(QStringLiteral("ButtonOk"));
    ok->setGeometry(121, 8 + bevelHeight + 11, 76, 24);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // With the minimum frame the button starts at 181 and its bottom() is 204, so the height is
    // exactly 216. In the example above the button starts at 190 and the height becomes 225.
    setFixedSize(317, std::max(216, ok->geometry().bottom() + 12));

    // Needs the final size, so it follows setFixedSize; without a screen the position is left
    // alone.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}
