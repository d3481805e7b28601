/*
 * Builds the install dialog and carries an installation from the user's choices to the dialog's
 * result. The constructor creates the controls, then fills them from the configuration in m_state.
 * InstallClick writes the chosen target back into m_state, which the copy and the later program
 * start read, and then runs the steps in order: checks, copy, group commands, closing question. A
 * failed check or copy leaves before done(), so only a complete copy sets result 1 or 7.
 */
#include "setup/TInstallDlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

#include "platform/Charset.h"
#include "platform/DosFile.h"
#include "platform/DosPath.h"
#include "platform/Messages.h"
#include "platform/vcl/MessageBox.h"
#include "setup/DialogUnits.h"
#include "setup/FileList.h"
#include "setup/GroupList.h"
#include "setup/InstallFiles.h"
#include "setup/SetupState.h"
#include "setup/THelpWindow.h"
#include "setup/TReadyDlg.h"

namespace {

// setMaxLength counts characters here, whereas kTargetDirLimit is compared with the size of a
// std::string and so counts bytes: 80 umlauts already take 160 bytes in UTF-8.
constexpr int kDirectoryLimit = 80;
constexpr int kGroupNameLimit = 30;
constexpr std::size_t kTargetDirLimit = 160;

// Converts the position from dialog units to pixels and returns the same pointer, so a control can
// be created, placed and stored in one expression. A null name leaves the object name unset.
template <typename Control>
Control* Place(Control* control, const DialogUnits& units, const char* name, int x, int y, int w,
               int h) {
    control->setGeometry(units.Rect(x, y, w, h));
    if (name) control->setObjectName(QString::fromLatin1(name));
    return control;
}

// A control whose text is wider than its place in the template grows: a static text towards
// the left (it ends where the field beside it begins), anything else towards the right.
void FitToText(QWidget* control) {
    // The hint depends on the text and is compared with the placed width, so the control needs
    // both before this call.
    const int wanted = control->sizeHint().width();
    if (wanted <= control->width()) return;
    QRect place = control->geometry();
    if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The right edge stays where it is and the left one moves. With pixels 100 to 149 and a
        // wanted width of 70, left becomes 149 - 70 = 79.
        place.setLeft(place.right() - wanted);
    } else {
        place.setWidth(wanted);
    }
    control->setGeometry(place);
}

// Only spaces are skipped, a tab stays. Text made up of spaces alone gives an empty string, which
// GroupName turns into "no name".
std::string SkipLeadingBlanks(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

} // namespace

// CreateControls has to run first: SetupWindow writes through the control pointers, which are null
// until then.
TInstallDlg::TInstallDlg(QWidget* parent, SetupState& state)
    : TDlg3D(parent, state.IsWin95), m_state(state), m_progman(this, state) {
    setObjectName(QStringLiteral("Install_Dlg"));
    CreateControls();
    SetupWindow();
}

void TInstallDlg::CreateControls() {
    const DialogUnits units(font());
    setFixedSize(units.X(255), units.Y(205));
    Place(new QGroupBox(QStringLiteral("Ziel-Verzeichnis für die Installation:"), this), units,
          nullptr, 11, 5, 232, 72);
    m_directory = Place(new QLineEdit(this), units, "EditDirectory", 19, 19, 156, 12);
    m_directories = Place(new QListWidget(this), units, "ListDirectories", 20, 32, 78, 40);
    // The rows keep the order of DirectoryListing::Entries.
    m_directories->setSortingEnabled(false);
    Place(new QGroupBox(QStringLiteral("Programmsymbol:"), this), units, nullptr, 11, 81, 232, 81);
    m_newGroup = Place(new QRadioButton(QStringLiteral("in &neue Programmgruppe eintragen"), this),
                       units, "RadioNewGroup", 17, 93, 124, 12);
    m_noItem = Place(
        new QRadioButton(
            QStringLiteral("&kein Programmsymbol einrichten  (nur Dateien übertragen)"), this),
        units, "RadioNoItem", 17, 146, 207, 12);
    m_existingGroup =
        Place(new QRadioButton(QStringLiteral("in &vorhandene Gruppe einfügen"), this), units,
              "RadioExistingGroup", 17, 120, 116, 12);
    // The label's place ends at 60 + 84 = 144, exactly where the name field begins, so a longer
    // text may only grow to the left.
    FitToText(Place(new QLabel(QStringLiteral("Name der neuen Gruppe:"), this), units, nullptr, 60,
                    106, 84, 8));
    m_groupName = Place(new QLineEdit(this), units, "EditGroupName", 144, 104, 95, 12);
    FitToText(Place(new QLabel(QStringLiteral("Programmgruppe auswählen:"), this), units, nullptr,
                    48, 133, 94, 8));
    m_groups = Place(new QComboBox(this), units, "ComboGroups", 144, 130, 95, 12);
    Place(new QGroupBox(this), units, nullptr, 11, 166, 232, 34);
    auto* install = Place(new QPushButton(QStringLiteral("&Installieren !"), this), units,
                          "ButtonInstall", 25, 174, 63, 21);
    auto* cancel = Place(new QPushButton(QStringLiteral("Abbruch"), this), units, "ButtonCancel",
                         96, 174, 63, 21);
    auto* help = Place(new QPushButton(QStringLiteral("&Hilfe"), this), units, "ButtonHelp", 167,
                       174, 63, 21);
    auto* icon = Place(new QLabel(this), units, "IconApp", 206, 32, 18, 20);
    icon->setPixmap(style()->standardIcon(QStyle::SP_DriveFDIcon).pixmap(units.X(18), units.Y(20)));
    // Otherwise QDialog would treat the focused button as its default and Enter could press it.
    for (QPushButton* button : {install, cancel, help})
        button->setAutoDefault(false);
    for (QRadioButton* radio : {m_newGroup, m_noItem, m_existingGroup})
        FitToText(radio);
    // Siblings are stacked in the order of their creation. Lowering the frames keeps them from
    // covering the controls inside them or taking their mouse clicks, whatever that order is.
    for (QGroupBox* box : findChildren<QGroupBox*>())
        box->lower();

    // A change of choice emits toggled twice, once for the button switched off and once for the
    // one switched on. EnableGroupControls only reads the present state, so the second call does
    // no harm.
    auto* exclusive = new QButtonGroup(this);
    for (QRadioButton* radio : {m_newGroup, m_noItem, m_existingGroup}) {
        exclusive->addButton(radio);
        connect(radio, &QRadioButton::toggled, this, &TInstallDlg::EnableGroupControls);
    }
    // The field converts what is typed to lower case.
    connect(m_directory, &QLineEdit::textEdited, this, [this](const QString& text) {
        // setText moves the cursor to the end, so typing in the middle of a path needs the
        // position saved and put back. setText does not emit textEdited, so the handler does not
        // call itself and paths written by ListDirectories keep their case.
        const int cursor = m_directory->cursorPosition();
        m_directory->setText(text.toLower());
        m_directory->setCursorPosition(cursor);
    });
    connect(m_directories, &QListWidget::itemActivated, this, &TInstallDlg::EntryActivated);
    connect(install, &QPushButton::clicked, this, &TInstallDlg::InstallClick);
    connect(cancel, &QPushButton::clicked, this, &TInstallDlg::reject);
    connect(help, &QPushButton::clicked, this, &TInstallDlg::HelpClick);
    setTabOrder(m_directory, m_directories);
    setTabOrder(m_directories, m_newGroup);
    setTabOrder(m_newGroup, m_noItem);
    setTabOrder(m_noItem, m_existingGroup);
    setTabOrder(m_existingGroup, m_groupName);
    setTabOrder(m_groupName, m_groups);
    setTabOrder(m_groups, install);
    setTabOrder(install, cancel);
    setTabOrder(cancel, help);
}

void TInstallDlg::SetupWindow() {
    TDlg3D::SetupWindow();
    // Centred in the parent, which covers the screen.
    if (parentWidget())
        move(parentWidget()->x() + (parentWidget()->width() - width()) / 2,
             parentWidget()->y() + (parentWidget()->height() - height()) / 2);
    // The answer decides below which radio buttons can be used at all.
    m_ddeAvailable = m_progman.InitiateProgman();
    m_directory->setMaxLength(kDirectoryLimit);
    m_groupName->setMaxLength(kGroupNameLimit);
    setWindowTitle(QString::fromStdString(m_state.Config(kConfigTitle)) + QStringLiteral(": ") +
                   m_state.Message(kMsgInstallation));
    m_state.SourceDir = SourceDirOf(platform::GetModuleFileName());

    const std::string defaultDir = m_state.Config(kConfigDefaultDir);
    if (!ListDirectories(defaultDir)) {
        ListDirectories("C:\\", true);
        m_directory->setText(QString::fromStdString(defaultDir));
    }
    m_groupName->setText(QString::fromStdString(m_state.Config(kConfigDefaultGroup)));
    // Without the connection only "no program item" can be chosen, so InstallClick gets kNoItem
    // and sends no group commands.
    if (m_ddeAvailable) {
        m_newGroup->setChecked(true);
    } else {
        m_noItem->setChecked(true);
        m_newGroup->setEnabled(false);
        m_existingGroup->setEnabled(false);
    }
    EnableGroupControls();
    for (const std::string& title : FillGroupList())
        m_groups->addItem(QString::fromStdString(title));
    if (m_groups->count() > 0) m_groups->setCurrentIndex(0);
}

// The new listing is tested before anything is replaced: on failure m_listing, the list and the
// field all keep their former contents and still match each other.
bool TInstallDlg::ListDirectories(const std::string& path, bool drivesOnly) {
    std::optional<DirectoryListing> listing = ListDirectory(path, drivesOnly);
    if (!listing) return false;
    m_listing = std::move(listing);
    m_directories->clear();
    for (const std::string& entry : m_listing->Entries)
        m_directories->addItem(QString::fromStdString(entry));
    m_directory->setText(QString::fromStdString(m_listing->Path));
    return true;
}

void TInstallDlg::EntryActivated(QListWidgetItem* item) {
    // The item is null when Enter is pressed in a list without a current entry, and m_listing is
    // empty until a first listing has succeeded.
    if (!item || !m_listing) return;
    // The path is worked out before the call, since ListDirectories replaces m_listing and its
    // clear() deletes the item.
    ListDirectories(SelectedPath(*m_listing, item->text().toStdString()));
}

void TInstallDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter opens the selected entry of the directory list and never installs.
        if (m_directories->hasFocus()) EntryActivated(m_directories->currentItem());
        // The key is not passed on, because QDialog would click a default button for it.
        return;
    }
    TDlg3D::keyPressEvent(event);
}

void TInstallDlg::EnableGroupControls() {
    m_groupName->setEnabled(m_newGroup->isChecked());
    m_groups->setEnabled(m_existingGroup->isChecked());
}

// kNoItem is also the answer when no radio button is checked.
TInstallDlg::GroupMode TInstallDlg::SelectedGroupMode() const {
    if (m_newGroup->isChecked()) return kNewGroup;
    if (m_existingGroup->isChecked()) return kExistingGroup;
    return kNoItem;
}

// Expects kNewGroup or kExistingGroup, as any mode but the first reads the combo box. For "
// Tools" a new group gives "Tools", also written back to the field, while an existing group keeps
// its title with the blanks, cut to 30 characters.
std::optional<std::string> TInstallDlg::GroupName(GroupMode mode) {
    const QString text = mode == kNewGroup ? m_groupName->text() : m_groups->currentText();
    const std::string name = SkipLeadingBlanks(text.left(kGroupNameLimit).toStdString());
    if (name.empty()) return std::nullopt;
    if (mode == kNewGroup) m_groupName->setText(QString::fromStdString(name));
    return mode == kNewGroup ? name : text.left(kGroupNameLimit).toStdString();
}

void TInstallDlg::InstallClick() {
    std::string source = m_state.SourceDir;
    // In DOS paths "C:" means the current directory of the drive, "C:\" its root.
    if (source.ends_with(':')) source += '\\';
    if (!platform::DirectoryExists(source)) {
        platform::MessageBeep(0);
        return;
    }
    std::string target = platform::AnsiUpper(m_directory->text().toStdString());
    if (target.size() > kTargetDirLimit) target.resize(kTargetDirLimit);
    if (target.ends_with('\\')) target.pop_back();
    m_state.TargetDir = target;

    const GroupMode mode = SelectedGroupMode();
    std::string groupName;
    // The name is checked before the copy, so a missing one stops the installation while no file
    // has been written.
    if (mode != kNoItem) {
        std::optional<std::string> name = GroupName(mode);
        if (!name) {
            platform::MessageBeep(0);
            m_newGroup->setFocus();
            return;
        }
        groupName = std::move(*name);
    }

    hide();
    const InstallFilesResult copied = InstallFiles(m_state, this);
    // These two results skip the closing question. Only an unusable target moves the focus to the
    // directory field, where it can be changed.
    if (copied == InstallFilesResult::FileMissing || copied == InstallFilesResult::TargetUnusable) {
        show();
        if (copied == InstallFilesResult::TargetUnusable) {
            platform::MessageBeep(0);
            m_directory->setFocus();
        }
        return;
    }
    // The conditions are tested from left to right, so the commands go out only after a complete
    // copy and with a group chosen. If they fail, the user is told and the installation still
    // counts as done, since the files are in place.
    if (copied == InstallFilesResult::Copied && mode != kNoItem &&
        !m_progman.SendGroupCommands(groupName)) {
        platform::MessageBox(this,
                             m_state.Message(kMsgGroupError1) + QString::fromStdString(groupName) +
                                 m_state.Message(kMsgGroupError2),
                             m_state.Message(kMsgError),
                             platform::MB_OK | platform::MB_ICONEXCLAMATION);
    }
    int answer = 0;
    // A cancelled copy gets its notice from FinishInstall, a failed one gets nothing more here.
    if (copied != InstallFilesResult::CopyFailed)
        answer = FinishInstall(this, m_state, copied == InstallFilesResult::Cancelled);
    if (copied != InstallFilesResult::Copied) {
        show();
        return;
    }
    // kNo stays 7 and any other answer becomes 1: "Ja" gives 6, ends as 1, and
    // TLogoWindow::RunInstall then starts the program.
    done(answer == TReadyDlg::kNo ? TReadyDlg::kNo : 1);
}

void TInstallDlg::HelpClick() {
    // The QPointer turns null by itself once the help window is destroyed, and the next click can
    // then open a new one.
    if (m_help) return;
    m_help = new THelpWindow(this, m_state.Message(kMsgHelpTitle));
    m_help->show();
}
