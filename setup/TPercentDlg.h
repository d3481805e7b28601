#pragma once

#include <cstdint>
#include <string_view>

#include "setup/TDlg3D.h"

class QLabel;
class QPushButton;
class TPercentBar;
struct SetupState;

// The modeless progress dialog of the copy ("Percent_Dlg"): the current source and destination,
// the percentage bar and "Abbruch". Cancelling (the button or Esc) sets CancelRequested and
// closes the dialog, which deletes itself.
class TPercentDlg : public TDlg3D {
public:
    // A dialog over parent for total bytes; the bar reset, nothing done, CancelRequested cleared.
    TPercentDlg(QWidget* parent, SetupState& state, std::int64_t total);

    // The file being copied: source into 600, destination into 601.
    void SetFiles(std::string_view source, std::string_view destination);
    // n bytes more are done; the bar shows done × 100 / total (100 % when total is 0).
    void AddProgress(std::int64_t n);

    TPercentBar* Bar() const { return m_bar; }

    void reject() override;

private:
    SetupState& m_state;
    QLabel* m_source;
    QLabel* m_destination;
    TPercentBar* m_bar;
    std::int64_t m_done = 0;
    std::int64_t m_total;
};
