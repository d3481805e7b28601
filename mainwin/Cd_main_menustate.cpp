#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "mainwin/Cd_main.h"
#include "platform/vcl/TMenuStyle.h"

void TVolutrakForm::PrepareMenus() {
    // The menus share one style, owned by the menu bar, which outlives them all.
    auto* style = new vcl::TMenuStyle;
    style->setParent(menuBar());
    for (QMenu* menu : menuBar()->findChildren<QMenu*>())
        menu->setStyle(style);
    connect(findChild<QMenu*>(QStringLiteral("MenuSearch")), &QMenu::aboutToShow, this,
            &TVolutrakForm::PopupSearchClick);
    connect(findChild<QMenu*>(QStringLiteral("MenuView")), &QMenu::aboutToShow, this,
            &TVolutrakForm::PopupViewClick);
}

void TVolutrakForm::PopupSearchClick() {
    // The search across media keeps the state that the number of media gave it.
    const bool contents = m_viewMode == TViewMode::Contents;
    EnableCommand(ItemSearchOne, contents);
    EnableCommand(ItemSearchNext, contents);
}

void TVolutrakForm::PopupViewClick() {
    const bool contents = m_viewMode == TViewMode::Contents;
    EnableCommand(ItemViewDirMemo, contents);
    EnableCommand(ItemViewFileMemo, contents);
}
