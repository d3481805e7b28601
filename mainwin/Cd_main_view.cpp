/*
 * Switches the main window between the list of media and the contents of one medium, and fills the
 * tree and the panes for either. OpenMedium reads the selected medium into m_dirList and
 * m_comments, fills the tree and then changes the mode; ItemContentsFileClick saves the remarks
 * and leads back. The data pointer of a tree item is a TMediumInfo in Overview and a TFileList in
 * Contents, so the tree and m_viewMode have to change together, with the tree's signals blocked
 * while its items are exchanged. OutlineDirsClick and StringGridDirsClick bring the dependent
 * panes up to date with the selection.
 */
#include <QAction>
#include <QDate>
#include <QLabel>
#include <QLocale>
#include <QTime>
#include <QToolButton>

#include "catalog/CatalogFiles.h"
#include "mainwin/Cd_main.h"
#include "mainwin/CommandRun.h"
#include "mainwin/OutlineDirAdapter.h"
#include "media/CatalogError.h"
#include "platform/DosDateTime.h"
#include "platform/vcl/ScopedCursor.h"
#include "platform/vcl/TGauge.h"
#include "platform/vcl/TOutline.h"
#include "platform/vcl/TStringGrid.h"
#include "search/EntryPath.h"

namespace {

const QString kNoMedia = QStringLiteral("Keine Datenträger erfaßt !");
constexpr int kFileListColumns = 4;
constexpr int kMaxSizeText = 40;
constexpr int kMaxTimeText = 20;

// The locale's long time format without the time zone ("t" outside quotes), which a file's
// stamp does not carry.
QString LongTimeFormat(const QLocale& locale) {
    const QString format = locale.timeFormat(QLocale::LongFormat);
    // For "HH:mm:ss t" the loop drops the t and trimmed() the blank before it. Quotes are copied
    // too, because QLocale needs them to tell literal text from format letters.
    QString result;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\'')) quoted = !quoted;
        if (quoted || c != QLatin1Char('t')) result += c;
    }
    return result.trimmed();
}

struct TStampTexts {
    QString Date; // short date format followed by one space
    QString Time; // long time format, "00:00:00" at midnight
};

// Date and time are formatted one by one, so that a short date format with blanks in it
// cannot shift the time into the date column.
std::optional<TStampTexts> StampTexts(platform::DosStamp stamp) {
    const auto fields = platform::UnpackDosDateTime(stamp);
    if (!fields) return std::nullopt;
    const QDate date(fields->Year, fields->Month, fields->Day);
    const QTime time(fields->Hour, fields->Minute, fields->Second);
    // Numbers that form no real date or time, such as 31 February, give no texts, and FillFileList
    // then leaves both columns empty.
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    const QLocale locale;
    // The C and POSIX locales (no LANG) have English month names: the German formats of the
    // window stand in for them.
    const bool german = locale.language() == QLocale::C;
    TStampTexts texts;
    texts.Date = (german ? date.toString(QStringLiteral("dd.MM.yyyy"))
                         : locale.toString(date, QLocale::ShortFormat)) +
                 QLatin1Char(' ');
    texts.Time = time == QTime(0, 0) ? QStringLiteral("00:00:00")
                 : german            ? time.toString(QStringLiteral("HH:mm:ss"))
                                     : locale.toString(time, LongTimeFormat(locale));
    texts.Time.truncate(kMaxTimeText);
    return texts;
}

// Tells OpenMedium whether to expand the root; a null sender, as OnGotoHit passes, gives false.
bool IsMenuItemOrToolButton(const QObject* sender) {
    return qobject_cast<const QAction*>(sender) || qobject_cast<const QToolButton*>(sender);
}

} // namespace

// m_viewMode changes near the end of either branch, so the steps before it still run under the old
// mode. For Contents the caller must have filled the tree already; for Overview the tree is
// refilled here from m_mediaList.
void TVolutrakForm::SetViewMode(TViewMode mode) {
    if (mode == m_viewMode) return;
    if (mode == TViewMode::Overview) {
        // The leaf picture is saved in the minus slot before the plus picture replaces it, and the
        // change to Contents copies it back from there. In the reverse order it would be lost.
        OutlineDirs->SetPictureMinus(OutlineDirs->PictureLeaf());
        OutlineDirs->SetPictureLeaf(OutlineDirs->PicturePlus());
        SetTreeRowHeight(12);
        StringGridDirs->hide();
        LabelCDComment->show();
        PanelStatus->clear();
        m_comments->Clear();
        m_dirList->Clear();
        m_dirList->Add(nullptr);
        {
            // The reactions must not see the items while their data changes kind.
            const QSignalBlocker quiet(OutlineDirs);
            OutlineDirAdapter tree(*OutlineDirs);
            // Has to run before Clear, while the items still lead to their file lists. The new
            // items point to data that stays owned by m_mediaList.
            FreeOutlineFiles(tree);
            OutlineDirs->Clear();
            OutlineDirs->BeginUpdate();
            for (const auto& medium : m_mediaList)
                OutlineDirs->Add(medium->Name, medium->Info.get());
            OutlineDirs->EndUpdate();
            // The view makes an item current only when it gets the focus, which a window
            // shown without activation never gives it: the first medium is selected here.
            if (OutlineDirs->ItemCount() > 0) OutlineDirs->SetSelectedItem(1);
        }
        for (QObject* command :
             std::initializer_list<QObject*>{ItemChooseFile, ItemAddFile, ItemDelFile, ItemChgFile,
                                             SpeedButtonChoose, SpeedButtonAddFile})
            EnableCommand(command, true);
        // The menu items ItemSearchOne and ItemSearchNext are not switched here; their handlers
        // return at once outside Contents.
        for (QObject* command :
             std::initializer_list<QObject*>{ItemContentsFile, SpeedButtonContents,
                                             SpeedButtonSearchOne, SpeedButtonSearchNext})
            EnableCommand(command, false);
        SpeedButtonViewDirMemo->hide();
        SpeedButtonViewFileMemo->hide();
        m_viewMode = TViewMode::Overview;
        LayoutRemarkPanes();
        return;
    }

    OutlineDirs->SetPictureLeaf(OutlineDirs->PictureMinus());
    SetTreeRowHeight(10);
    ClearFileList();
    LabelCDComment->hide();
    StringGridDirs->show();
    StringGridDirs->SetColCount(kFileListColumns);
    const char* headers[] = {"Dateiname", "Größe", "Datum", "Zeit"};
    const std::int16_t widths[] = {m_settings.W1, m_settings.W2, m_settings.W3, m_settings.W4};
    for (int col = 0; col < kFileListColumns; ++col) {
        StringGridDirs->SetCells(col, 0, QString::fromUtf8(headers[col]));
        if (widths[col] != 0) StringGridDirs->SetColWidths(col, widths[col]);
    }
    for (QObject* command :
         std::initializer_list<QObject*>{ItemChooseFile, ItemAddFile, ItemDelFile, ItemChgFile,
                                         SpeedButtonChoose, SpeedButtonAddFile})
        EnableCommand(command, false);
    for (QObject* command : std::initializer_list<QObject*>{
             ItemContentsFile, SpeedButtonContents, SpeedButtonSearchOne, SpeedButtonSearchNext})
        EnableCommand(command, true);
    SpeedButtonViewDirMemo->show();
    SpeedButtonViewFileMemo->show();
    m_viewMode = TViewMode::Contents;
    LayoutRemarkPanes();
}

void TVolutrakForm::UpdateMediaCommands() {
    if (m_mediaList.empty()) LabelCDComment->setText(kNoMedia);
    const bool any = !m_mediaList.empty();
    for (QObject* command : std::initializer_list<QObject*>{
             ItemChooseFile, ItemDelFile, ItemChgFile, ItemSearchOne, ItemSearchNext, ItemSearchAll,
             SpeedButtonChoose, SpeedButtonSearchAll})
        EnableCommand(command, any);
}

void TVolutrakForm::ItemChooseFileClick(QObject* sender) {
    OpenMedium(sender);
}

// Both files are read before the tree is touched, so a failure leaves the list of media in place,
// and the caption, m_dirList and m_comments are what has to be reset.
void TVolutrakForm::OpenMedium(QObject* sender) {
    if (m_closed || m_viewMode == TViewMode::Contents) return;
    const std::int32_t selected = OutlineDirs->SelectedItem();
    if (selected == 0) return;
    const auto* info = static_cast<const TMediumInfo*>(OutlineDirs->Data(selected));
    if (!info) return;

    // Kept for restoring the caption, here on failure and in ItemContentsFileClick on leaving.
    m_baseCaption = windowTitle().toStdString();
    setWindowTitle(
        QString::fromStdString(m_baseCaption + ":  [" + OutlineDirs->Text(selected) + "]"));
    const std::string dataPath = info->FileName;
    std::string failedPath = dataPath;
    ResultCode result = ResultCode::Ok;
    {
        const vcl::ScopedCursor hourglass(Qt::WaitCursor);
        // The window keeps repainting while the medium is read (see OnLoadProgress); user input
        // waits for the end, other commands and closing the window are refused with a beep.
        const TCommandRun running(m_commandRunning);
        m_lastPump.start();
        // GetEntryPath takes the drive from here, and ItemContentsFileClick finds the item to
        // select again by it.
        m_openMedium = info;
        LoadGauge = new vcl::TGauge(PanelStatus);
        LoadGauge->setObjectName(QStringLiteral("LoadGauge"));
        LoadGauge->setGeometry(PanelStatus->rect());
        LoadGauge->SetRange(0, 100);
        LoadGauge->SetForeColor(QColor(255, 0, 0));
        LoadGauge->SetBackColor(palette().color(QPalette::Button));
        LoadGauge->show();

        result = ReadMedium(dataPath, this, *m_dirList, TReadOptions{true, true});
        // The remarks are read only once the contents are in. If they fail, the medium does not
        // open at all, and failedPath makes the message name the remarks file.
        if (result == ResultCode::Ok) {
            const std::string remarksPath = RemarksPathOf(dataPath);
            const ResultCode loaded = m_comments->LoadMediumRemarks(remarksPath);
            if (loaded != ResultCode::Ok) {
                platform::MessageBeep(0);
                result = loaded;
                failedPath = remarksPath;
            }
        }
        // The tree is filled in one piece next: the window is repainted first.
        m_lastPump.invalidate();
        PumpMessages(false);
        delete LoadGauge;
        LoadGauge = nullptr;
    }

    if (result != ResultCode::Ok) {
        setWindowTitle(QString::fromStdString(m_baseCaption));
        m_dirList->Clear();
        m_dirList->Add(nullptr);
        m_comments->Clear();
        ShowCatalogError(failedPath, result, TCatalogOperation::ReadContents);
        return;
    }

    {
        // m_viewMode is still Overview here, so a reaction to the new items would take a file list
        // for a TMediumInfo. No file lists need freeing before Clear, as the old items point into
        // m_mediaList.
        const QSignalBlocker quiet(OutlineDirs);
        OutlineDirs->Clear();
        OutlineDirAdapter tree(*OutlineDirs);
        m_dirList->FillOutline(tree);
    }
    SetViewMode(TViewMode::Contents);
    // For other senders the root is not expanded here; after OnGotoHit, ShowSearchHit expands the
    // directories above the hit.
    if (IsMenuItemOrToolButton(sender)) OutlineDirs->Expand(1);
    {
        // The root is the current directory at once, so its files show without a click.
        const QSignalBlocker quiet(OutlineDirs);
        OutlineDirs->SetSelectedItem(1);
    }
    // Called by hand, since the blocked signals did not report the selection.
    OutlineDirsClick();
}

void TVolutrakForm::OnLoadProgress(int percent) {
    if (!LoadGauge) return;
    if (LoadGauge->isHidden()) LoadGauge->show();
    // The gauge shows each new value at once, the rest of the window every few milliseconds.
    const std::int32_t before = LoadGauge->Progress();
    LoadGauge->SetProgress(percent);
    if (LoadGauge->Progress() != before) LoadGauge->repaint();
    PumpMessages(false);
}

void TVolutrakForm::ItemContentsFileClick(QObject*) {
    if (m_closed || m_viewMode != TViewMode::Contents) return;
    const vcl::ScopedCursor hourglass(Qt::WaitCursor);
    // The order matters: both panes are synchronized before SaveRemarks writes, and only then may
    // SetViewMode clear m_comments.
    SyncRemarkPane(OutlineDirs, true);
    SyncRemarkPane(StringGridDirs, true);
    // Leaving the medium would drop the remarks that could not be written.
    if (!SaveRemarks()) return;
    std::int16_t* widths[] = {&m_settings.W1, &m_settings.W2, &m_settings.W3, &m_settings.W4};
    // Read back into the settings, from which SetViewMode sets the columns when the next medium is
    // opened.
    for (int col = 0; col < kFileListColumns; ++col)
        *widths[col] = static_cast<std::int16_t>(StringGridDirs->ColWidths(col));
    setWindowTitle(QString::fromStdString(m_baseCaption));
    SetViewMode(TViewMode::Overview);
    OutlineDirs->setFocus();
    {
        const QSignalBlocker quiet(OutlineDirs);
        const std::int32_t item = OverviewItemOf(m_openMedium);
        OutlineDirs->SetSelectedItem(item > 0 ? item : 1);
    }
    OutlineDirsClick();
    m_dirRemarkKey = TRemarkKey{};
    m_fileRemarkKey = TRemarkKey{};
}

void TVolutrakForm::OutlineDirsClick() {
    if (m_closed) return;
    const std::int32_t selected = OutlineDirs->SelectedItem();
    if (m_viewMode == TViewMode::Overview) {
        if (selected == 0) {
            LabelCDComment->setText(kNoMedia);
            return;
        }
        const auto* info = static_cast<const TMediumInfo*>(OutlineDirs->Data(selected));
        QString comment = info ? QString::fromStdString(info->Comment) : QString();
        comment.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        LabelCDComment->setText(comment);
        return;
    }
    if (m_viewMode != TViewMode::Contents || selected == 0) return;
    // Comes first, because the path below goes by the grid's current row. Row 3 means file 2, as
    // row 0 holds the headers. In an empty directory row 1 means file 0, which GetEntryPath does
    // not find, so it gives the directory.
    FillFileList(selected);
    SyncRemarkPane(OutlineDirs, false);
    SyncRemarkPane(StringGridDirs, false);
    ShowStatus(" " + GetEntryPath(selected, StringGridDirs->Row() - 1, nullptr));
}

void TVolutrakForm::StringGridDirsClick() {
    if (m_closed || m_viewMode != TViewMode::Contents) return;
    SyncRemarkPane(StringGridDirs, false);
    ShowStatus(" " + GetEntryPath(OutlineDirs->SelectedItem(), StringGridDirs->Row() - 1, nullptr));
}

void TVolutrakForm::FillFileList(std::int32_t dirIndex) {
    const auto* files = static_cast<const TFileList*>(OutlineDirs->Data(dirIndex));
    if (!files || files->Count() == 0) {
        ClearFileList();
        return;
    }
    StringGridDirs->BeginUpdate();
    StringGridDirs->SetRowCount(files->Count() + 1);
    for (std::int32_t k = 0; k < files->Count(); ++k) {
        const TFileRef file = files->Get(k);
        const std::int32_t row = k + 1;
        StringGridDirs->SetCells(
            0, row, QString::fromUtf8(file.Name.data(), static_cast<qsizetype>(file.Name.size())));
        QString size = QString::number(file.Size) + QStringLiteral("    ");
        size.truncate(kMaxSizeText);
        StringGridDirs->SetCells(1, row, size);
        // Without a valid stamp the cells are still written, or they would keep the text of the
        // directory shown before.
        const auto stamp = StampTexts(file.Time);
        StringGridDirs->SetCells(2, row, stamp ? stamp->Date : QString());
        StringGridDirs->SetCells(3, row, stamp ? stamp->Time : QString());
    }
    StringGridDirs->EndUpdate();
}

// Leaves the headers and one blank row. The cells are emptied first because row 1 survives the
// shrinking and would go on showing its old file.
void TVolutrakForm::ClearFileList() {
    StringGridDirs->BeginUpdate();
    for (std::int32_t row = 1; row < StringGridDirs->RowCount(); ++row)
        for (int col = 0; col < StringGridDirs->ColCount(); ++col)
            StringGridDirs->SetCells(col, row, QString());
    StringGridDirs->SetRowCount(2);
    StringGridDirs->EndUpdate();
}

char TVolutrakForm::OpenMediumDrive() const {
    return m_openMedium ? m_openMedium->Drive : 0;
}

// With a dirList the path comes from that list, and neither the tree nor the view mode matters.
// Otherwise the tree of the open medium is used, and a dirNo below 1 stands for the selected
// directory. There the result is empty outside Contents, for a dirNo past the last item and for a
// fileNo below -1.
std::string TVolutrakForm::GetEntryPath(std::int32_t dirNo, std::int32_t fileNo,
                                        const TOutlineDirList* dirList) const {
    const char drive = OpenMediumDrive();
    if (drive == 0) return {};
    if (dirList) return DirListEntryPath(drive, *dirList, dirNo, fileNo);

    if (dirNo < 1) dirNo = OutlineDirs->SelectedItem();
    // A file number below -1 (the key of a foreign or damaged remarks file) names no entry.
    if (dirNo < 1 || dirNo > OutlineDirs->ItemCount() || fileNo < -1 ||
        m_viewMode != TViewMode::Contents)
        return {};
    std::string path(1, drive);
    path += ':';
    // substr(1) drops the first character and needs a full path that is not empty. A path of one
    // character thus leaves just the drive, the colon and the backslash added next, as in "C:\".
    path += OutlineDirs->FullPath(dirNo).substr(1);
    path += '\\';
    const auto* files = static_cast<const TFileList*>(OutlineDirs->Data(dirNo));
    // A fileNo of -1 or past the end of the list gives the directory itself, ending in a
    // backslash.
    if (files && fileNo >= 0 && fileNo < files->Count()) path += files->Get(fileNo).Name;
    return path;
}
