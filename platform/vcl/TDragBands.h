#pragma once

#include <vector>

#include "platform/vcl/TControlOverlay.h"

namespace vcl {

// The feedback bands of a splitter drag over one control: 3 pixels thick, across the whole
// control, drawn by inverting what lies beneath. Toggle draws a band where there is none and
// erases the band that is there, as drawing twice in inverting ink does.
class TDragBands : public TControlOverlay {
    Q_OBJECT

public:
    static constexpr int kThickness = 3;

    struct TBand {
        bool Vertical; // a vertical band at x = Position, else a horizontal one at y
        int Position;
        friend bool operator==(const TBand&, const TBand&) = default;
    };

    explicit TDragBands(QWidget* control);

    void Toggle(bool vertical, int position);
    // The bands now drawn, in the order they were drawn.
    const std::vector<TBand>& Bands() const { return m_bands; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect BandRect(const TBand& band) const;

    std::vector<TBand> m_bands;
};

} // namespace vcl
