/*
 * Runs the text search in the open medium or over several cataloged media and brings the main
 * window to a hit. The dialog fills m_searchParams, which the later steps read. For the open
 * medium, m_searchPosition remembers where the next walk resumes, so a first search and a repeated
 * one share one path that ends in ShowSearchHit. A search over several media fills a separate
 * results window instead, and a hit sent back from there opens its medium first if needed and then
 * goes through ShowSearchHit too.
 */
#include <QAction>
#include <QApplication>

#include <algorithm>
#include <new>
#include <vector>

#include "mainwin/Cd_main.h"
#include "mainwin/OutlineDirAdapter.h"
#include "mainwin/dialogs/MessageDialog.h"
#include "media/CatalogError.h"
#include "platform/vcl/ScopedCursor.h"
#include "platform/vcl/TMemo.h"
#include "platform/vcl/TOutline.h"
#include "platform/vcl/TStringGrid.h"
#include "search/Dlg_srch.h"
#include "search/Dlg_sres.h"
#include "search/SearchWalks.h"

namespace {

constexpr int kHelpSearchOne = 310;
constexpr int kHelpSearchAll = 330;

const QString kSearchCaption = QStringLiteral("Suchen");

// The name walk over the tree of the open medium.
bool SearchOutline(vcl::TOutline& tree, const TSearchParams& params, std::int32_t& index,
                   std::int32_t& subIndex) {
    return SearchDirSource(OutlineDirAdapter(tree), params, index, subIndex);
}

} // namespace

// SeveralMedia must be set before the call, since it picks the form of the dialog: with the media
// page and both media lists, or without the page and with null lists. False means the dialog was
// not accepted, and the callers then start no search.
bool TVolutrakForm::RunSearchDialog() {
    const bool several = m_searchParams.SeveralMedia;
    TDlgSearchCDs dialog(this, m_searchParams, several ? &m_mediaAvailable : nullptr,
                         several ? &m_mediaToSearch : nullptr);
    if (several) {
        dialog.HideCheckBoxFrom();
        dialog.SetHelpContext(kHelpSearchAll);
    } else {
        dialog.RemoveMediaPage();
        dialog.SetHelpContext(kHelpSearchOne);
    }
    return dialog.exec() == QDialog::Accepted;
}

void TVolutrakForm::ItemSearchOneClick(QObject*) {
    if (m_viewMode != TViewMode::Contents) return;
    m_searchParams.SeveralMedia = false;
    if (!RunSearchDialog()) return;
    // A search below one directory begins at the selected item and is bounded by SubtreeStopIndex;
    // otherwise it begins at item 1 with StopIndex -1. Both branches must write StopIndex, because
    // m_searchParams keeps its values from one search to the next.
    if (m_searchParams.OnlyBelow) {
        const std::int32_t selected = OutlineDirs->SelectedItem();
        m_searchPosition.SearchIndex = selected;
        m_searchParams.StopIndex = SubtreeStopIndex(OutlineDirAdapter(*OutlineDirs), selected);
    } else {
        m_searchPosition.SearchIndex = 1;
        m_searchParams.StopIndex = -1;
    }
    m_searchPosition.SearchSubIndex = kDirName;
    ItemSearchNextClick(nullptr);
}

void TVolutrakForm::ItemSearchNextClick(QObject*) {
    if (m_viewMode != TViewMode::Contents) return;
    TSearchPosition& at = m_searchPosition;
    if (at.SearchIndex == kNoSearch) {
        platform::MessageBeep(0);
        return;
    }
    // A name search leaves this at -1, and ShowSearchHit then selects no text.
    std::int32_t textPos = -1;
    const bool found =
        m_searchParams.SearchRemarks
            ? SearchComments(*m_comments, m_searchParams, at.SearchIndex, at.SearchSubIndex,
                             textPos)
            : SearchOutline(*OutlineDirs, m_searchParams, at.SearchIndex, at.SearchSubIndex);
    if (found) {
        ShowSearchHit(at.SearchIndex, at.SearchSubIndex, textPos);
        // The position moves past the hit at once, or the next search would find the same one
        // again. When it cannot move on, the position is reset without a message, as the user has
        // just been shown a hit.
        if (AdvanceSearchPosition(m_searchParams, at.SearchIndex, at.SearchSubIndex)) return;
    }
    at = TSearchPosition{};
    if (!found)
        ShowMessageDialog(QStringLiteral("Keine (weitere) Übereinstimmung\r\ngefunden!"),
                          kSearchCaption, TMsgDlgType::Information, mbOK);
}

vcl::TMemo* TVolutrakForm::SwitchRemarkPaneOn(bool filePane) {
    QAction* item = filePane ? ItemViewFileMemo : ItemViewDirMemo;
    if (!item->isChecked()) item->trigger();
    return filePane ? MemoFileComment : MemoDirComment;
}

void TVolutrakForm::ShowSearchHit(std::int32_t dirIndex, std::int32_t fileIndex,
                                  std::int32_t textPos) {
    if (m_viewMode != TViewMode::Contents || dirIndex < 1 || dirIndex > OutlineDirs->ItemCount()) {
        platform::MessageBeep(0);
        return;
    }
    // Collected from the inside out and expanded in reverse, so an outer directory is open before
    // the ones in it.
    std::vector<std::int32_t> ancestors;
    for (std::int32_t up = OutlineDirs->Parent(dirIndex); up > 0; up = OutlineDirs->Parent(up))
        ancestors.push_back(up);
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it)
        if (!OutlineDirs->Expanded(*it)) OutlineDirs->Expand(*it);
    if (OutlineDirs->SelectedItem() != dirIndex) OutlineDirs->SetSelectedItem(dirIndex);

    const auto* files = static_cast<const TFileList*>(OutlineDirs->Data(dirIndex));
    // Keeps the number asked for, to be compared at the end. With 5 files and fileIndex 7,
    // fileIndex becomes -1 while this stays 7, so the text position in the file's remark is not
    // applied to the directory's remark.
    const std::int32_t remarkFile = fileIndex;
    if (fileIndex >= 0 && (!files || fileIndex >= files->Count()))
        fileIndex = -1; // a file that is not in the list: show its directory
    const bool remarks = m_searchParams.SearchRemarks;
    vcl::TMemo* pane = remarks ? SwitchRemarkPaneOn(fileIndex >= 0) : nullptr;
    if (fileIndex >= 0) {
        // Row 0 holds the headers, so file 0 is in row 1.
        StringGridDirs->SetRow(fileIndex + 1);
        if (!remarks && !StringGridDirs->hasFocus()) StringGridDirs->setFocus();
    } else if (!remarks && !OutlineDirs->hasFocus()) {
        OutlineDirs->setFocus();
    }
    if (!pane) return;
    if (!pane->hasFocus()) pane->setFocus();
    // A hit on a file the list does not hold shows the directory pane: nothing to select.
    if (textPos >= 0 && remarkFile == fileIndex)
        pane->SelectBytes(static_cast<std::size_t>(textPos), m_searchParams.SearchText.size());
}

void TVolutrakForm::ItemSearchAllClick(QObject*) {
    m_searchParams.SeveralMedia = true;
    m_searchParams.StopIndex = -1;
    if (!RunSearchDialog()) return;
    if (!m_searchResults || m_searchResults->Closed()) {
        // Cleared first, so that a failed allocation leaves null here and not the closed window.
        m_searchResults = nullptr;
        try {
            auto* window = new TDlgSearchResults(this, this);
            // Rows twice the list font's size in points, in pixels of this screen.
            const QFont font = StringGridDirs->font();
            const int dpi = logicalDpiY();
            // A 9 point font gives 18 at 96 dpi and 18 * 144 / 96 = 27 at 144 dpi. Qt reports -1
            // points for a font sized in pixels; the lower limit of 1 keeps the height positive.
            int rowHeight = 2 * std::max(font.pointSize(), 1);
            if (dpi != 96) rowHeight = rowHeight * dpi / 96;
            window->SetGridFont(font, rowHeight);
            window->show();
            window->repaint();
            m_searchResults = window;
        } catch (const std::bad_alloc&) {
            platform::MessageBeep(0);
            return;
        }
    }
    m_searchResults->SetSearchTerm(m_searchParams.SearchText);
    SearchSeveralMedia();
}

void TVolutrakForm::SetSearchRunning(bool running) {
    // Input reaches the results window only; the main window beeps (see RefuseDuringCommand).
    m_commandRunning = running;
    if (running)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

void TVolutrakForm::SearchSeveralMedia() {
    TDlgSearchResults* window = m_searchResults;
    if (!window) return;
    // A window without hits, such as one just created, is closed again; one that still shows
    // earlier hits stays.
    if (m_mediaToSearch.empty()) {
        ShowMessageDialog(QStringLiteral("Keine Datenträger ausgewählt!"), kSearchCaption,
                          TMsgDlgType::Warning, mbOK);
        if (window->HitCount() == 0) window->close();
        return;
    }
    const std::vector<const TMediumRecord*> media(m_mediaToSearch.begin(), m_mediaToSearch.end());
    TMediaSearchOutcome outcome;
    {
        const vcl::ScopedCursor hourglass(Qt::WaitCursor);
        SetSearchRunning(true);
        window->ClearResults();
        outcome = window->Search(media, m_searchParams);
        SetSearchRunning(false);
    }
    platform::MessageBeep(0);
    if (!outcome.ListsCreated) return;
    // Read once, before deleteLater: the code below must not ask the window again when it was
    // closed.
    const bool closed = window->Closed();
    if (closed) {
        // Closed while the search ran: it waited for the search to end.
        window->deleteLater();
        m_searchResults = nullptr;
    } else {
        window->FinishResults(outcome.Hits > 0);
    }
    for (const TUnreadableMedium& unreadable : outcome.Unreadable)
        ShowCatalogError(unreadable.Path, unreadable.Code, TCatalogOperation::ReadContents);
    if (outcome.Hits == 0 && !closed) {
        ShowMessageDialog(QStringLiteral("Suchbegriff wurde auf den\r\nausgewählten "
                                         "Datenträgern\r\nnicht gefunden!"),
                          kSearchCaption, TMsgDlgType::Information, mbOK);
        window->close();
    }
}

// The hit names its medium by file, which is looked up afresh in m_mediaList. If that medium is
// already open, both steps below are skipped. Neither step returns a result, so the view mode
// tells whether it went through.
void TVolutrakForm::OnGotoHit(const TGotoRecord& hit) {
    const TMediumInfo* medium = nullptr;
    for (const auto& record : m_mediaList)
        if (record->Info && record->Info->FileName == hit.MediumFile) {
            medium = record->Info.get();
            break;
        }
    if (!medium) return; // the medium is no longer cataloged
    if (m_viewMode == TViewMode::Contents && medium != m_openMedium) {
        ItemContentsFileClick(nullptr);
        if (m_viewMode != TViewMode::Overview) return; // its remarks could not be saved
    }
    if (m_viewMode == TViewMode::Overview) {
        // OpenMedium reads the medium of the selected item, so the selection has to come first.
        OutlineDirs->SetSelectedItem(OverviewItemOf(medium));
        OpenMedium(nullptr);
        if (m_viewMode != TViewMode::Contents) return; // the medium could not be read
    }
    ShowSearchHit(hit.DirNo, hit.FileNo, hit.TextPos);
}

TDlgSearchResults* TVolutrakForm::SearchResults() const {
    return m_searchResults;
}

void TVolutrakForm::ActivateSearchResults() {
    if (!m_searchResults || m_searchResults->Closed()) return;
    m_searchResults->activateWindow();
    m_searchResults->raise();
    m_searchResults->setFocus();
}
