/*
 * Adds, changes and removes media in the catalogue, and keeps the progress dialog alive while one
 * is being read. m_mediaList owns the records; m_mediaToSearch and m_mediaAvailable hold plain
 * pointers to them, and the outline's items point to the records' Info. InsertMedium and
 * RemoveMedium change lists and outline together, so a record must not be freed on its own. During
 * an add, OnRunMessage turns the run's messages into changes of the dialog, and PumpMessages lets
 * Qt repaint in between. Files are written before the lists are touched, so a failed write leaves
 * the lists as they were.
 */
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>

#include <algorithm>
#include <cctype>
#include <optional>

#include "catalog/CatalogFiles.h"
#include "catalog/MediumChange.h"
#include "catalog/MediumHeader.h"
#include "catalog/MediumScan.h"
#include "mainwin/Cd_main.h"
#include "mainwin/CommandRun.h"
#include "mainwin/dialogs/MessageDialog.h"
#include "media/CatalogError.h"
#include "media/Dlg_add.h"
#include "media/Dlg_dir.h"
#include "media/MediumTexts.h"
#include "platform/DosFile.h"
#include "platform/vcl/ScopedCursor.h"
#include "platform/vcl/TGauge.h"
#include "platform/vcl/TOutline.h"

namespace {

// Longest time without a repaint while a medium is added or opened.
constexpr qint64 kPumpIntervalMs = 20;

constexpr int kAddHelpContext = 130;
constexpr int kChangeHelpContext = 150;

QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A remark as the multi-line edit shows it, and back as it is stored (CR LF).
QString EditText(const std::string& stored) {
    QString text = QString::fromStdString(stored);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}
std::string StoredText(const QString& edit) {
    QString text = edit;
    // Expects bare LF line ends, as toPlainText gives them; a CR LF already in the text would come
    // out as CR CR LF.
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text.toStdString();
}

void ShowFileNotDeleted(const std::string& path) {
    ShowMessageDialog(Text(texts::FileNotDeletedText(path)), Text(texts::kDeleteCaption),
                      TMsgDlgType::Error, mbOK);
}

// Takes the first entry equal to record out of a list of plain pointers and tells whether there
// was one; the record itself lives on in m_mediaList.
template <typename List> bool Erase(List& list, const TMediumRecord* record) {
    const auto at = std::find(list.begin(), list.end(), record);
    if (at == list.end()) return false;
    list.erase(at);
    return true;
}

} // namespace

// Fills the dialog from header and writes the answers back only when it is accepted, so cancelling
// leaves header and settings unchanged. Adding passes -1 as excludeIndex, changing passes the
// medium's own position in m_mediaList.
bool TVolutrakForm::EditMediumDialog(TMediumHeader& header, bool adding,
                                     std::int16_t excludeIndex) {
    // Held in an optional so that it can end before exec; otherwise the wait cursor would stay
    // while the user fills in the dialog.
    std::optional<vcl::ScopedCursor> hourglass(std::in_place, Qt::WaitCursor);
    TDlgAddDrive dialog(m_programDir.empty() ? 'C' : m_programDir[0], this);
    dialog.MediaList = &m_mediaList;
    dialog.ExcludeIndex = excludeIndex;
    dialog.setWindowTitle(Text(adding ? texts::kAddCaption : texts::kChangeCaption));
    dialog.HelpContext = adding ? kAddHelpContext : kChangeHelpContext;
    dialog.SetDrive(header.Drive);
    // An empty name leaves the field as it stands after SetDrive.
    if (!header.Name.empty()) dialog.EditName->setText(QString::fromStdString(header.Name));
    dialog.MemoComment->setPlainText(EditText(header.Comment));
    hourglass.reset();

    if (dialog.exec() != QDialog::Accepted) return false;
    header.Drive = dialog.Drive();
    // Kept in upper case for the next add, which starts from the lower-case letter: 'd' is stored
    // as 'D' and offered again as 'd'. The cast is needed because toupper is undefined for
    // negative char values.
    m_settings.Drive = static_cast<char>(std::toupper(static_cast<unsigned char>(header.Drive)));
    header.Name = dialog.EditName->text().toStdString();
    header.Comment = StoredText(dialog.MemoComment->toPlainText());
    return true;
}

void TVolutrakForm::ItemAddFileClick(QObject*) {
    if (m_closed || m_viewMode != TViewMode::Overview) return;
    if (IsWriteProtected(m_programDir)) {
        ShowMessageDialog(Text(texts::kWriteProtectedText), Text(texts::kAddCaption),
                          TMsgDlgType::Error, mbOK);
        return;
    }
    TMediumHeader header = NewMediumHeader(
        static_cast<char>(std::tolower(static_cast<unsigned char>(m_settings.Drive))));
    if (!EditMediumDialog(header, true, -1)) return;

    repaint();
    TMediumScan run;
    std::string dataPath;
    ResultCode code = ResultCode::Ok;
    {
        // The guards in this block end with it, so error boxes and list changes below come after
        // the hook and the wait cursor are gone.
        const TCommandRun running(m_commandRunning);
        m_dlgListDirs = std::make_unique<TDlgListDirs>(this, run);
        m_dlgListDirs->ShowMedium(header.Drive, QString::fromStdString(header.Name));
        m_dlgListDirs->show();
        m_dlgListDirs->repaint();
        // Input reaches the progress dialog only; the window beeps (see RefuseDuringCommand).
        qApp->installEventFilter(this);
        const platform::ScopedProcessMessagesHook pump([this] { PumpMessages(true); });
        // An invalid timer makes the first PumpMessages call process events at once instead of
        // waiting out the interval.
        m_lastPump.invalidate();
        const vcl::ScopedCursor hourglass(Qt::WaitCursor);
        code = NewDataFileName(m_programDir, m_numbering, dataPath);
        if (code == ResultCode::Ok) code = run.CreateMediumFiles(header, this, dataPath);
        qApp->removeEventFilter(this);
    }

    if (code != ResultCode::Ok) {
        ShowCatalogError(dataPath, code, TCatalogOperation::CreateData);
    } else if (auto record = NewMediumRecord(header.Name, dataPath, header.Comment, header.DirCount,
                                             header.Drive)) {
        InsertMedium(std::move(record), true);
        UpdateMediaCommands();
        // InsertMedium selects the new item with the outline's signals blocked, so the reaction to
        // a new selection has to be called here.
        OutlineDirsClick();
    }
    // The dialog was built with the local run, so it is destroyed before run goes out of scope.
    m_dlgListDirs.reset();
    // The medium is stored; remarks that could not be saved are reported after it.
    if (code == ResultCode::Ok && run.RemarksNotSaved())
        ShowCatalogError(RemarksPathOf(dataPath), run.ImportResult(),
                         TCatalogOperation::SaveRemarks);
}

void TVolutrakForm::ItemChgFileClick(QObject*) {
    const TMediumRecord* old = SelectedMedium();
    if (!old) return;
    if (IsWriteProtected(m_programDir)) {
        ShowMessageDialog(Text(texts::kWriteProtectedText), Text(texts::kChangeCaption),
                          TMsgDlgType::Error, mbOK);
        return;
    }
    // Starts from the stored values; DirCount is not edited but has to reach the new record as
    // well.
    TMediumHeader header = NewMediumHeader(old->Info->Drive);
    header.Name = old->Name;
    header.Comment = old->Info->Comment;
    header.DirCount = old->DirCount;
    const auto index = static_cast<std::int16_t>(MediaListIndexOf(old->Info.get()));
    if (!EditMediumDialog(header, false, index)) return;

    // A copy, because the new record needs the path and the old one is destroyed further down.
    const std::string dataPath = old->Info->FileName;
    if (const ResultCode code = ChangeMediumHeader(dataPath, header); code != ResultCode::Ok) {
        ShowCatalogError(dataPath, code, TCatalogOperation::ChangeInfo);
        return;
    }
    // The new record is complete before the old one goes.
    auto record =
        NewMediumRecord(header.Name, dataPath, header.Comment, header.DirCount, header.Drive);
    if (!record) {
        platform::MessageBeep(0);
        return;
    }
    // Must come before RemoveMedium, which frees the old Info; m_openMedium would otherwise be
    // left pointing to freed memory.
    if (m_openMedium == old->Info.get()) m_openMedium = record->Info.get();
    // The answer puts the new record back into the same search list as the old one, though at its
    // end. From here on old is no longer valid.
    const bool searched = RemoveMedium(old);
    InsertMedium(std::move(record), searched);
    OutlineDirsClick();
}

void TVolutrakForm::ItemDelFileClick(QObject*) {
    const TMediumRecord* record = SelectedMedium();
    if (!record) return;
    const QString question =
        QStringLiteral("Soll der Inhalt des Datenträgers\r\n\"") +
        QString::fromStdString(record->Name) +
        QStringLiteral("\"\r\nwirklich aus dem Datenbestand\r\nentfernt werden?");
    if (ShowMessageDialog(question, QStringLiteral("Daten löschen"), TMsgDlgType::Confirmation,
                          mbYes | mbNo) != mrYes)
        return;

    const std::string dataPath = record->Info->FileName;
    if (const std::string kept = RemoveMediumFiles(dataPath); !kept.empty()) {
        ShowFileNotDeleted(kept);
        // While the data file itself remains, the medium stays listed. If another of its files was
        // kept, that is only reported and the medium still goes.
        if (kept == dataPath) return;
    }

    if (m_openMedium == record->Info.get()) m_openMedium = nullptr;
    RemoveMedium(record);
    UpdateMediaCommands();
    OutlineDirsClick();
}

// Gives null when the window is closed, when the overview is not showing, when nothing is selected
// or when the item belongs to no listed medium, so callers need just one test.
const TMediumRecord* TVolutrakForm::SelectedMedium() const {
    if (m_closed || m_viewMode != TViewMode::Overview) return nullptr;
    const std::int32_t item = OutlineDirs->SelectedItem();
    if (item < 1) return nullptr;
    const std::int32_t index =
        MediaListIndexOf(static_cast<const TMediumInfo*>(OutlineDirs->Data(item)));
    return index < 0 ? nullptr : m_mediaList[static_cast<std::size_t>(index)].get();
}

std::int32_t TVolutrakForm::OverviewItemOf(const TMediumInfo* info) const {
    if (!info || m_viewMode != TViewMode::Overview) return 0;
    for (std::int32_t item = 1; item <= OutlineDirs->ItemCount(); ++item)
        if (OutlineDirs->Data(item) == info) return item;
    return 0;
}

// Compares addresses only and gives -1 for null or an unknown info. Positions count from 0,
// whereas outline items count from 1.
std::int32_t TVolutrakForm::MediaListIndexOf(const TMediumInfo* info) const {
    if (!info) return -1;
    for (std::size_t i = 0; i < m_mediaList.size(); ++i)
        if (m_mediaList[i]->Info.get() == info) return static_cast<std::int32_t>(i);
    return -1;
}

// Places the record in m_mediaList, in one of the two search lists and in the outline, then
// selects it. The caller says by searched which search list it joins.
void TVolutrakForm::InsertMedium(std::unique_ptr<TMediumRecord> record, bool searched) {
    TMediumRecord* medium = record.get();
    const std::int32_t pos = MediumInsertPos(m_mediaList, *medium);
    m_mediaList.insert(m_mediaList.begin() + pos, std::move(record));
    (searched ? m_mediaToSearch : m_mediaAvailable).push_back(medium);
    const QSignalBlocker quiet(OutlineDirs);
    // List position 0 is outline item 1. With 3 items and pos 1 the new one is inserted as item 2;
    // with pos 3, item 4 does not exist yet and it is added at the end.
    const std::int32_t item = pos + 1 <= OutlineDirs->ItemCount()
                                  ? OutlineDirs->Insert(pos + 1, medium->Name, medium->Info.get())
                                  : OutlineDirs->Add(medium->Name, medium->Info.get());
    OutlineDirs->SetSelectedItem(item);
}

// Destroys the record, so the caller's pointer is invalid afterwards. The plain pointers in
// outline and search lists go first, the owning entry last. Returns whether the medium was among
// those to search.
bool TVolutrakForm::RemoveMedium(const TMediumRecord* record) {
    {
        // The item's data is the record's info, freed with it below.
        const QSignalBlocker quiet(OutlineDirs);
        if (const std::int32_t item = OverviewItemOf(record->Info.get())) OutlineDirs->Delete(item);
    }
    const bool searched = Erase(m_mediaToSearch, record);
    if (!searched) Erase(m_mediaAvailable, record);
    const auto at = std::find_if(m_mediaList.begin(), m_mediaList.end(),
                                 [record](const auto& medium) { return medium.get() == record; });
    if (at != m_mediaList.end()) m_mediaList.erase(at);
    return searched;
}

// The media to search keep the order of toSearch, the rest that of m_mediaList. With media A, B, C
// and a choice of C, A, the lists become C, A and B; a pointer not in m_mediaList is dropped.
void TVolutrakForm::SetSearchChoice(const std::vector<const TMediumRecord*>& toSearch) {
    m_mediaToSearch.clear();
    m_mediaAvailable.clear();
    for (const TMediumRecord* chosen : toSearch)
        for (const auto& medium : m_mediaList)
            if (medium.get() == chosen) m_mediaToSearch.push_back(medium.get());
    for (const auto& medium : m_mediaList)
        if (std::find(m_mediaToSearch.begin(), m_mediaToSearch.end(), medium.get()) ==
            m_mediaToSearch.end())
            m_mediaAvailable.push_back(medium.get());
}

TDlgListDirs* TVolutrakForm::ProgressDialog() const {
    return m_dlgListDirs && m_dlgListDirs->isVisible() ? m_dlgListDirs.get() : nullptr;
}

// Without a visible progress dialog the answer is 0, which for WM_ASKIMPORT means that nothing is
// imported.
platform::LRESULT TVolutrakForm::OnRunMessage(unsigned message, platform::LPARAM lParam) {
    TDlgListDirs* dialog = ProgressDialog();
    if (!dialog) return 0;
    switch (message) {
    case platform::WM_DIRFOUND:
        dialog->CountDirectory();
        return 0;
    case platform::WM_WRITEPROGRESS:
        // Zero announces the start of the writing phase; other values are the gauge's position.
        if (lParam != 0) {
            dialog->Gauge1->SetProgress(static_cast<std::int32_t>(lParam));
        } else {
            dialog->LabelProgress->setEnabled(true);
            dialog->LabelProgress->repaint();
            m_lastPump.invalidate(); // a new phase shows at once
        }
        // Writing lets no messages be processed: repaints only.
        PumpMessages(false);
        return 0;
    case platform::WM_IMPORTPROGRESS:
        if (lParam != 0) {
            dialog->Gauge1->SetProgress(static_cast<std::int32_t>(lParam));
        } else {
            dialog->Gauge1->SetProgress(0);
            dialog->LabelProgress->setText(Text(texts::kImportLabel));
            dialog->LabelProgress->repaint();
            m_lastPump.invalidate();
        }
        return 0;
    case platform::WM_ASKIMPORT: {
        // Anything but Yes counts as No, including a box closed in another way.
        std::uint16_t answer = mrNo;
        {
            // Covers the wait cursor set by ItemAddFileClick while the user has a question to
            // answer.
            const vcl::ScopedCursor arrow(Qt::ArrowCursor);
            answer = ShowMessageDialog(
                QStringLiteral("Der Datenträger enthält Dateien\r\nmit Informationen zu "
                               "Verzeichnissen\r\noder Dateien.\r\n\r\nSollen diese Infos als "
                               "Bemerkungen\r\nübernommen werden?"),
                QStringLiteral("Verzeichnisse einlesen"), TMsgDlgType::Confirmation,
                mbYes | mbNo | mbHelp, kAddHelpContext);
        }
        dialog->repaint();
        return answer == mrYes ? 1 : 0;
    }
    default:
        return 0;
    }
}

void TVolutrakForm::PumpMessages(bool userInput) {
    // Called far more often than the screen needs: 19 ms after the last round it returns at once,
    // at 20 ms it processes events again.
    if (m_lastPump.isValid() && m_lastPump.elapsed() < kPumpIntervalMs) return;
    QCoreApplication::processEvents(userInput ? QEventLoop::AllEvents
                                              : QEventLoop::ExcludeUserInputEvents);
    // Started after the events are processed, so the time they took does not count towards the
    // interval.
    m_lastPump.start();
}

bool TVolutrakForm::RefuseDuringCommand(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget) return false;
    // An open menu is a window of its own and would not match this; without the second test its
    // items could still be picked.
    const bool ours = widget->window() == this || qobject_cast<QMenu*>(widget->window());
    if (!ours) return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
        platform::MessageBeep(0);
        return true;
    // Swallowed without a sound, since the press before it has already beeped.
    case QEvent::MouseButtonRelease:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
        return true;
    default:
        return false;
    }
}
