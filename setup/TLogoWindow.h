#pragma once

#include <QPixmap>
#include <QWidget>

#include <functional>

struct SetupState;

// The setup program's main window: covers the screen with ten bands of blue from 255 down
// and the product logo at (30, 6); once shown it runs the install dialog, closes and, when the
// dialog asks for it, starts the installed program.
class TLogoWindow : public QWidget {
public:
    explicit TLogoWindow(SetupState& state);

    // RunInstall (wm_RunInstall): the install dialog run modally, this window closed, the
    // program started for result 1.
    void RunInstall();

    // The logo "BM_LOGO", 390 × 50 pixels.
    static QPixmap Logo();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    SetupState& m_state;
    QPixmap m_logo;
    bool m_posted = false;
};

// The command line of the installed program: resolved entry 500 and resolved entry 501.
std::vector<std::string> ProgramCommandLine(const SetupState& state);
