/*
 * Paints the full-screen background and drives the setup from it: the first show event queues
 * RunInstall, which runs the dialog, closes the window and starts the program for result 1. The
 * dialog and the command line share m_state, through which the chosen target directory arrives.
 */
#include "setup/TLogoWindow.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include "platform/Exec.h"
#include "setup/ResolvePath.h"
#include "setup/SetupState.h"
#include "setup/TInstallDlg.h"

TLogoWindow::TLogoWindow(SetupState& state) : m_state(state), m_logo(Logo()) {
    setObjectName(QStringLiteral("VT_Install"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) setGeometry(screen->geometry());
}

QPixmap TLogoWindow::Logo() {
    QPixmap logo(390, 50);
    logo.fill(QColor(0, 0, 128));
    QPainter painter(&logo);
    painter.setPen(QColor(255, 255, 0));
    painter.drawRect(0, 0, 389, 49);
    QFont font(QStringLiteral("Sans Serif"));
    font.setPixelSize(30);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // Without Qt::TextShowMnemonic the ampersand is drawn as it stands.
    painter.drawText(QRect(0, 0, 390, 50), Qt::AlignCenter, QStringLiteral("V&T Volutrak"));
    return logo;
}

void TLogoWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The install dialog comes up once the window is on the screen.
    if (!std::exchange(m_posted, true)) QTimer::singleShot(0, this, &TLogoWindow::RunInstall);
}

void TLogoWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int h = height();
    // A height below 10 would give a band of 0 and a loop that never ends.
    const int band = std::max(1, h / 10);
    for (int k = 0; k * band < h; ++k)
        painter.fillRect(0, k * band, width(), band, QColor(0, 0, std::max(0, 255 - 23 * k)));
    painter.drawPixmap(30, 6, m_logo);
}

// Needs the TargetDir that InstallClick stores, so it is called after the dialog.
std::vector<std::string> ProgramCommandLine(const SetupState& state) {
    return {ResolvePath(state.Config(kConfigProgram), state.TargetDir),
            ResolvePath(state.Config(kConfigProgramArgument), state.TargetDir)};
}

void TLogoWindow::RunInstall() {
    TInstallDlg dialog(this, m_state);
    const int result = dialog.exec();
    close();
    // Cancelling and "Nein" both end here without a start.
    if (result != 1) return;
    const std::vector<std::string> command = ProgramCommandLine(m_state);
    platform::WinExec(command[0], {command[1]});
}
