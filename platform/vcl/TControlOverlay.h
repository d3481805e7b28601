#pragma once

#include <QWidget>

namespace vcl {

// A transparent widget lying over the whole of one control, above its children (the viewport
// and scroll bars of a list): what it paints appears over the control without touching it. It
// lets the mouse through, never takes the focus, and follows the control's size. The control
// owns it as its child.
class TControlOverlay : public QWidget {
    Q_OBJECT

public:
    explicit TControlOverlay(QWidget* control);

    QWidget* Control() const { return parentWidget(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Brings the overlay above the control's children again (a list creates its scroll bars
    // when it needs them).
    void Raise();
};

} // namespace vcl
