#pragma once

#include <QDialog>

#include <cstdint>

class QFrame;
class QLabel;
class QPushButton;
class TMediumScan;

namespace vcl {
class TGauge;
}

// The progress dialog of an add run (form DlgListDirs): drive and name of the medium, the
// directories read so far, the gauge of writing and importing, and Cancel. It stays above the
// main window (its parent) without being modal. Cancel, and closing the dialog, ask whether the
// run shall end; on Yes the run's abort flag is set and the dialog hides.
class TDlgListDirs : public QDialog {
    Q_OBJECT

public:
    TDlgListDirs(QWidget* parent, TMediumScan& run);

    // Shows drive (as "E:") and name.
    void ShowMedium(char drive, const QString& name);
    // One more directory read.
    void CountDirectory();
    std::int32_t DirsRead() const { return m_dirsRead; }

    void ButtonCancelClick();
    void reject() override;

    // Controls, named as their object names.
    QLabel* LabelDrivePrompt = nullptr;
    QLabel* LabelDrive = nullptr;
    QLabel* LabelNamePrompt = nullptr;
    QLabel* LabelName = nullptr;
    QLabel* LabelDirsPrompt = nullptr;
    QLabel* LabelDirs = nullptr;
    QFrame* Bevel2 = nullptr;
    QLabel* LabelProgress = nullptr;
    QFrame* Panel1 = nullptr;
    vcl::TGauge* Gauge1 = nullptr;
    QPushButton* ButtonCancel = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    TMediumScan& m_run;
    std::int32_t m_dirsRead = 1; // the root is read first
};
