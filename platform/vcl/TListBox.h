#pragma once

#include <QListWidget>

namespace vcl {

// The list box. Its horizontal scrolling does not follow the width of its items but a fixed
// extent (LB_SETHORIZONTALEXTENT): the items can be scrolled by the extent less the width of
// the client area, in pixels; an extent no wider than the client area (and the default of 0)
// allows no horizontal scrolling, and the scroll bar shows only while scrolling is possible.
class TListBox : public QListWidget {
    Q_OBJECT

public:
    explicit TListBox(QWidget* parent = nullptr);

    int HorizontalExtent() const { return m_horizontalExtent; }
    void SetHorizontalExtent(int pixels);

protected:
    void updateGeometries() override;

private:
    int m_horizontalExtent = 0;
};

} // namespace vcl
