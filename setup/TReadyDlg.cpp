/*
 * Ends an installation towards the user, with a notice after a cancel or else with the question
 * whether to start the program. FinishInstall makes that choice, runs either one modally and hands
 * back a TReadyDlg result, which InstallClick turns into its own.
 */
#include "setup/TReadyDlg.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include "platform/vcl/MessageBox.h"
#include "setup/DialogUnits.h"
#include "setup/SetupState.h"

TReadyDlg::TReadyDlg(QWidget* parent, const SetupState& state) : TDlg3D(parent, state.IsWin95) {
    setObjectName(QStringLiteral("Ready_Dlg"));
    setWindowTitle(QStringLiteral("Installation"));
    const DialogUnits units(font());
    setFixedSize(units.X(196), units.Y(126));

    auto* frame = new QFrame(this);
    frame->setGeometry(units.Rect(8, 9, 180, 82));
    frame->setFrameShape(QFrame::Box);
    frame->setStyleSheet(QStringLiteral("color: black"));
    auto* icon = new QLabel(this);
    icon->setGeometry(units.Rect(30, 18, 18, 20));
    icon->setPixmap(style()->standardIcon(QStyle::SP_DriveFDIcon).pixmap(units.X(18), units.Y(20)));
    auto* finished = new QLabel(QStringLiteral("Die Installation ist beendet !"), this);
    finished->setGeometry(units.Rect(57, 25, 111, 8));
    finished->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    auto* question =
        new QLabel(QStringLiteral("Soll das Programm V&T Volutrak jetzt gestartet werden?"), this);
    question->setObjectName(QStringLiteral("Static100"));
    question->setGeometry(units.Rect(32, 57, 135, 26));
    question->setWordWrap(true);
    // Plain text keeps Qt from reading the question as markup, and a QLabel without a buddy shows
    // the ampersand itself.
    question->setTextFormat(Qt::PlainText);
    auto* yes = new QPushButton(QStringLiteral("&Ja"), this);
    yes->setObjectName(QStringLiteral("ButtonYes"));
    yes->setGeometry(units.Rect(28, 100, 60, 16));
    yes->setDefault(true);
    auto* no = new QPushButton(QStringLiteral("&Nein"), this);
    no->setObjectName(QStringLiteral("ButtonNo"));
    no->setGeometry(units.Rect(108, 100, 60, 16));
    // An auto-default button would take over the default role from "Ja" as soon as it got the
    // focus.
    no->setAutoDefault(false);
    connect(yes, &QPushButton::clicked, this, [this] { done(kYes); });
    connect(no, &QPushButton::clicked, this, [this] { done(kNo); });
    SetupWindow();
    // Uses the screen the parent is on, or the primary one without a parent. On an area 1024 wide
    // a dialog of 392 starts at (1024 - 392) / 2 = 316 from its left edge.
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
}

int FinishInstall(QWidget* installDialog, const SetupState& state, bool cancelled) {
    if (cancelled) {
        platform::MessageBox(
            installDialog,
            state.Message(kMsgInstallationCancelled1) + state.Message(kMsgInstallationCancelled2),
            state.Message(kMsgInformation), platform::MB_OK | platform::MB_ICONINFORMATION);
        // The notice has no choice to report, so the message box's own answer is dropped.
        return TReadyDlg::kCancelNotice;
    }
    TReadyDlg ready(installDialog, state);
    const int result = ready.exec();
    // Esc makes exec() return QDialog::Rejected, which is 0 and not one of the Result values, so
    // it is mapped to kCancel. 6 and 7 pass through unchanged.
    return result == QDialog::Rejected ? TReadyDlg::kCancel : result;
}
