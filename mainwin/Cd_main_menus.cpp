/*
 * Builds the main window's menus and tool buttons from two tables and routes their commands to the
 * form's handlers. CreateMenus and CreateToolButtons store each created action or button in the
 * form member its row names, so other code can enable or check it. Both pass their commands
 * through ConnectCommand, which asks RefuseCommand first, so a click during a running command only
 * beeps. A command with both a menu item and a button uses the same handler, which tells them
 * apart by its sender argument. Menus are looked up by object name later, so CreateMenus has to
 * run before PrepareMenus.
 */
#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QToolButton>

#include "mainwin/Cd_main.h"

namespace {

// The command a menu item or tool button runs, given the item or button as sender.
using CommandHandler = void (TVolutrakForm::*)(QObject* sender);

// The menu as a table: a top-level menu, then its items; a caption "-" is a separator, a
// submenu's items follow it as SubItem rows. Every item runs its Handler; a submenu opens.
struct TMenuRow {
    // The kind decides how CreateMenus treats a row: Menu and SubMenu become the target of the
    // rows after them, and only Item and SubItem are connected to a handler.
    enum Kind { Menu, Item, SubMenu, SubItem, Separator };
    Kind Type;
    // Null where the form keeps no pointer, as for top-level menus and separators; CreateMenus
    // then skips the assignment.
    QAction* TVolutrakForm::*Member;
    const char* Name;
    const char* Caption;
    int HelpContext;
    // kNoKey for none; CreateMenus tests the key part before it sets a shortcut.
    QKeyCombination Shortcut;
    const char* Hint;
    // Marks items with a check mark, whose state the handler changes and not Qt (see
    // ConnectCommand).
    bool Checkable;
    CommandHandler Handler = nullptr; // none for menus, submenus and separators
};

// The tool buttons, left to right; the part of the hint before "|" is the tooltip, the part
// after it the status text.
struct TToolButtonRow {
    // Assigned without a null test in CreateToolButtons, so every row must name a member.
    QToolButton* TVolutrakForm::*Member;
    const char* Name;
    // Left edge in pixels. Neighbours in a group are 24 apart and a new group starts 36 after the
    // last button: 12, 36, 60, then 96.
    int X;
    const char* Hint;
    // Base name of the image in the program's resources, without folder or extension.
    const char* Picture;
    bool Sticky;
    CommandHandler Handler;
};

// Key 0 stands for no shortcut, so a row without one still has a value to compare with.
constexpr QKeyCombination kNoKey = QKeyCombination(Qt::Key(0));

// The disabled image of a tool button picture: its shape in grey over a white copy moved down
// and right by one pixel, as engraved.
QPixmap DisabledPicture(const QPixmap& picture) {
    // A fixed format with alpha, so that transparent pixels can be told apart whatever the
    // picture's own format is.
    const QImage mask = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    QImage grey(mask.size(), QImage::Format_ARGB32);
    // A new QImage has undefined contents; the pixels not set below must be transparent.
    grey.fill(Qt::transparent);
    // The copy shares its data with grey until the first setPixel, which gives each image its own.
    QImage white = grey;
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x) {
            // A black pixel has grey value 0 and is kept; a light grey of 200 lies above 160 and
            // is dropped, as is anything fully transparent.
            const QRgb pixel = mask.pixel(x, y);
            // Light parts of the picture vanish; the dark ones make its outline.
            if (qAlpha(pixel) == 0 || qGray(pixel) > 160) continue;
            grey.setPixel(x, y, qRgb(128, 128, 128));
            // The shifted copy would fall outside at the right and bottom edge; setPixel needs
            // valid coordinates, so those points are left out.
            if (x + 1 < mask.width() && y + 1 < mask.height())
                white.setPixel(x + 1, y + 1, qRgb(255, 255, 255));
        }
    // Grey goes on top of white. With dark pixels at (3,3) and (4,4), the white point at (4,4) is
    // covered again and only the one at (5,5) remains visible.
    QPainter painter(&white);
    painter.drawImage(0, 0, grey);
    // Painting has to be finished before the image is converted.
    painter.end();
    return QPixmap::fromImage(white);
}

} // namespace

// Walks the table once, top to bottom, remembering the current menu and submenu, and connects each
// command as its action is made.
void TVolutrakForm::CreateMenus() {
    using S = TMenuRow;
    using F = TVolutrakForm;
    // Order matters: a Menu row must come before its items and a SubMenu row before its SubItem
    // rows, since the loop uses the last one seen without testing for null. A new item needs a
    // member, a handler and a unique name.
    const S items[] = {
        {S::Menu, nullptr, "MenuFile", "&Datenträger", 0, kNoKey, "", false},
        {S::Item, &F::ItemContentsFile, "ItemContentsFile", "Über&sicht", 110, kNoKey,
         "verfügbare Datenträger zeigen", false, &F::ItemContentsFileClick},
        {S::Item, &F::ItemChooseFile, "ItemChooseFile", "&Inhalt", 120, kNoKey,
         "Inhalt des selektierten Datenträgers anzeigen", false, &F::ItemChooseFileClick},
        {S::Separator, nullptr, "ItemFileSep1", "-", 0, kNoKey, "", false},
        {S::Item, &F::ItemAddFile, "ItemAddFile", "&Hinzufügen ...", 130, kNoKey,
         "neuen Datenträger einlesen und in den Datenbestand aufnehmen", false,
         &F::ItemAddFileClick},
        {S::Item, &F::ItemDelFile, "ItemDelFile", "&Entfernen", 140, kNoKey,
         "aktuell markierten Datenträger aus Datenbestand entfernen", false, &F::ItemDelFileClick},
        {S::Item, &F::ItemChgFile, "ItemChgFile", "Ä&ndern ...", 150, kNoKey,
         "Laufwerk, Bezeichnung u. Bemerkung des Datenträgers ändern", false, &F::ItemChgFileClick},
        {S::Separator, nullptr, "ItemFileSep2", "-", 0, kNoKey, "", false},
        {S::Item, &F::ItemExit, "ItemExit", "&Beenden", 0, kNoKey, "Anwendung verlassen", false,
         &F::ItemExitClick},

        {S::Menu, nullptr, "MenuEdit", "&Bearbeiten", 0, kNoKey, "", false},
        {S::Item, &F::ItemEditUndo, "ItemEditUndo", "&Rückgängig", 210, Qt::CTRL | Qt::Key_Z,
         "letzten Bearbeitungsschritt im Bemerkungsfeld widerufen", false, &F::ItemEditUndoClick},
        {S::Separator, nullptr, "ItemEditSep1", "-", 0, kNoKey, "", false},
        {S::Item, &F::ItemEditCut, "ItemEditCut", "&Ausschneiden", 220, Qt::CTRL | Qt::Key_X,
         "Text in Bemerkungsfeld in die Zwischenablage kopieren und löschen", false,
         &F::ItemEditCutClick},
        {S::Item, &F::ItemEditCopy, "ItemEditCopy", "&Kopieren", 230, Qt::CTRL | Qt::Key_C,
         "selektierten Text in die Zwischenablage kopieren", false, &F::ItemEditCopyClick},
        {S::Item, &F::ItemEditPaste, "ItemEditPaste", "&Einfügen", 240, Qt::CTRL | Qt::Key_V,
         "Text aus Zwischenablage in Bemerkungsfeld einfügen", false, &F::ItemEditPasteClick},
        {S::Item, &F::ItemEditDelete, "ItemEditDelete", "&Löschen", 250,
         QKeyCombination(Qt::Key_Delete), "selektierten Text in Bemerkungsfeld löschen", false,
         &F::ItemEditDeleteClick},
        {S::Separator, nullptr, "ItemEditSep2", "-", 0, kNoKey, "", false},
        {S::Item, &F::ItemEditSelAll, "ItemEditSelAll", "Alles &markieren", 260,
         Qt::CTRL | Qt::Key_A,
         "gesamten Text im Bemerkungsfeld oder gesamte Dateiliste selektieren", false,
         &F::ItemEditSelAllClick},
        {S::Separator, nullptr, "ItemEditSep3", "-", 0, kNoKey, "", false},
        {S::Item, &F::ItemEditCopyPath, "ItemEditCopyPath", "&Pfad kopieren", 270, kNoKey,
         "kopiert den vollständigen Pfadnamen der aktuell selektierten Datei in die "
         "Zwischenablage",
         false, &F::ItemEditCopyPathClick},

        {S::Menu, nullptr, "MenuSearch", "&Suchen", 0, kNoKey, "", false},
        {S::Item, &F::ItemSearchOne, "ItemSearchOne", "Auf &aktuellem Datenträger ...", 310, kNoKey,
         "Im aktuell ausgewählten Datenträger nach Dateien, Verzeichnissen oder Text suchen", false,
         &F::ItemSearchOneClick},
        {S::Item, &F::ItemSearchNext, "ItemSearchNext", "&Weitersuchen", 320,
         QKeyCombination(Qt::Key_F3), "Suche auf aktuellem Datenträger fortsetzen", false,
         &F::ItemSearchNextClick},
        {S::Item, &F::ItemSearchAll, "ItemSearchAll", "Auf &mehreren Datenträgern ...", 330, kNoKey,
         "In allen oder ausgewählten Datenträgern nach Dateien, Verzeichnissen oder Text suchen",
         false, &F::ItemSearchAllClick},

        {S::Menu, nullptr, "MenuView", "&Ansicht", 0, kNoKey, "", false},
        {S::Item, &F::ItemViewDirMemo, "ItemViewDirMemo", "&Verzeichnis-Bemerkungen", 410, kNoKey,
         "Feld mit Bemerkungen zu den Verzeichnissen ein-/ausschalten", true,
         &F::ItemViewDirMemoClick},
        {S::Item, &F::ItemViewFileMemo, "ItemViewFileMemo", "&Datei-Bemerkungen", 410, kNoKey,
         "Feld mit Bemerkungen zu den Dateien ein-/ausschalten", true, &F::ItemViewFileMemoClick},
        {S::Separator, nullptr, "ItemViewSep1", "-", 0, kNoKey, "", false},
        {S::Item, &F::ItemViewColor, "ItemViewColor", "&Fensterhintergrund grau", 420, kNoKey,
         "Fensterhintergrund grau oder gemäß Windows-Systemsteuerung  wählen", true,
         &F::ItemViewColorClick},
        {S::Separator, nullptr, "ItemViewSep2", "-", 0, kNoKey, "", false},
        {S::SubMenu, &F::ItemViewFont, "ItemViewFont", "&Schrift", 430, kNoKey,
         "Schrift wählen ...", false},
        {S::SubItem, &F::ItemViewFontList, "ItemViewFontList", "Verzeichnis-/Datei&liste...", 430,
         kNoKey, "Schrift für Verzeichnisstruktur und Dateilisten wählen", false,
         &F::ItemViewFontMemoClick},
        {S::SubItem, &F::ItemViewFontMemo, "ItemViewFontMemo", "&Bemerkungen...", 430, kNoKey,
         "Schrift für Bemerkungsfelder wählen", false, &F::ItemViewFontMemoClick},

        {S::Menu, nullptr, "MenuHelp", "&Hilfe", 0, kNoKey, "", false},
        {S::Item, &F::ItemIndex, "ItemIndex", "&Inhalt", 0, QKeyCombination(Qt::Key_F1),
         "Inhaltsübersicht der Hilfe aufrufen", false, &F::ItemIndexClick},
        {S::Separator, nullptr, "ItemSepHelp1", "-", 0, kNoKey, "", false},
        {S::Item, &F::ItemInfo, "ItemInfo", "Inf&o ...", 0, kNoKey, "Informationen zum Programm",
         false, &F::ItemInfoClick},
    };

    // Alt+F6 gives the results window the focus, from every control of the window.
    auto* toResults = new QAction(this);
    toResults->setObjectName(QStringLiteral("ActivateSearchResults"));
    toResults->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F6));
    toResults->setShortcutContext(Qt::WindowShortcut);
    // The action sits in no menu, so it has to be added to the window itself for its shortcut to
    // work.
    addAction(toResults);
    connect(toResults, &QAction::triggered, this, &F::ActivateSearchResults);

    QMenu* menu = nullptr;
    QMenu* subMenu = nullptr;
    for (const S& row : items) {
        const QString caption = QString::fromUtf8(row.Caption);
        if (row.Type == S::Menu) {
            menu = menuBar()->addMenu(caption);
            // The name is how the lookups of MenuEdit here and of MenuSearch and MenuView in
            // PrepareMenus find their menu; renaming a row breaks those connections.
            menu->setObjectName(QString::fromUtf8(row.Name));
            menu->installEventFilter(this);
            continue;
        }
        // A plain Item after a submenu's rows goes back to the top-level menu, because menu is
        // still set.
        QMenu* target = row.Type == S::SubItem ? subMenu : menu;
        QAction* action = nullptr;
        if (row.Type == S::Separator) {
            action = target->addSeparator();
        } else if (row.Type == S::SubMenu) {
            subMenu = target->addMenu(caption);
            // The submenu gets a suffix because its action takes the plain name below: the menu is
            // ItemViewFontMenu, the action ItemViewFont.
            subMenu->setObjectName(QString::fromUtf8(row.Name) + QStringLiteral("Menu"));
            subMenu->installEventFilter(this);
            // The action that opens the submenu is treated like an item from here on, so it gets
            // the hint and help number too and can be enabled through its member.
            action = subMenu->menuAction();
        } else {
            action = target->addAction(caption);
        }
        action->setObjectName(QString::fromUtf8(row.Name));
        if (row.Type != S::Separator) {
            action->setStatusTip(QString::fromUtf8(row.Hint));
            // Stored as a property because QAction has no help number of its own.
            action->setProperty(kHelpContextProperty, row.HelpContext);
            action->setCheckable(row.Checkable);
            if (row.Shortcut.key() != Qt::Key(0)) action->setShortcut(QKeySequence(row.Shortcut));
        }
        if (row.Member) this->*row.Member = action;
        // A submenu's action is left out: its row has no handler, and calling a null member
        // pointer would be undefined.
        if (row.Type == S::Item || row.Type == S::SubItem) ConnectCommand(action, row.Handler);
    }
    // The drop-down menus set the state of their commands when they open.
    connect(findChild<QMenu*>(QStringLiteral("MenuEdit")), &QMenu::aboutToShow, this,
            &TVolutrakForm::PopupEditClick);
}

// Places the buttons at fixed positions on PanelToolbar, which must already exist, and connects
// each to its handler.
void TVolutrakForm::CreateToolButtons() {
    using F = TVolutrakForm;
    // The hints here end in "|", so "Kopieren|" gives the tooltip "Kopieren" and an empty status
    // text.
    const TToolButtonRow buttons[] = {
        {&F::SpeedButtonContents, "SpeedButtonContents", 12, "Übersicht der Datenträger|",
         "contents", false, &F::ItemContentsFileClick},
        {&F::SpeedButtonChoose, "SpeedButtonChoose", 36, "Inhalt des Datenträgers|", "choose",
         false, &F::ItemChooseFileClick},
        {&F::SpeedButtonAddFile, "SpeedButtonAddFile", 60, "Datenträger hinzufügen|", "addfile",
         false, &F::ItemAddFileClick},
        {&F::SpeedButtonCut, "SpeedButtonCut", 96, "Ausschneiden|", "cut", false,
         &F::ItemEditCutClick},
        {&F::SpeedButtonCopy, "SpeedButtonCopy", 120, "Kopieren|", "copy", false,
         &F::ItemEditCopyClick},
        {&F::SpeedButtonPaste, "SpeedButtonPaste", 144, "Einfügen|", "paste", false,
         &F::ItemEditPasteClick},
        {&F::SpeedButtonSearchOne, "SpeedButtonSearchOne", 180, "Suche auf aktuellem Datenträger|",
         "searchone", false, &F::ItemSearchOneClick},
        {&F::SpeedButtonSearchNext, "SpeedButtonSearchNext", 204, "Suche fortsetzen|", "searchnext",
         false, &F::ItemSearchNextClick},
        {&F::SpeedButtonSearchAll, "SpeedButtonSearchAll", 228, "Suche auf mehreren Datenträgern|",
         "searchall", false, &F::ItemSearchAllClick},
        {&F::SpeedButtonViewDirMemo, "SpeedButtonViewDirMemo", 264,
         "Bemerkungen zu Verzeichnissen|", "viewdirmemo", true, &F::ItemViewDirMemoClick},
        {&F::SpeedButtonViewFileMemo, "SpeedButtonViewFileMemo", 288, "Bemerkungen zu Dateien|",
         "viewfilememo", true, &F::ItemViewFileMemoClick},
    };
    for (const TToolButtonRow& row : buttons) {
        auto* button = new QToolButton(PanelToolbar);
        button->setObjectName(QString::fromUtf8(row.Name));
        button->setGeometry(row.X, 2, 25, 25);
        button->setAutoRaise(true);
        // A click leaves the keyboard focus where it was, so pressing the button for cut or paste
        // does not take it away from the field being edited.
        button->setFocusPolicy(Qt::NoFocus);
        const QPixmap picture(
            QStringLiteral(":/mainwin/images/%1.xpm").arg(QLatin1String(row.Picture)));
        QIcon icon(picture);
        // Without an image of its own for this state, Qt would derive a disabled look by itself.
        icon.addPixmap(DisabledPicture(picture), QIcon::Disabled);
        button->setIcon(icon);
        const QString hint = QString::fromUtf8(row.Hint);
        button->setToolTip(hint.section(QLatin1Char('|'), 0, 0));
        button->setStatusTip(hint.section(QLatin1Char('|'), 1));
        // Sticky buttons stay down until pressed again; each is alone in its group.
        button->setCheckable(row.Sticky);
        button->installEventFilter(this);
        this->*row.Member = button;
        ConnectCommand(button, row.Handler);
    }
}

// Qt has already switched a checkable action when triggered arrives. An unchecked item is thus
// checked, set back to unchecked here, and then checked by a handler that inverts it, as
// ToggleRemarkPane does.
void TVolutrakForm::ConnectCommand(QAction* action, THandler handler) {
    connect(action, &QAction::triggered, this, [this, action, handler] {
        if (RefuseCommand()) return;
        // A check mark is the command's to change, as the handlers expect: undo Qt's own toggle.
        if (action->isCheckable()) {
            // Keeps the correction from being signalled as a change; the block ends with the if,
            // so the handler's own change is signalled normally.
            const QSignalBlocker quiet(action);
            action->setChecked(!action->isChecked());
        }
        (this->*handler)(action);
    });
}

// Unlike a menu action, a sticky button keeps the state that the click gave it; ToggleRemarkPane
// relies on this and leaves the button alone when it is the sender.
void TVolutrakForm::ConnectCommand(QToolButton* button, THandler handler) {
    connect(button, &QToolButton::clicked, this, [this, button, handler] {
        if (!RefuseCommand()) (this->*handler)(button);
    });
}

// Takes either kind of command object, since QAction is not a QWidget; null or any other object is
// ignored. A menu item and its tool button are separate objects and need a call each.
void TVolutrakForm::EnableCommand(QObject* command, bool enabled) {
    if (auto* action = qobject_cast<QAction*>(command))
        action->setEnabled(enabled);
    else if (auto* widget = qobject_cast<QWidget*>(command))
        widget->setEnabled(enabled);
}

// True means the caller must drop the command. It also beeps, so it is meant for a command the
// user has just tried to run, not for a mere query of the state.
bool TVolutrakForm::RefuseCommand() {
    if (!m_commandRunning) return false;
    platform::MessageBeep(0);
    return true;
}
