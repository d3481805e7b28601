#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "catalog/MediaList.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The name a volume label proposes for a medium: the label as the file system reports it, but
// a label that comes split like an 8.3 name ("DATA_DIS.C01" for DATA_DISC01: eight characters,
// a dot, one to three more) loses that dot.
std::string ProposedMediumName(std::string_view label);

// The volume label of a drive: the label entry of a directory search in the drive's root;
// empty when it has none or the drive cannot be read.
std::string ReadVolumeLabel(char letter);

// Test seam: while the object lives, ReadVolumeLabel asks reader instead of the drive.
class ScopedVolumeLabelReader {
public:
    explicit ScopedVolumeLabelReader(std::function<std::string(char)> reader);
    ~ScopedVolumeLabelReader();
    ScopedVolumeLabelReader(const ScopedVolumeLabelReader&) = delete;
    ScopedVolumeLabelReader& operator=(const ScopedVolumeLabelReader&) = delete;

private:
    std::function<std::string(char)> m_previous;
};

// The medium dialog (form DlgAddDrive): drive, name (at most 31 bytes) and remark (at most 206
// bytes) of a medium that is added or changed. The drive selector lists every drive of the
// drive table, read again when the dialog is built, with its label and kind. OK refuses a name
// that another medium of MediaList carries (a-z equal to A-Z), skipping ExcludeIndex.
class TDlgAddDrive : public QDialog {
    Q_OBJECT

public:
    // The selector starts on currentDrive, the drive of the program.
    explicit TDlgAddDrive(char currentDrive, QWidget* parent = nullptr);

    // The media whose names are taken (none: every name is free) and the index the check skips.
    const TMediaList* MediaList = nullptr;
    std::int16_t ExcludeIndex = -1;
    // The help context of the Help button.
    int HelpContext = 130;

    // The selector's drive letter in lower case (0 when the table is empty).
    char Drive() const;
    // Selects drive letter (either case); DriveComboBoxChange runs when the drive changes.
    void SetDrive(char letter);

    // Controls, named as their object names.
    QLabel* LabelDrive = nullptr;
    QComboBox* DriveComboBox = nullptr;
    QLabel* LabelName = nullptr;
    QLineEdit* EditName = nullptr;
    QLabel* LabelComment = nullptr;
    QPlainTextEdit* MemoComment = nullptr;
    QPushButton* ButtonOk = nullptr;
    QPushButton* ButtonCancel = nullptr;
    QPushButton* ButtonHelp = nullptr;
    QFrame* Bevel1 = nullptr;

private:
    void FormCreate(char currentDrive);
    void FillDrives(char currentDrive);
    void DriveComboBoxChange();
    void EditNameChange();
    void ButtonOkClick();
    void ButtonHelpClick();
};
