#pragma once

#include <QDialog>

// The common dialog of the setup program: a modal frame without system menu, the template
// font, and the look of its Windows version: under 3.95 and later every control gets the
// variable system font, before that the dialog, its buttons, static texts and the message
// boxes it owns are light gray with black text (edit fields and lists keep their colours).
class TDlg3D : public QDialog {
public:
    TDlg3D(QWidget* parent, bool isWin95);

    // The variable-pitch system font of Windows 95.
    static QFont AnsiVarFont();

protected:
    // The window set-up step; derived dialogs call it first, once their controls exist.
    void SetupWindow();

private:
    bool m_isWin95;
};
