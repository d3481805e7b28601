#pragma once

#include <QPointer>

#include <optional>

#include "setup/DirectoryList.h"
#include "setup/ProgmanClient.h"
#include "setup/TDlg3D.h"
#include "setup/THelpWindow.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;

struct SetupState;

// The install dialog ("Install_Dlg"): the installation directory (typed or picked from the
// directory list), the program item's group (new, existing or none), and the install button
// that runs the whole installation. Its modal result: 1 installed and start the program,
// 7 installed and do not start, 2 cancelled.
class TInstallDlg : public TDlg3D {
public:
    enum GroupMode { kNewGroup = 0, kNoItem = 1, kExistingGroup = 2 };

    TInstallDlg(QWidget* parent, SetupState& state);

    // The install button (id 101).
    void InstallClick();
    // The help button (id 102): one help window at a time.
    void HelpClick();

    bool DdeAvailable() const { return m_ddeAvailable; }
    const ProgmanClient& Progman() const { return m_progman; }
    THelpWindow* HelpWindow() const { return m_help; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SetupWindow();
    void CreateControls();
    // DlgDirList: fills the list for path and writes the path into the field; false when the
    // directory cannot be listed.
    bool ListDirectories(const std::string& path, bool drivesOnly = false);
    void EntryActivated(QListWidgetItem* item);
    void EnableGroupControls();
    GroupMode SelectedGroupMode() const;
    // The group name of the mode, leading blanks skipped; nothing when none is left.
    std::optional<std::string> GroupName(GroupMode mode);

    SetupState& m_state;
    ProgmanClient m_progman;
    bool m_ddeAvailable = true;
    std::optional<DirectoryListing> m_listing;
    QPointer<THelpWindow> m_help;

    QLineEdit* m_directory = nullptr;        // 112
    QListWidget* m_directories = nullptr;    // 114
    QRadioButton* m_newGroup = nullptr;      // 121
    QRadioButton* m_noItem = nullptr;        // 122
    QRadioButton* m_existingGroup = nullptr; // 123
    QLineEdit* m_groupName = nullptr;        // 131
    QComboBox* m_groups = nullptr;           // 132
};
