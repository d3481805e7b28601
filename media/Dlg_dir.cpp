/*
 * Shows how an add run progresses and lets the user break it off. The object holds a reference to
 * the run, which must outlive the dialog, and a directory count that CountDirectory raises and
 * shows. The Abbruch button, Escape and the frame's close button all lead to ButtonCancelClick,
 * which asks first and on Yes sets the run's abort flag. The dialog does not stop the run itself:
 * it only sets that flag and hides its window.
 */
#include "media/Dlg_dir.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <cctype>
#include <utility>

#include "catalog/MediumScan.h"
#include "mainwin/dialogs/MessageDialog.h"
#include "media/MediumTexts.h"
#include "platform/vcl/ScopedCursor.h"
#include "platform/vcl/TGauge.h"

namespace {

// The length is passed along because a string_view need not end in a zero byte.
QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

TDlgListDirs::TDlgListDirs(QWidget* parent, TMediumScan& run)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_run(run) {
    setObjectName(QStringLiteral("DlgListDirs"));
    setWindowTitle(QStringLiteral("Verzeichnisse einlesen"));
    setModal(false);

    LabelDrivePrompt = new QLabel(QStringLiteral("Laufwerk des Datenträgers:"), this);
    LabelDrive = new QLabel(this);
    LabelNamePrompt = new QLabel(QStringLiteral("Bezeichnung:"), this);
    LabelName = new QLabel(this);
    LabelDirsPrompt = new QLabel(Text(texts::kDirsReadLabel), this);
    Bevel2 = new QFrame(this);
    // Matches the start value 1 of m_dirsRead; CountDirectory writes the label only from 2 on, so
    // both must change together.
    LabelDirs = new QLabel(QStringLiteral("1"), Bevel2);
    LabelProgress = new QLabel(Text(texts::kWriteLabel), this);
    Panel1 = new QFrame(this);
    Gauge1 = new vcl::TGauge(Panel1);
    ButtonCancel = new QPushButton(QStringLiteral("Abbruch"), this);
    const std::pair<QWidget*, const char*> names[] = {{LabelDrivePrompt, "LabelDrivePrompt"},
                                                      {LabelDrive, "LabelDrive"},
                                                      {LabelNamePrompt, "LabelNamePrompt"},
                                                      {LabelName, "LabelName"},
                                                      {LabelDirsPrompt, "LabelDirsPrompt"},
                                                      {LabelDirs, "LabelDirs"},
                                                      {Bevel2, "Bevel2"},
                                                      {LabelProgress, "LabelProgress"},
                                                      {Panel1, "Panel1"},
                                                      {Gauge1, "Gauge1"},
                                                      {ButtonCancel, "ButtonCancel"}};
    for (const auto& [widget, name] : names)
        widget->setObjectName(QString::fromLatin1(name));
    // QLabel would otherwise guess the format, and a medium name that looks like HTML would be
    // shown as rich text.
    for (QLabel* label : {LabelDrive, LabelName, LabelDirs, LabelProgress})
        label->setTextFormat(Qt::PlainText);

    QFont large = LabelDrive->font();
    large.setPointSizeF(large.pointSizeF() * 1.5);
    large.setBold(true);
    LabelDrive->setFont(large);
    LabelDirs->setAlignment(Qt::AlignCenter);
    Bevel2->setFrameStyle(QFrame::Box | QFrame::Sunken);
    auto* dirsFrame = new QHBoxLayout(Bevel2);
    dirsFrame->addWidget(LabelDirs);
    Bevel2->setMinimumWidth(90);
    LabelProgress->setEnabled(false);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setFixedHeight(22);
    auto* gaugeFrame = new QHBoxLayout(Panel1);
    gaugeFrame->setContentsMargins(2, 2, 2, 2);
    gaugeFrame->addWidget(Gauge1);
    Gauge1->SetRange(0, 100);
    Gauge1->SetForeColor(QColor(0, 0, 128));
    Gauge1->SetBackColor(palette().color(QPalette::Button));
    ButtonCancel->setFixedSize(76, 24);
    // A cursor of its own keeps the button from taking over one set on the dialog, such as a wait
    // cursor.
    ButtonCancel->setCursor(Qt::ArrowCursor);
    ButtonCancel->setDefault(true);
    connect(ButtonCancel, &QPushButton::clicked, this, &TDlgListDirs::ButtonCancelClick);

    auto* grid = new QGridLayout;
    grid->addWidget(LabelDrivePrompt, 0, 0);
    grid->addWidget(LabelDrive, 0, 1);
    grid->addWidget(LabelNamePrompt, 1, 0);
    grid->addWidget(LabelName, 1, 1);
    grid->addWidget(LabelDirsPrompt, 2, 0);
    grid->addWidget(Bevel2, 2, 1, Qt::AlignLeft);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(LabelProgress);
    layout->addWidget(Panel1);
    layout->addWidget(ButtonCancel, 0, Qt::AlignHCenter);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setMinimumWidth(300);
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

// A drive 'e' is shown as "E:". The directory count is left alone, so one dialog object counts for
// a single run.
void TDlgListDirs::ShowMedium(char drive, const QString& name) {
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(drive)));
    LabelDrive->setText(QString(QLatin1Char(letter)) + QStringLiteral(":"));
    LabelName->setText(name);
}

void TDlgListDirs::CountDirectory() {
    ++m_dirsRead;
    LabelDirs->setText(QString::number(m_dirsRead));
}

void TDlgListDirs::ButtonCancelClick() {
    // Only an explicit Yes ends the run; No is the value before the box has answered.
    std::uint16_t answer = mrNo;
    {
        // The block ends before the answer is used, so the arrow cursor is given up before the
        // dialog hides.
        const vcl::ScopedCursor arrow(Qt::ArrowCursor);
        const QString question =
            m_run.ImportPhase()
                ? QStringLiteral("Das Einlesen der Datei-/Verzeichnis-\r\nInformationen "
                                 "tatsächlich abbrechen?")
                : QStringLiteral("Das Einlesen der Verzeichnisse\r\ntatsächlich abbrechen?");
        answer = ShowMessageDialog(question, QStringLiteral("Vorgang abbrechen"),
                                   TMsgDlgType::Confirmation, mbYes | mbNo);
    }
    if (answer != mrYes) return;
    // The flag is set first, then the window goes; hide() does not destroy the object, so
    // CountDirectory can still be called on it.
    m_run.SetScanAborted(true);
    hide();
}

// Escape is the Cancel button.
void TDlgListDirs::reject() {
    // QDialog::reject is not called, since it would hide the dialog even when the answer is No.
    ButtonCancelClick();
}

// Closing the dialog by its frame is the Cancel button as well: the run goes on unless the
// question is answered with Yes.
void TDlgListDirs::closeEvent(QCloseEvent* event) {
    // An accepted close event would hide the window whatever the answer; ignored, it leaves the
    // hiding to ButtonCancelClick.
    event->ignore();
    ButtonCancelClick();
}
