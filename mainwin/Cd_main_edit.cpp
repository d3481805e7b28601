/*
 * Sends the edit commands to the control that has the keyboard focus. ActiveControl finds it and
 * ActiveRemarkPane narrows it to the two remark panes, which do their own undo, cut, copy, paste
 * and selecting; the tree and the file list are handled case by case. PopupEditClick uses the same
 * two lookups to enable the menu items, and Timer1Timer runs it first and then passes three of the
 * results on to the tool buttons. Copying the path is the exception: it goes by the selection, not
 * by the focus.
 */
#include <QAction>
#include <QToolButton>

#include <new>

#include "mainwin/Cd_main.h"
#include "mainwin/GridTableText.h"
#include "platform/Charset.h"
#include "platform/Messages.h"
#include "platform/vcl/Clipboard.h"
#include "platform/vcl/TMemo.h"
#include "platform/vcl/TOutline.h"
#include "platform/vcl/TStringGrid.h"

QWidget* TVolutrakForm::ActiveControl() const {
    // A window's focusWidget stays set while a menu is open, so menu commands still find their
    // control. The window is not its own ancestor, so focus on the window itself counts as none.
    QWidget* control = focusWidget();
    return control && isAncestorOf(control) ? control : nullptr;
}

vcl::TMemo* TVolutrakForm::ActiveRemarkPane() const {
    QWidget* control = ActiveControl();
    return control == MemoDirComment || control == MemoFileComment
               ? static_cast<vcl::TMemo*>(control)
               : nullptr;
}

void TVolutrakForm::ItemEditUndoClick(QObject*) {
    // A list with the focus stays silent; the beep is for no focused control.
    if (!ActiveControl()) {
        platform::MessageBeep(0);
        return;
    }
    // Only the remark panes can undo; the other controls ignore the command.
    if (vcl::TMemo* pane = ActiveRemarkPane()) pane->undo();
}

void TVolutrakForm::ItemEditCutClick(QObject*) {
    if (vcl::TMemo* pane = ActiveRemarkPane())
        pane->cut();
    else
        platform::MessageBeep(0);
}

void TVolutrakForm::ItemEditPasteClick(QObject*) {
    if (vcl::TMemo* pane = ActiveRemarkPane())
        pane->paste();
    else
        platform::MessageBeep(0);
}

void TVolutrakForm::ItemEditDeleteClick(QObject*) {
    if (vcl::TMemo* pane = ActiveRemarkPane())
        pane->ClearSelection();
    else
        platform::MessageBeep(0);
}

void TVolutrakForm::ItemEditSelAllClick(QObject*) {
    // With 4 columns and 11 rows the list's selection becomes columns 0 to 3 of rows 1 to 10.
    QWidget* control = ActiveControl();
    if (vcl::TMemo* pane = ActiveRemarkPane()) {
        pane->selectAll();
    } else if (control == StringGridDirs) {
        // Every file row with all its columns, without the header row.
        StringGridDirs->SetSelection(
            {0, 1, StringGridDirs->ColCount() - 1, StringGridDirs->RowCount() - 1});
    }
}

void TVolutrakForm::ItemEditCopyClick(QObject*) {
    QWidget* control = ActiveControl();
    if (vcl::TMemo* pane = ActiveRemarkPane()) {
        pane->copy();
    } else if (control == OutlineDirs) {
        // The directory's name (the root's is a backslash) or the medium's name.
        const std::int32_t selected = OutlineDirs->SelectedItem();
        if (selected > 0) vcl::SetClipboardText(platform::OemToAnsi(OutlineDirs->Text(selected)));
    } else if (control == StringGridDirs) {
        // The table text is complete before the clipboard call, so running out of memory while
        // building it leaves the clipboard alone.
        try {
            vcl::SetClipboardText(GridTableText(*StringGridDirs, StringGridDirs->Selection()));
        } catch (const std::bad_alloc&) {
            platform::MessageBeep(0);
        }
    }
}

void TVolutrakForm::ItemEditCopyPathClick(QObject*) {
    // Row 0 is the header, so grid row 1 is file 0; with the header current the index is -1 and
    // names no file.
    const std::string path =
        GetEntryPath(OutlineDirs->SelectedItem(), StringGridDirs->Row() - 1, nullptr);
    // Outside the contents view there is no path; the clipboard keeps what it holds.
    if (path.empty()) {
        platform::MessageBeep(0);
        return;
    }
    vcl::SetClipboardText(platform::OemToAnsi(path));
}

void TVolutrakForm::PopupEditClick() {
    QWidget* control = ActiveControl();
    // Without a focused control the items keep their last state.
    if (!control) return;
    const vcl::TMemo* pane = ActiveRemarkPane();
    const bool paneSelection = pane && pane->HasSelection();
    EnableCommand(ItemEditUndo, pane && pane->CanUndo());
    EnableCommand(ItemEditCut, paneSelection);
    EnableCommand(ItemEditDelete, paneSelection);
    EnableCommand(ItemEditPaste, pane && vcl::ClipboardHasText());
    EnableCommand(ItemEditCopy, paneSelection ||
                                    (control == OutlineDirs && OutlineDirs->SelectedItem() > 0) ||
                                    control == StringGridDirs);
    EnableCommand(ItemEditSelAll, pane || control == StringGridDirs);
    EnableCommand(ItemEditCopyPath,
                  m_viewMode == TViewMode::Contents && OutlineDirs->SelectedItem() > 0);
}

void TVolutrakForm::Timer1Timer() {
    PopupEditClick();
    EnableCommand(SpeedButtonCut, ItemEditCut->isEnabled());
    EnableCommand(SpeedButtonCopy, ItemEditCopy->isEnabled());
    EnableCommand(SpeedButtonPaste, ItemEditPaste->isEnabled());
}
