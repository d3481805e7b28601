/*
 * Shows the progress of a running copy and takes the user's wish to cancel it. The copy reports
 * each file through SetFiles and its bytes through AddProgress, while the cancel goes the other
 * way through CancelRequested in the shared state.
 */
#include "setup/TPercentDlg.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

#include "setup/DialogUnits.h"
#include "setup/SetupState.h"
#include "setup/TPercentBar.h"

namespace {

template <typename Control>
Control* Place(Control* control, const DialogUnits& units, int x, int y, int w, int h) {
    control->setGeometry(units.Rect(x, y, w, h));
    return control;
}

} // namespace

// The dialog deletes itself on closing, so it must be created with new.
TPercentDlg::TPercentDlg(QWidget* parent, SetupState& state, std::int64_t total)
    : TDlg3D(parent, state.IsWin95), m_state(state), m_total(total) {
    setObjectName(QStringLiteral("Percent_Dlg"));
    setWindowTitle(QStringLiteral("Installation: Kopieren der Dateien ..."));
    setAttribute(Qt::WA_DeleteOnClose);
    const DialogUnits units(font());
    setFixedSize(units.X(191), units.Y(114));
    // A window is moved in screen coordinates, hence the conversion of the offset from the
    // parent's.
    if (parent) move(parent->mapToGlobal(QPoint(units.X(28), units.Y(27))));

    Place(new QGroupBox(QStringLiteral("aktuelle Datei:"), this), units, 6, 6, 178, 39);
    Place(new QLabel(QStringLiteral("Von:"), this), units, 11, 20, 19, 8);
    m_source = Place(new QLabel(this), units, 31, 20, 152, 8);
    m_source->setObjectName(QStringLiteral("Static600"));
    Place(new QLabel(QStringLiteral("Nach:"), this), units, 10, 33, 20, 8);
    m_destination = Place(new QLabel(this), units, 31, 33, 152, 8);
    m_destination->setObjectName(QStringLiteral("Static601"));
    Place(new QGroupBox(QStringLiteral("bereits installiert:"), this), units, 6, 48, 178, 39);
    m_bar = Place(new TPercentBar(this), units, 9, 62, 173, 20);
    auto* cancel = Place(new QPushButton(QStringLiteral("Abbruch"), this), units, 66, 92, 59, 17);
    cancel->setObjectName(QStringLiteral("ButtonCancel"));
    connect(cancel, &QPushButton::clicked, this, &TPercentDlg::reject);
    // Group boxes are drawn behind the controls they frame.
    for (QGroupBox* box : findChildren<QGroupBox*>())
        box->lower();

    SetupWindow();
    m_bar->ResetBar();
    // A cancel left over from an earlier copy must not stop this one.
    m_state.CancelRequested = false;
}

void TPercentDlg::SetFiles(std::string_view source, std::string_view destination) {
    // A string_view need not end in a zero byte, so the length is passed along.
    m_source->setText(QString::fromUtf8(source.data(), static_cast<qsizetype>(source.size())));
    m_destination->setText(
        QString::fromUtf8(destination.data(), static_cast<qsizetype>(destination.size())));
}

void TPercentDlg::AddProgress(std::int64_t n) {
    // n is an increment, not a running total. With a total of 3,000,000, calls with 500,000 and
    // 250,000 give 25 %. Bytes beyond the total stay at 100 %.
    m_done += n;
    // In 64 bits, so that large installations do not overflow.
    const std::int64_t percent = m_total > 0 ? m_done * 100 / m_total : 100;
    m_bar->SetPercent(static_cast<int>(std::clamp<std::int64_t>(percent, 0, 100)));
}

void TPercentDlg::reject() {
    // The flag lives in SetupState and can therefore still be read after the dialog is gone.
    m_state.CancelRequested = true;
    QDialog::reject(); // closes and, as WA_DeleteOnClose says, deletes the dialog
}
