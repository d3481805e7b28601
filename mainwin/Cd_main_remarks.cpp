#include <QAction>
#include <QToolButton>

#include <new>

#include "catalog/MediaList.h"
#include "mainwin/Cd_main.h"
#include "media/CatalogError.h"
#include "platform/vcl/TMemo.h"
#include "platform/vcl/TOutline.h"
#include "platform/vcl/TStringGrid.h"

namespace {

const char* const kNoRemarks = "(Keine Bemerkungen)";
constexpr TRemarkKey kNoRemark{};
// The text rectangle of a pane: the client area moved in at the left and at the right.
constexpr int kMemoMarginLeft = 4;
constexpr int kMemoMarginRight = 2;

} // namespace

vcl::TMemo* TVolutrakForm::RemarkPaneOf(const QObject* owner) const {
    if (owner == OutlineDirs) return MemoDirComment;
    if (owner == StringGridDirs) return MemoFileComment;
    return nullptr;
}

TRemarkKey& TVolutrakForm::RemarkKeyOf(const vcl::TMemo* pane) {
    return pane == MemoDirComment ? m_dirRemarkKey : m_fileRemarkKey;
}

void TVolutrakForm::SyncRemarkPane(QObject* sender, bool storeOnly) {
    vcl::TMemo* pane = RemarkPaneOf(sender);
    // A hidden pane keeps its text, its modified flag and its key.
    if (!pane || pane->isHidden()) return;
    TRemarkKey& key = RemarkKeyOf(pane);
    if (pane->Modified() && !key.IsNone()) {
        bool stored = false;
        try {
            // An empty text removes the remark.
            stored = m_comments->SetComment(key.DirNo, key.FileNo, pane->Text()) >= 0;
        } catch (const std::bad_alloc&) {
        }
        // Without memory for it the pane keeps its text and its key, and the next change of
        // remark tries again.
        if (!stored) return;
    }
    if (storeOnly) return;

    const std::int32_t dirNo = OutlineDirs->SelectedItem();
    if (pane == MemoDirComment) {
        key = {dirNo, -1};
    } else {
        key = {dirNo, StringGridDirs->Row() - 1};
        // A directory without files shows an empty first row.
        pane->setEnabled(!StringGridDirs->Cells(0, 1).isEmpty());
    }
    // Without a selected directory there is nothing a remark could belong to.
    if (dirNo < 1) key = kNoRemark;

    std::int32_t index = 0;
    const TCommentRecord* remark =
        !key.IsNone() && m_comments->FindComment(key.DirNo, key.FileNo, index)
            ? m_comments->Comment(index)
            : nullptr;
    pane->SetText(remark && !remark->Text.empty() ? remark->Text : std::string_view(kNoRemarks));
}

void TVolutrakForm::LayoutRemarkPanes() {
    LayoutRemarkPane(MemoDirComment, PanelSplitHLeft, ItemViewDirMemo, OutlineDirs);
    LayoutRemarkPane(MemoFileComment, PanelSplitHRight, ItemViewFileMemo, StringGridDirs);
    SetMemoMargins();
}

// owner: the control the pane follows, which also takes the focus from a pane switched off.
void TVolutrakForm::LayoutRemarkPane(vcl::TMemo* pane, QWidget* splitBar, const QAction* item,
                                     QWidget* owner) {
    const bool show = m_viewMode == TViewMode::Contents && item->isChecked();
    const bool moveFocus = !show && ActiveControl() == pane;
    splitBar->setVisible(show);
    pane->setVisible(show);
    if (show) SyncRemarkPane(owner, false);
    if (moveFocus && !owner->isHidden()) owner->setFocus();
}

bool TVolutrakForm::SaveRemarks() {
    if (!m_comments->Modified()) return true;
    if (!m_openMedium) return true;
    const std::string path = RemarksPathOf(m_openMedium->FileName);
    const ResultCode result = m_comments->SaveToFile(path);
    if (result == ResultCode::Ok) return true;
    ShowCatalogError(path, result, TCatalogOperation::SaveRemarks);
    return false;
}

void TVolutrakForm::ItemViewDirMemoClick(QObject* sender) {
    ToggleRemarkPane(ItemViewDirMemo, SpeedButtonViewDirMemo, sender);
}

void TVolutrakForm::ItemViewFileMemoClick(QObject* sender) {
    ToggleRemarkPane(ItemViewFileMemo, SpeedButtonViewFileMemo, sender);
}

void TVolutrakForm::ToggleRemarkPane(QAction* item, QToolButton* button, QObject* sender) {
    item->setChecked(!item->isChecked());
    // The tool button has changed its own state when it is the sender.
    if (sender != button) button->setChecked(item->isChecked());
    LayoutRemarkPanes();
}

void TVolutrakForm::MemoDirCommentEnter(QObject* sender) {
    auto* pane = qobject_cast<vcl::TMemo*>(sender);
    if (!pane || pane->FirstLine() != QLatin1String(kNoRemarks)) return;
    pane->SetText({});
    pane->SetModified(false);
}

void TVolutrakForm::SetMemoMargins() {
    for (vcl::TMemo* pane : {MemoDirComment, MemoFileComment})
        if (!pane->isHidden()) pane->SetMargins(kMemoMarginLeft, kMemoMarginRight);
}
