/*
 * Resizes the panes of the main window by dragging one of its three split bars. SplitBarEvent
 * turns the mouse and key events of a bar into a drag: a press starts it, moves draw a band in the
 * pane under the pointer as a preview, and a release or Esc ends it through EndSplitDrag, which
 * leads to the new size or just removes the bands. m_dragBar names the bar of the running drag.
 * The band members remember where a band is drawn, or kNoBand, since a band is removed by toggling
 * it at that same place.
 */
#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>

#include <algorithm>

#include "mainwin/Cd_main.h"
#include "platform/vcl/TDragBands.h"
#include "platform/vcl/TMemo.h"
#include "platform/vcl/TOutline.h"
#include "platform/vcl/TStringGrid.h"

namespace {

// A pane dragged smaller than this would be no use; the same limits apply to the stored
// sizes at the next start.
constexpr int kMinLeftWidth = 30;
constexpr int kMinRemarkHeight = 15;

// A control gets its TDragBands on first use, and later calls find it among the control's
// children. Searching direct children alone keeps the bands of a nested control from being taken.
vcl::TDragBands& BandsOf(QWidget* control) {
    auto* bands = control->findChild<vcl::TDragBands*>(QString(), Qt::FindDirectChildrenOnly);
    return bands ? *bands : *new vcl::TDragBands(control);
}

// Without the limits a large coordinate would wrap: 40000 would turn into -25536, while here it
// becomes 32766.
std::int16_t ClampedCoordinate(int value) {
    return static_cast<std::int16_t>(std::clamp(value, -32768, 32766));
}

} // namespace

bool TVolutrakForm::IsSplitBar(const QObject* object) const {
    return object &&
           (object == PanelSplit || object == PanelSplitHLeft || object == PanelSplitHRight);
}

// childAt returns the innermost widget, which may lie inside one of the listed controls, so the
// loop climbs the parents until it meets one of them. Null means that the pointer is over none of
// them.
QWidget* TVolutrakForm::SplitDropTarget(const QPoint& globalPos) const {
    const QWidget* client = centralWidget();
    for (QWidget* child = client->childAt(client->mapFromGlobal(globalPos)); child;
         child = child->parentWidget())
        for (QWidget* control : std::initializer_list<QWidget*>{
                 OutlineDirs, MemoDirComment, PanelSplitHLeft, PanelSplit, LabelCDComment,
                 StringGridDirs, MemoFileComment, PanelSplitHRight})
            if (child == control) return control;
    return nullptr;
}

bool TVolutrakForm::SplitBarEvent(QFrame* bar, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) break;
        // A drag whose release never arrived (the pointer was taken away) counts as abandoned.
        if (m_dragBar) EndSplitDrag(nullptr, 0, 0);
        m_dragBar = bar;
        // The bar's cursor stays on wherever the pointer goes; Esc abandons the drag.
        QApplication::setOverrideCursor(bar->cursor());
        // Brings Esc to the bar whichever control has the focus; EndSplitDrag releases the
        // keyboard again.
        bar->grabKeyboard();
        return true;
    case QEvent::MouseMove:
        if (m_dragBar != bar) break;
        {
            // While the button is down Qt sends the moves to the bar, so the pane under the
            // pointer has to be found from the global position.
            const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            if (QWidget* target = SplitDropTarget(global)) {
                const QPoint local = target->mapFromGlobal(global);
                SplitDragOver(target, bar, local.x(), local.y());
            }
        }
        return true;
    case QEvent::MouseButtonRelease:
        if (m_dragBar != bar || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) break;
        {
            const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            QWidget* target = SplitDropTarget(global);
            const QPoint local = target ? target->mapFromGlobal(global) : QPoint();
            EndSplitDrag(target, local.x(), local.y());
        }
        return true;
    case QEvent::KeyPress:
        if (m_dragBar != bar || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape) break;
        EndSplitDrag(nullptr, 0, 0);
        return true;
    default:
        break;
    }
    return false;
}

// Call it only while m_dragBar is set, as the bar is used without a test. The member is cleared
// first, and the keyboard grab and the override cursor from the press are each undone once. A null
// target ends the drag without changing a size.
void TVolutrakForm::EndSplitDrag(QWidget* target, int x, int y) {
    QFrame* bar = std::exchange(m_dragBar, nullptr);
    bar->releaseKeyboard();
    QApplication::restoreOverrideCursor();
    if (bar == PanelSplit)
        PanelSplitEndDrag(target, x, y);
    else if (bar == PanelSplitHLeft)
        PanelSplitHLeftEndDrag(target, x, y);
    else
        PanelSplitHRightEndDrag(target, x, y);
}

bool TVolutrakForm::SplitDragOver(QWidget* target, QObject* source, int x, int y) {
    if (!IsSplitBar(source)) return false;
    const std::int16_t bandX = ClampedCoordinate(x);
    const std::int16_t bandY = ClampedCoordinate(y);
    if (source == PanelSplit) {
        // The band on the side the pointer has left is erased before one is drawn on the other.
        // Over a split bar neither branch applies and the bands stay where they were.
        if (target == OutlineDirs || target == MemoDirComment) {
            DrawVerticalBands(RightPaneBandControls(), kNoBand, m_bandRightV);
            DrawVerticalBands(LeftPaneBandControls(), bandX, m_bandTreeV);
        } else if (target == StringGridDirs || target == LabelCDComment ||
                   target == MemoFileComment) {
            DrawVerticalBands(LeftPaneBandControls(), kNoBand, m_bandTreeV);
            DrawVerticalBands(RightPaneBandControls(), bandX, m_bandRightV);
        }
    } else if (source == PanelSplitHLeft) {
        DrawRemarkBarBands(OutlineDirs, MemoDirComment, m_bandTreeH, m_bandDirMemoH, target, bandY);
    } else {
        DrawRemarkBarBands(StringGridDirs, MemoFileComment, m_bandGridH, m_bandFileMemoH, target,
                           bandY);
    }
    return true;
}

void TVolutrakForm::DrawRemarkBarBands(QWidget* upper, QWidget* pane, std::int16_t& upperBand,
                                       std::int16_t& paneBand, QWidget* target, std::int16_t y) {
    if (target == upper) {
        DrawDragBand(pane, false, kNoBand, paneBand);
        DrawDragBand(upper, false, y, upperBand);
    } else if (target == pane) {
        DrawDragBand(upper, false, kNoBand, upperBand);
        DrawDragBand(pane, false, y, paneBand);
    }
}

std::vector<QWidget*> TVolutrakForm::LeftPaneBandControls() const {
    std::vector<QWidget*> controls{OutlineDirs};
    if (m_viewMode == TViewMode::Contents && MemoDirComment->isVisible())
        controls.push_back(MemoDirComment);
    return controls;
}

std::vector<QWidget*> TVolutrakForm::RightPaneBandControls() const {
    if (m_viewMode != TViewMode::Contents) return {LabelCDComment};
    std::vector<QWidget*> controls{StringGridDirs};
    if (MemoFileComment->isVisible()) controls.push_back(MemoFileComment);
    return controls;
}

void TVolutrakForm::DrawVerticalBands(const std::vector<QWidget*>& controls, std::int16_t p,
                                      std::int16_t& remembered) {
    // One remembered position serves the pane's upper control and the remark pane under it.
    const std::int16_t before = remembered;
    for (QWidget* control : controls) {
        // DrawDragBand overwrites the remembered position, so it is put back for each control.
        // Going from 40 to 55, the second control would otherwise toggle 55 twice and keep its old
        // band at 40.
        remembered = before;
        DrawDragBand(control, true, p, remembered);
    }
}

void TVolutrakForm::DrawDragBand(QWidget* control, bool vertical, std::int16_t p,
                                 std::int16_t& remembered) {
    vcl::TDragBands& bands = BandsOf(control);
    if (remembered != kNoBand) bands.Toggle(vertical, remembered);
    if (p != kNoBand) bands.Toggle(vertical, p);
    remembered = p;
}

void TVolutrakForm::PanelSplitEndDrag(QWidget* target, int x, int) {
    DrawVerticalBands(LeftPaneBandControls(), kNoBand, m_bandTreeV);
    DrawVerticalBands(RightPaneBandControls(), kNoBand, m_bandRightV);
    if (target && target != PanelSplit && x != 0) {
        // x counts from the target's left edge. With the bar at 200 and 4 wide, a drop at 50 on
        // the right gives 50 + 200 - 4 = 246; on the left, x is the width itself.
        const bool rightOfBar = target->parentWidget()->x() > PanelSplit->x();
        const int width = rightOfBar ? x + PanelSplit->x() - PanelSplit->width() : x;
        // The right pane keeps its minimum width: the window never grows from a drop.
        const int widest = PanelRight->geometry().right() + 1 - PanelLeft->x() -
                           PanelSplit->width() - PanelRight->minimumWidth();
        // The lower limit is applied last, so it wins when the window is too narrow for both.
        PanelLeft->setFixedWidth(std::max(kMinLeftWidth, std::min(width, widest)));
    }
    SetMemoMargins();
}

void TVolutrakForm::PanelSplitHLeftEndDrag(QWidget* target, int x, int y) {
    EndRemarkPaneDrag(PanelSplitHLeft, OutlineDirs, MemoDirComment, m_bandTreeH, m_bandDirMemoH,
                      target, x, y);
}

void TVolutrakForm::PanelSplitHRightEndDrag(QWidget* target, int x, int y) {
    EndRemarkPaneDrag(PanelSplitHRight, StringGridDirs, MemoFileComment, m_bandGridH,
                      m_bandFileMemoH, target, x, y);
}

void TVolutrakForm::EndRemarkPaneDrag(QFrame* bar, QWidget* upper, QWidget* pane,
                                      std::int16_t& upperBand, std::int16_t& paneBand,
                                      QWidget* target, int, int y) {
    DrawDragBand(upper, false, kNoBand, upperBand);
    DrawDragBand(pane, false, kNoBand, paneBand);
    if (target && target != bar && y != 0) {
        // A drop above the bar enlarges the pane, one below shrinks it. With a pane 100 high and
        // the bar at 200, a drop at 150 in the upper control gives 100 + 200 - 150 = 150, and one
        // at 30 in the pane gives 100 - 30 - 2 = 68.
        const int height =
            target->y() > bar->y() ? pane->height() - y - 2 : pane->height() + bar->y() - y;
        // The control above keeps its minimum height: the window never grows from a drop.
        const int tallest = bar->parentWidget()->height() - bar->height() - upper->minimumHeight();
        pane->setFixedHeight(std::max(kMinRemarkHeight, std::min(height, tallest)));
    }
    SetMemoMargins();
}
