#include "setup/TDlg3D.h"

#include "setup/DialogUnits.h"

TDlg3D::TDlg3D(QWidget* parent, bool isWin95)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_isWin95(isWin95) {
    setFont(DialogTemplateFont());
}

QFont TDlg3D::AnsiVarFont() {
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(9);
    return font;
}

void TDlg3D::SetupWindow() {
    if (m_isWin95) {
        for (QObject* child : children()) {
            if (auto* control = qobject_cast<QWidget*>(child)) control->setFont(AnsiVarFont());
        }
        return;
    }
    // The roles of the dialog, buttons, static texts and owned message boxes; edit fields and
    // lists draw with Base and Text, which stay as they are.
    QPalette gray = palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        gray.setColor(group, QPalette::Window, QColor(192, 192, 192));
        gray.setColor(group, QPalette::Button, QColor(192, 192, 192));
        gray.setColor(group, QPalette::WindowText, Qt::black);
        gray.setColor(group, QPalette::ButtonText, Qt::black);
    }
    setPalette(gray);
}
