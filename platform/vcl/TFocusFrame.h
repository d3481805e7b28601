#pragma once

#include "platform/vcl/TControlOverlay.h"

namespace vcl {

// Marks the control that holds the keyboard focus with a frame in its selection colour, for
// controls that draw no border of their own. The frame stays while a menu of the window is
// open, since the keys go back to the control when the menu closes.
class TFocusFrame : public TControlOverlay {
    Q_OBJECT

public:
    static constexpr int kWidth = 2;

    explicit TFocusFrame(QWidget* control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

} // namespace vcl
