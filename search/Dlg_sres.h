#pragma once

#include <QWidget>

#include <cstdint>
#include <span>
#include <string>

#include "catalog/MediaList.h"
#include "platform/Messages.h"
#include "search/MediaSearch.h"
#include "search/SearchResultsModel.h"

class QLabel;
class QPushButton;
class QTableView;

// What "Gehe zu" asks the main window to show (WM_GOTOHIT, valid during the call only).
struct TGotoRecord {
    std::int32_t DirNo = 0;
    std::int32_t FileNo = -1;
    std::int32_t TextPos = -1;
    std::string MediumName;
    std::string MediumFile; // the data file of the medium the hit was found on: its identity
};

// The results window of the search across media: a tool window above its owner (the main
// window) listing the hits while they are found, with abort, close and "Gehe zu". The owner
// runs Search; closing the window during a search counts as its abort button, and the window
// is then only hidden until the owner ends the search and deletes it.
class TDlgSearchResults : public QWidget, public ISearchResults {
    Q_OBJECT

public:
    // gotoTarget (the owner) receives WM_GOTOHIT with a TGotoRecord.
    TDlgSearchResults(QWidget* owner, platform::IMessageTarget* gotoTarget);

    // The grid's font and row height, given by the owner when it creates the window.
    void SetGridFont(const QFont& font, int rowHeight);
    void ClearResults();
    void SetSearchTerm(const std::string& term);
    void FinishResults(bool gotoPossible);
    // The loop of a search across media with this window as the receiver: the rows found so
    // far are shown and pending messages processed at the loop's points, at most every
    // kRepaintMs. The caller clears the rows first and finishes them afterwards.
    TMediaSearchOutcome Search(std::span<const TMediumRecord* const> media,
                               const TSearchParams& params);
    bool Searching() const { return m_searching; }
    std::int32_t HitCount() const { return m_model->Count(); }

    // ISearchResults
    void BeginMedium(const TMediumRecord& medium) override;
    bool AddResult(std::string_view mediumName, std::string_view path, std::int32_t dirNo,
                   std::int32_t fileNo, std::int32_t textPos) override;
    bool AbortRequested() const override { return m_abort; }
    bool Closed() const override { return m_closed; }

    static constexpr int kRepaintMs = 20;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormResize();
    void ButtonGotoClick();
    void ButtonCancelClick();
    // The rows appended since the last time, and the count, become visible.
    void ShowNewRows();

    platform::IMessageTarget* m_gotoTarget;
    TSearchResultsModel* m_model;
    std::string m_mediumFile; // the data file of the medium being searched
    bool m_abort = false;
    bool m_closed = false;
    bool m_searching = false;
    int m_col0Width = 0;

    QLabel* LabelResCount = nullptr;
    QLabel* LabelSearchStr = nullptr;
    QLabel* LabelAbort = nullptr;
    QTableView* StringGridResults = nullptr;
    QPushButton* ButtonGoto = nullptr;
    QPushButton* ButtonClose = nullptr;
    QPushButton* ButtonCancel = nullptr;
};
