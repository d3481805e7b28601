#pragma once

#include <QDialog>

#include <vector>

#include "search/SearchParams.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QTabWidget;
class QToolButton;
struct TMediumRecord;

// The search dialog: the term, the options and, in the form for several media, the media to
// search. It edits the search parameters and the two media lists in place when OK is pressed
// (also when the wildcard warning keeps it open); Cancel changes nothing more. Media are known
// by their records, never by their names. The lists are absent in the form for the current
// medium.
class TDlgSearchCDs : public QDialog {
    Q_OBJECT

public:
    using TMediaRefs = std::vector<TMediumRecord*>;

    // available: the media not to search (left list); toSearch: those to search (right list).
    TDlgSearchCDs(QWidget* owner, TSearchParams& params, TMediaRefs* available,
                  TMediaRefs* toSearch);

    // The form for the current medium has no media page; the one for several media no
    // "only below" option.
    void RemoveMediaPage();
    void HideCheckBoxFrom();
    void SetHelpContext(int context) { m_helpContext = context; }

    void accept() override; // the OK button: ButtonOkClick

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void FormCreate();
    void ButtonOkClick();
    void ButtonHelpClick();
    void IncludeBtnClick();
    void ExcludeBtnClick();
    void IncAllBtnClick();
    void ExcAllBtnClick();
    void EditSearchTextChange();
    void RadioButtonFilesClick();
    void RadioButtonTextClick();
    // Moves the selected items of list to target, from the last to the first.
    void MoveSelected(QListWidget* list, QListWidget* target);
    // Focuses list and selects the item at index, clamped to the list.
    void SetItem(QListWidget* list, int index);
    int GetFirstSelection(const QListWidget* list) const;
    void SetButtons();
    // Moves the entries of `from` that the list box `shown` holds to the end of `to`.
    static void TakeOver(TMediaRefs& from, TMediaRefs& to, const QListWidget* shown);

    TSearchParams& m_params;
    TMediaRefs* m_available;
    TMediaRefs* m_toSearch;
    int m_helpContext = 0;

    QTabWidget* TabbedNotebook1 = nullptr;
    QLineEdit* EditSearchText = nullptr;
    QRadioButton* RadioButtonFiles = nullptr;
    QRadioButton* RadioButtonDirs = nullptr;
    QRadioButton* RadioButtonBoth = nullptr;
    QRadioButton* RadioButtonText = nullptr;
    QCheckBox* CheckBoxCase = nullptr;
    QCheckBox* CheckBoxWord = nullptr;
    QCheckBox* CheckBoxFrom = nullptr;
    QListWidget* SrcList = nullptr;
    QListWidget* DstList = nullptr;
    QToolButton* IncludeBtn = nullptr;
    QToolButton* IncAllBtn = nullptr;
    QToolButton* ExcludeBtn = nullptr;
    QToolButton* ExAllBtn = nullptr;
    QPushButton* ButtonOk = nullptr;
};
