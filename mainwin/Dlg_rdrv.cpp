#include "mainwin/Dlg_rdrv.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace {

QLabel* NewText(QWidget* parent, const char* name, const QRect& geometry, const char* text) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(geometry);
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
    setFont(dialogFont);
    setFixedSize(317, 216);

    auto* bevel = new QFrame(this);
    bevel->setObjectName(QStringLiteral("Bevel1"));
    bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    bevel->setGeometry(8, 8, 301, 162);

    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    image->setGeometry(20, 20, 32, 32);
    image->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));

    NewText(this, "Label1", {68, 18, 232, 44},
            "Das Programm wurde von einem Laufwerk mit wechselbaren Datenträger (CD-Rom, "
            "Diskette) gestartet. ");
    NewText(this, "Label2", {68, 66, 232, 32},
            "Dieser Datenträger darf während des Programmlaufs nicht gewechselt werden.");
    NewText(this, "Label3", {68, 102, 232, 62},
            "Installieren Sie das Programm auf Ihre Festplatte, um die volle Funktionalität des "
            "Programmes - Erfassen mehrerer Datenträger (CDs) - testen/nutzen zu können!");

    auto* ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setObjectName(QStringLiteral("ButtonOk"));
    ok->setGeometry(121, 181, 76, 24);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}
