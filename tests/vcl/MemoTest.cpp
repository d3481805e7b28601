/*
 * Drives a memo with key, clipboard, input method and focus events and checks the text it hands
 * back. That text stores line breaks as CR LF, and limits and positions count its UTF-8 bytes, not
 * the characters on screen. The fixture shows and focuses the memo and records beeps, which tell
 * of input refused or cut. The beep count runs on through a test, so each expected number includes
 * the earlier ones.
 */
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

#include "platform/vcl/Clipboard.h"
#include "platform/vcl/TMemo.h"
#include "tests/support/BeepRecorder.h"
#include "tests/support_gui/TypeText.h"

namespace {

using vcl::TMemo;

class MemoTest : public ::testing::Test {
protected:
    MemoTest() {
        m_memo.resize(200, 80);
        m_memo.show();
        m_memo.activateWindow();
        // A widget holds the keyboard focus only while its window is active, so the wait comes
        // before setFocus.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&m_memo));
        m_memo.setFocus();
    }
    TMemo m_memo;
    testsupport::BeepRecorder m_beeps;
};

TEST_F(MemoTest, TextKeepsCrLfWhileTheControlShowsLines) {
    const std::pair<std::string, std::string> cases[] = {
        {"eins\r\nzwei\r\n\r\nvier", "eins\r\nzwei\r\n\r\nvier"},
        {"Größe\nÄrger\rEnde", "Größe\r\nÄrger\r\nEnde"}, // lone LF and CR break lines too
        {"", ""},
        {"\r\n", "\r\n"},
        {"\xC2\xA0geschützt\xC2\xA0", "\xC2\xA0geschützt\xC2\xA0"}, // no-break spaces stay
    };
    for (const auto& [given, stored] : cases) {
        m_memo.SetText(given);
        EXPECT_EQ(m_memo.Text(), stored) << given;
        // Loading a text is not an edit: it leaves neither the modified flag nor an undo step,
        // even though the round before loaded another text.
        EXPECT_FALSE(m_memo.Modified());
        EXPECT_FALSE(m_memo.CanUndo());
    }
    m_memo.SetText("a\r\nb");
    EXPECT_EQ(m_memo.blockCount(), 2);
    EXPECT_EQ(m_memo.FirstLine(), QStringLiteral("a"));
}

TEST_F(MemoTest, TypingSetsModifiedAndUndoRestoresTheText) {
    m_memo.SetText("alt");
    m_memo.moveCursor(QTextCursor::End);
    testsupport::typeText(&m_memo, QStringLiteral(" äöü"));
    QTest::keyClick(&m_memo, Qt::Key_Return);
    testsupport::typeText(&m_memo, QStringLiteral("neu"));
    EXPECT_EQ(m_memo.Text(), "alt äöü\r\nneu");
    EXPECT_TRUE(m_memo.Modified());
    EXPECT_TRUE(m_memo.CanUndo());
    // How many undo steps the typing makes is left open, so the loop runs until none is left. It
    // ends at "alt" and not at an empty text because SetText itself cannot be undone.
    while (m_memo.CanUndo())
        m_memo.undo();
    EXPECT_EQ(m_memo.Text(), "alt");
    EXPECT_FALSE(m_memo.Modified());
    // Shift+Return breaks the line inside the paragraph; it is stored as a line break too.
    m_memo.moveCursor(QTextCursor::End);
    QTest::keyClick(&m_memo, Qt::Key_Return, Qt::ShiftModifier);
    testsupport::typeText(&m_memo, QStringLiteral("x"));
    EXPECT_EQ(m_memo.Text(), "alt\r\nx");
}

TEST_F(MemoTest, TypingStopsAtTheLimitCountedInStoredBytes) {
    m_memo.SetMaxLength(10);
    m_memo.SetText("12345678");
    m_memo.moveCursor(QTextCursor::End);
    // 8 bytes plus the 2 of "ä" make 10, which is still allowed.
    testsupport::typeText(&m_memo, QStringLiteral("ä")); // two bytes: fits exactly
    EXPECT_EQ(m_memo.Text(), "12345678ä");
    EXPECT_EQ(m_beeps.Beeps().size(), 0u);
    testsupport::typeText(&m_memo, QStringLiteral("x"));
    // The letter and the line break are refused one by one, each with its own beep.
    QTest::keyClick(&m_memo, Qt::Key_Return);
    EXPECT_EQ(m_memo.Text(), "12345678ä");
    EXPECT_EQ(m_beeps.Beeps().size(), 2u);
    // Replacing a selection makes room.
    m_memo.selectAll();
    // The 10 selected bytes are given up first, so the 2 of "ü" fit without a beep.
    testsupport::typeText(&m_memo, QStringLiteral("ü"));
    EXPECT_EQ(m_memo.Text(), "ü");
    // A line break takes two bytes: eight fit behind the first line of "ü" and a break.
    m_memo.SetText("12345678");
    m_memo.moveCursor(QTextCursor::End);
    QTest::keyClick(&m_memo, Qt::Key_Return);
    EXPECT_EQ(m_memo.Text(), "12345678\r\n");
    // Backspace takes away the break as a whole, both bytes of it, which leaves 8 bytes and room
    // for the "9".
    QTest::keyClick(&m_memo, Qt::Key_Backspace);
    testsupport::typeText(&m_memo, QStringLiteral("9"));
    EXPECT_EQ(m_memo.Text(), "123456789");
    // A text composed by an input method is cut to the room left.
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("äö"));
    // One byte is left and "ä" needs two, so nothing goes in and the third beep follows.
    QApplication::sendEvent(&m_memo, &composed);
    EXPECT_EQ(m_memo.Text(), "123456789");
    m_memo.SetText("1234567");
    m_memo.moveCursor(QTextCursor::End);
    // Three bytes are left: "ä" takes two, and "ö" is dropped whole instead of being split. This
    // is the fourth beep.
    QApplication::sendEvent(&m_memo, &composed);
    EXPECT_EQ(m_memo.Text(), "1234567ä");
    EXPECT_EQ(m_beeps.Beeps().size(), 4u);
}

TEST_F(MemoTest, PasteBreaksLinesOncePerCrLfAndIsCutToTheLimit) {
    // CR LF, a lone CR and a lone LF in one text: each must give one break, and CR LF must not
    // give two.
    vcl::SetClipboardText("eins\r\nzwei\rdrei\nvier");
    m_memo.SetText("");
    m_memo.paste();
    EXPECT_EQ(m_memo.Text(), "eins\r\nzwei\r\ndrei\r\nvier");
    EXPECT_TRUE(m_memo.Modified());
    EXPECT_EQ(m_beeps.Beeps().size(), 0u);

    m_memo.SetMaxLength(9);
    m_memo.SetText("ab");
    m_memo.moveCursor(QTextCursor::End);
    vcl::SetClipboardText("cd\r\näöü"); // cd, CR LF and ä take 6 of the 7 bytes left
    m_memo.paste();
    EXPECT_EQ(m_memo.Text(), "abcd\r\nä");
    EXPECT_EQ(m_beeps.Beeps().size(), 1u);
    // Nothing fits any more: the text stays, with a beep.
    vcl::SetClipboardText("ö");
    // The text now has 4 + 2 + 2 = 8 of 9 bytes, one too few for "ö".
    m_memo.paste();
    EXPECT_EQ(m_memo.Text(), "abcd\r\nä");
    EXPECT_EQ(m_beeps.Beeps().size(), 2u);
}

TEST_F(MemoTest, SelectBytesTakesPositionsOfTheStoredText) {
    // Byte positions: "ö" is at 2 and 3, CR at 7, LF at 8, "Ü" at 9 and 10, the emoji at 15 to 18
    // and "Ende" from 20. A length beyond the end stops there, and a start beyond it selects
    // nothing.
    m_memo.SetText("Größe\r\nÜber 😀 Ende");
    const struct {
        std::size_t Start, Length;
        const char* Selected;
    } cases[] = {
        {0, 3, "Grö"},          // an end inside "ö" moves on behind it
        {2, 2, "ö"},            //
        {7, 2, "\xE2\x80\xA9"}, // CR LF is one line break
        {8, 3, "Ü"},            // a start between CR and LF moves on behind the break
        {9, 5, "Über"},
        {15, 4, "😀"},
        {20, 100, "Ende"},
        {500, 3, ""},
    };
    for (const auto& c : cases) {
        m_memo.SelectBytes(c.Start, c.Length);
        // Qt reports a break between blocks as U+2029, whose three UTF-8 bytes the table expects
        // for CR LF.
        EXPECT_EQ(m_memo.textCursor().selectedText().toStdString(), c.Selected)
            << c.Start << "+" << c.Length;
    }
    m_memo.SelectBytes(9, 5);
    EXPECT_TRUE(m_memo.HasSelection());
    // This deletes the selected text and does not merely drop the highlighting.
    m_memo.ClearSelection();
    EXPECT_EQ(m_memo.Text(), "Größe\r\n 😀 Ende");
    EXPECT_FALSE(m_memo.HasSelection());
}

TEST(MemoFocusTest, EnteredSignalsTheFocusComingFromAnotherControl) {
    QWidget window;
    auto* memo = new TMemo(&window);
    auto* other = new QWidget(&window);
    other->setFocusPolicy(Qt::StrongFocus);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The spy starts once the window is active, so focus given while it opened is not counted.
    QSignalSpy entered(memo, &TMemo::Entered);
    other->setFocus(Qt::OtherFocusReason);
    memo->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(entered.count(), 1);
    other->setFocus(Qt::OtherFocusReason);
    // Qt gives this reason when a window becomes active again. The signal goes by the reason:
    // although the other control had the focus just before, the count stays at 1.
    memo->setFocus(Qt::ActiveWindowFocusReason);
    EXPECT_EQ(entered.count(), 1);
}

TEST_F(MemoTest, MarginsMoveTheTextRectangleIn) {
    m_memo.SetMargins(4, 2);
    EXPECT_EQ(m_memo.Margins(), QMargins(4, 0, 2, 0));
    EXPECT_EQ(m_memo.viewport()->geometry().left(), m_memo.contentsRect().left() + 4);
    // A document margin would be added to the 4 pixels and move the text further in, so it has to
    // be 0.
    EXPECT_EQ(m_memo.document()->documentMargin(), 0);
}

TEST_F(MemoTest, ClipboardTextReachesOtherProgramsAsUtf8) {
    vcl::SetClipboardText("Grüße\r\naus Köln");
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), QStringLiteral("Grüße\r\naus Köln"));
    EXPECT_TRUE(vcl::ClipboardHasText());
    QApplication::clipboard()->clear();
    EXPECT_FALSE(vcl::ClipboardHasText());
}

} // namespace
