/*
 * Operates the search dialog through its child widgets and checks what it writes back. The fixture
 * holds the search parameters and the two media lists; the dialog fills its controls from them and
 * stores the controls back on OK, while Cancel leaves the lists alone. Several tests open the
 * dialog more than once, so that each opening starts from what the previous one stored. Messages
 * go to a recorder, which lets a test press OK on bad input and go on.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <vector>

#include "catalog/MediaList.h"
#include "search/Dlg_srch.h"
#include "tests/support_gui/MessageAnswerer.h"

namespace {

// Compared character by character, including the CR LF pairs, which the recorder receives
// unconverted.
const QString kWildcardWarning =
    QStringLiteral("Wildcards innnerhalb des\r\nSuchbegriffes werden\r\nnicht ausgewertet!");

class SearchDialogTest : public ::testing::Test {
protected:
    TSearchParams m_params;
    // Keeps the records alive; the two lists below only refer to them.
    TMediaList m_media;
    TDlgSearchCDs::TMediaRefs m_available;
    TDlgSearchCDs::TMediaRefs m_toSearch;
    // Declared after the parameters and lists it works on, so it is destroyed before them.
    std::unique_ptr<TDlgSearchCDs> m_dialog;
    testsupport::MessageRecorder m_messages;

    // The pointer leads to the record itself and not to its place in the list, so it stays valid
    // when more media are added.
    TMediumRecord* Medium(const char* name, const char* file) {
        m_media.push_back(NewMediumRecord(name, file, "", 1, 'e'));
        return m_media.back().get();
    }
    // The dialog in the form for several media (lists) or for the current medium.
    TDlgSearchCDs& Open(bool several) {
        // Replaces a dialog opened earlier, so widget pointers taken from that one must not be
        // used afterwards. For the current medium both lists are null, and the media page is
        // removed before the dialog is shown.
        m_dialog = std::make_unique<TDlgSearchCDs>(
            nullptr, m_params, several ? &m_available : nullptr, several ? &m_toSearch : nullptr);
        if (several)
            m_dialog->HideCheckBoxFrom();
        else
            m_dialog->RemoveMediaPage();
        m_dialog->show();
        // Visibility, focus and sizes are only meaningful once the window is really on the screen.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_dialog.get()));
        return *m_dialog;
    }
    // Both the object name and the widget type must match. Use it only for children that have to
    // exist, since a missing one fails the test.
    template <typename T> T* Child(const char* name) const {
        T* child = m_dialog->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    QListWidget* List(const char* name) const { return Child<QListWidget>(name); }
    QStringList Texts(const char* list) const {
        QStringList texts;
        for (int row = 0; row < List(list)->count(); ++row)
            texts << List(list)->item(row)->text();
        return texts;
    }
    // click() does nothing on a disabled button, and OK is disabled while the search text is
    // empty. Tests therefore supply a term first.
    void Ok() { Child<QPushButton>("ButtonOk")->click(); }
};

TEST_F(SearchDialogTest, TheTwoFormsOfTheDialog) {
    // Given in the order beta, alpha, so that the sorted display checked below differs from the
    // order in the list.
    m_toSearch = {Medium("beta", "K:\\CD000002.DAT"), Medium("alpha", "K:\\CD000001.DAT")};
    Open(false);
    EXPECT_EQ(Child<QTabWidget>("TabbedNotebook1")->count(), 1);
    // Asks findChild directly, because here the list must be absent and Child would report that as
    // a failure.
    EXPECT_EQ(m_dialog->findChild<QListWidget*>(QStringLiteral("SrcList")), nullptr);
    EXPECT_TRUE(Child<QCheckBox>("CheckBoxFrom")->isVisible());
    EXPECT_EQ(m_dialog->windowTitle(), QStringLiteral("Datenträger durchsuchen"));
    EXPECT_EQ(m_dialog->focusWidget(), Child<QLineEdit>("EditSearchText"));

    Open(true);
    EXPECT_EQ(Child<QTabWidget>("TabbedNotebook1")->count(), 2);
    EXPECT_FALSE(Child<QCheckBox>("CheckBoxFrom")->isVisible());
    EXPECT_EQ(Texts("DstList"), (QStringList{"alpha", "beta"})); // shown sorted
    EXPECT_TRUE(Texts("SrcList").isEmpty());
    // The left list is empty, so there is nothing to move right, while the right one has media to
    // give back.
    EXPECT_FALSE(Child<QToolButton>("IncludeBtn")->isEnabled());
    EXPECT_FALSE(Child<QToolButton>("IncAllBtn")->isEnabled());
    EXPECT_TRUE(Child<QToolButton>("ExcludeBtn")->isEnabled());
    EXPECT_TRUE(Child<QToolButton>("ExAllBtn")->isEnabled());
}

// The mode flags as the dialog shows them and as OK stores them back.
TEST_F(SearchDialogTest, ModeFlagsShownAndStored) {
    struct Case {
        bool Dirs, Files, Remarks;
        const char* Checked; // nullptr: no radio button selected (WHERE = 0)
    };
    // Remarks win over the other two flags: with all three set, the remark button is selected, and
    // OK then stores only that flag. With none set no button is selected, and OK stores three
    // false flags.
    const Case cases[] = {
        {false, true, false, "RadioButtonFiles"}, {true, false, false, "RadioButtonDirs"},
        {true, true, false, "RadioButtonBoth"},   {false, false, true, "RadioButtonText"},
        {true, true, true, "RadioButtonText"},    {false, false, false, nullptr},
    };
    for (const Case& c : cases) {
        // OK has overwritten the parameters in the previous round, so each case starts from fresh
        // ones.
        m_params = TSearchParams{};
        m_params.SearchText = "term";
        m_params.SearchDirs = c.Dirs;
        m_params.SearchFiles = c.Files;
        m_params.SearchRemarks = c.Remarks;
        m_params.MatchCase = true;
        Open(false);
        for (const char* radio :
             {"RadioButtonFiles", "RadioButtonDirs", "RadioButtonBoth", "RadioButtonText"})
            EXPECT_EQ(Child<QRadioButton>(radio)->isChecked(),
                      c.Checked && std::string(radio) == c.Checked)
                << radio << " for " << c.Dirs << c.Files << c.Remarks;
        EXPECT_EQ(Child<QCheckBox>("CheckBoxCase")->isEnabled(), c.Remarks);
        Ok();
        EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
        // The expected flags follow from the selected button and not from the flags put in. For
        // the case with all three set this gives false for files and directories.
        const bool files = c.Checked && (std::string(c.Checked) == "RadioButtonFiles" ||
                                         std::string(c.Checked) == "RadioButtonBoth");
        const bool dirs = c.Checked && (std::string(c.Checked) == "RadioButtonDirs" ||
                                        std::string(c.Checked) == "RadioButtonBoth");
        EXPECT_EQ(m_params.SearchFiles, files);
        EXPECT_EQ(m_params.SearchDirs, dirs);
        EXPECT_EQ(m_params.SearchRemarks, c.Remarks);
        EXPECT_TRUE(m_params.MatchCase); // stored also while disabled
    }
}

TEST_F(SearchDialogTest, OptionsAndTermStoredOnOk) {
    m_params.SearchFiles = true;
    Open(false);
    auto* edit = Child<QLineEdit>("EditSearchText");
    EXPECT_FALSE(Child<QPushButton>("ButtonOk")->isEnabled());
    QTest::keyClicks(edit, QStringLiteral("Straße"));
    EXPECT_TRUE(Child<QPushButton>("ButtonOk")->isEnabled());
    // The order matters: the case box can be clicked only while the remark search is selected.
    // Switching to directories afterwards disables it, but the tick remains and is stored.
    Child<QRadioButton>("RadioButtonText")->click();
    EXPECT_TRUE(Child<QCheckBox>("CheckBoxCase")->isEnabled());
    Child<QCheckBox>("CheckBoxCase")->click();
    Child<QCheckBox>("CheckBoxWord")->click();
    Child<QCheckBox>("CheckBoxFrom")->click();
    Child<QRadioButton>("RadioButtonDirs")->click();
    EXPECT_FALSE(Child<QCheckBox>("CheckBoxCase")->isEnabled());
    EXPECT_TRUE(Child<QCheckBox>("CheckBoxCase")->isChecked()); // keeps its tick
    // Return in the edit field acts like a click on OK.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
    EXPECT_EQ(m_params.SearchText, "Straße");
    EXPECT_TRUE(m_params.SearchDirs);
    EXPECT_FALSE(m_params.SearchFiles);
    EXPECT_FALSE(m_params.SearchRemarks);
    EXPECT_TRUE(m_params.MatchCase);
    EXPECT_TRUE(m_params.WholeWord);
    EXPECT_TRUE(m_params.OnlyBelow);
    EXPECT_EQ(edit->maxLength(), 80);
}

TEST_F(SearchDialogTest, WildcardsWarnOnEveryOkOfANameSearch) {
    m_params.SearchFiles = true;
    m_params.SearchText = "*.TXT";
    Open(false);
    // Pressed twice to show that the warning is not a one-time hint: each OK repeats it and keeps
    // the dialog open.
    for (int press = 0; press < 2; ++press) {
        Ok();
        EXPECT_TRUE(m_dialog->isVisible());
        EXPECT_NE(m_dialog->result(), QDialog::Accepted);
    }
    ASSERT_EQ(m_messages.Messages().size(), 2u);
    EXPECT_EQ(m_messages.Messages()[0].Text, kWildcardWarning);
    EXPECT_EQ(m_messages.Messages()[0].Caption, QStringLiteral("Suchen"));
    EXPECT_EQ(m_messages.Messages()[0].Kind, TMsgDlgType::Warning);
    EXPECT_EQ(m_messages.Messages()[0].Buttons, TMsgDlgButtons(mbOK));
    EXPECT_EQ(m_dialog->focusWidget(), Child<QLineEdit>("EditSearchText"));

    // OK stored the options although the dialog stayed open.
    m_params.SearchFiles = false;
    Child<QRadioButton>("RadioButtonBoth")->click();
    Ok();
    EXPECT_TRUE(m_params.SearchFiles && m_params.SearchDirs);
    EXPECT_EQ(m_messages.Messages().size(), 3u);

    // A remark search accepts the same term without a warning, so the count stays at three, the
    // dialog closes and the asterisk is stored unchanged.
    Child<QRadioButton>("RadioButtonText")->click();
    Ok();
    EXPECT_EQ(m_messages.Messages().size(), 3u);
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(m_params.SearchRemarks);
    EXPECT_EQ(m_params.SearchText, "*.TXT");
}

// Long medium names can be scrolled into view: both lists scroll across 280 pixels, however
// long or short their names are.
TEST_F(SearchDialogTest, MediaListsScrollAcrossAFixedExtent) {
    // One name is long and the other short, so a scroll range that followed the names would differ
    // between the two lists.
    m_available = {Medium("Sammlung der Ausgaben des Jahres", "K:\\CD000001.DAT")};
    m_toSearch = {Medium("kurz", "K:\\CD000002.DAT")};
    Open(true);
    // The lists are on the second page. It has to be the current one for their scroll bars to be
    // visible, and the short wait lets the event loop finish the layout.
    Child<QTabWidget>("TabbedNotebook1")->setCurrentIndex(1);
    QTest::qWait(1);
    for (const char* name : {"SrcList", "DstList"}) {
        QListWidget* list = List(name);
        const int client = list->viewport()->width();
        ASSERT_LT(client, 280) << name;
        // The range is the extent less the visible part: a viewport 180 pixels wide would give a
        // maximum of 100.
        EXPECT_EQ(list->horizontalScrollBar()->maximum(), 280 - client) << name;
        EXPECT_TRUE(list->horizontalScrollBar()->isVisible()) << name;
    }
}

TEST_F(SearchDialogTest, BackspaceMovesTheSelectedMediaAndKeepsThePlace) {
    TMediumRecord* a = Medium("a", "K:\\CD000001.DAT");
    TMediumRecord* b = Medium("b", "K:\\CD000002.DAT");
    TMediumRecord* c = Medium("c", "K:\\CD000003.DAT");
    TMediumRecord* d = Medium("d", "K:\\CD000004.DAT");
    m_available = {a, b, c, d};
    Open(true);
    QListWidget* src = List("SrcList");
    // Selects b and c, rows 1 and 2. When they are gone, d has moved up to row 1 and becomes the
    // current, selected item, so a second Backspace takes it without another selection.
    src->item(1)->setSelected(true);
    src->item(2)->setSelected(true);
    QTest::keyClick(src, Qt::Key_Backspace);
    EXPECT_EQ(Texts("SrcList"), (QStringList{"a", "d"}));
    EXPECT_EQ(Texts("DstList"), (QStringList{"b", "c"}));
    EXPECT_EQ(src->currentRow(), 1); // the item now at the first moved item's place
    EXPECT_TRUE(src->item(1)->isSelected());
    QTest::keyClick(src, Qt::Key_Backspace); // d
    EXPECT_EQ(Texts("SrcList"), (QStringList{"a"}));
    EXPECT_EQ(src->currentRow(), 0); // beyond the last item: the last one

    // Double click in the right list moves back.
    QListWidget* dst = List("DstList");
    // Clears what may still be selected, so that the double click moves b alone.
    dst->clearSelection();
    const QRect first = dst->visualItemRect(dst->item(0));
    // A real double click begins with an ordinary click, which selects the item and makes it
    // current.
    QTest::mouseClick(dst->viewport(), Qt::LeftButton, {}, first.center());
    QTest::mouseDClick(dst->viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_EQ(Texts("DstList"), (QStringList{"c", "d"}));
    EXPECT_EQ(Texts("SrcList"), (QStringList{"a", "b"}));

    m_params.SearchText = "x";
    // The dialog was opened with an empty term and does not notice the change to the parameters,
    // so the field itself has to be filled to enable OK.
    m_dialog->findChild<QLineEdit*>(QStringLiteral("EditSearchText"))->setText("x");
    m_params.SearchFiles = true;
    Ok();
    // The lists hold what the boxes show; media moved right come after those already there.
    EXPECT_EQ(m_available, (TDlgSearchCDs::TMediaRefs{a, b}));
    // The expected order is d before c, although the box shows the two sorted as c, d.
    EXPECT_EQ(m_toSearch, (TDlgSearchCDs::TMediaRefs{d, c}));
}

TEST_F(SearchDialogTest, AllMovesCancelAndMediaOfTheSameName) {
    TMediumRecord* first = Medium("same", "K:\\CD000001.DAT");
    TMediumRecord* second = Medium("same", "K:\\CD000002.DAT");
    TMediumRecord* other = Medium("other", "K:\\CD000003.DAT");
    m_toSearch = {first, second, other};
    m_params.SearchText = "x";
    m_params.SearchFiles = true;

    Open(true);
    Child<QToolButton>("ExAllBtn")->click();
    EXPECT_EQ(List("DstList")->count(), 0);
    EXPECT_FALSE(Child<QToolButton>("ExcludeBtn")->isEnabled());
    EXPECT_TRUE(Child<QToolButton>("IncAllBtn")->isEnabled());
    Child<QPushButton>("ButtonCancel")->click();
    // Moves only change the list boxes until OK is pressed, so after Cancel both lists are as they
    // were before.
    EXPECT_EQ(m_toSearch, (TDlgSearchCDs::TMediaRefs{first, second, other}));
    EXPECT_TRUE(m_available.empty());

    // Only the second of two media named alike goes to the left: by identity, not by name.
    Open(true);
    QListWidget* dst = List("DstList");
    // Each item carries the pointer to its record as user data. The text cannot tell the two media
    // apart, as both are called "same".
    for (int row = 0; row < dst->count(); ++row)
        if (dst->item(row)->data(Qt::UserRole).value<void*>() == second)
            dst->item(row)->setSelected(true);
    Child<QToolButton>("ExcludeBtn")->click();
    Ok();
    EXPECT_EQ(m_available, (TDlgSearchCDs::TMediaRefs{second}));
    EXPECT_EQ(m_toSearch, (TDlgSearchCDs::TMediaRefs{first, other}));

    // Starts from the lists just stored: second on the left, first and other on the right. Moving
    // everything right appends second at the end, so it does not return to its old place between
    // the two.
    Open(true);
    Child<QToolButton>("IncAllBtn")->click();
    EXPECT_EQ(List("SrcList")->count(), 0);
    Ok();
    EXPECT_TRUE(m_available.empty());
    EXPECT_EQ(m_toSearch, (TDlgSearchCDs::TMediaRefs{first, other, second}));
}

} // namespace
