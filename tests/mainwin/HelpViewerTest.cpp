/*
 * Drives the help window through the calls that Windows programs know from WinHelp: contents, a
 * context number, quit. The fixture puts the shipped help text on a temporary drive H: and gives
 * the viewer that path, so the tests read the same topics as the user. What is on view is judged
 * by the context number and by the line at the top of the browser, which also shows whether the
 * text was scrolled to the right place. Further tests cover the viewer registered for the whole
 * application, a missing file and the links.
 */
#include <QApplication>
#include <QFile>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <set>

#include "mainwin/HelpViewer.h"
#include "tests/support/TempDrive.h"
#include "tests/support_gui/MessageAnswerer.h"

namespace {

// The help contexts of the menu commands and of the dialogs' help buttons.
const std::set<std::uint32_t> kContexts{110, 120, 130, 140, 150, 210, 220, 230, 240,
                                        250, 260, 270, 310, 320, 330, 410, 420, 430};

// The path is set by the build. If the file cannot be opened, the failure is recorded and the text
// is empty, so the tests that need a topic fail too.
std::string ShippedHelpText() {
    QFile file(QStringLiteral(VOLUTRAK_HELP_SOURCE));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll().toStdString();
}

class HelpViewerTest : public ::testing::Test {
protected:
    // The viewer gets the path before the file exists, as the body runs after the members are
    // built. This works only as long as the viewer does not need the file before the first WinHelp
    // call.
    HelpViewerTest() : m_drive('H'), m_viewer(&m_main, m_drive.Dos("VOLUTRAK.HLP")) {
        m_drive.WriteFile("VOLUTRAK.HLP", ShippedHelpText());
    }

    // The text of the first line shown at the top of the browser.
    QString TopLine() {
        // Lets the event loop run once, so that pending layout and scrolling are done before the
        // position is read.
        QTest::qWait(1);
        return m_viewer.Browser()->cursorForPosition(QPoint(4, 4)).block().text();
    }

    // The order matters: the drive must exist before the viewer, which takes its path. The viewer
    // is destroyed before its parent, so the parent does not try to delete a member it does not
    // own.
    testsupport::TempDrive m_drive;
    QWidget m_main;
    THelpViewer m_viewer;
};

TEST_F(HelpViewerTest, ShippedHelpHasATopicForEveryContext) {
    ASSERT_TRUE(m_viewer.WinHelp(HELP_CONTENTS));
    for (std::uint32_t context : kContexts)
        EXPECT_EQ(m_viewer.Contexts().count(context), 1u) << context;
    // Context 0 stands for the contents page.
    EXPECT_EQ(m_viewer.CurrentContext(), 0u);
    EXPECT_TRUE(m_viewer.isVisible());
    EXPECT_TRUE(m_viewer.isWindow());
    EXPECT_EQ(m_viewer.parentWidget(), &m_main);
    EXPECT_EQ(m_viewer.Browser()->verticalScrollBar()->value(), 0);
    EXPECT_EQ(TopLine(), "V&T Volutrak");
}

TEST_F(HelpViewerTest, FilesTopicNamesTheCatalogDirectoryInUse) {
    ASSERT_TRUE(m_viewer.WinHelp(HELP_CONTENTS));
    EXPECT_TRUE(m_viewer.Browser()->toPlainText().contains(
        "Alle Daten liegen im Katalogverzeichnis, zur Zeit im Programmverzeichnis:"));
    m_viewer.WinHelp(HELP_QUIT);

    // A directory name is shown as it is, markup characters included.
    m_viewer.SetCatalogDirectory(QStringLiteral("C:\\VOLUTRAK\\ (/home/a<b>&c/VOLUTRAK)"));
    ASSERT_TRUE(m_viewer.WinHelp(HELP_CONTENTS));
    // Taken as markup, "<b>" would vanish from the plain text, so finding it here proves that the
    // name was escaped.
    EXPECT_TRUE(m_viewer.Browser()->toPlainText().contains(
        "Alle Daten liegen im Katalogverzeichnis, zur Zeit C:\\VOLUTRAK\\ "
        "(/home/a<b>&c/VOLUTRAK):"))
        << m_viewer.Browser()->toPlainText().toStdString();
}

TEST_F(HelpViewerTest, ContextOpensItsTopic) {
    // In a small window the text is taller than the view, so the heading of a topic can be
    // scrolled to the top line.
    m_viewer.resize(500, 300);
    ASSERT_TRUE(m_viewer.WinHelp(HELP_CONTEXT, 330));
    EXPECT_EQ(m_viewer.CurrentContext(), 330u);
    // The anchor of a topic is "t" followed by its context number.
    EXPECT_EQ(m_viewer.Browser()->source().fragment(), "t330");
    EXPECT_EQ(TopLine(), QString::fromUtf8("Auf mehreren Datenträgern suchen"));

    // Again after scrolling away, and another topic of the same file.
    m_viewer.Browser()->verticalScrollBar()->setValue(0);
    ASSERT_TRUE(m_viewer.WinHelp(HELP_CONTEXT, 330));
    EXPECT_EQ(TopLine(), QString::fromUtf8("Auf mehreren Datenträgern suchen"));
    ASSERT_TRUE(m_viewer.WinHelp(HELP_CONTEXT, 140));
    EXPECT_EQ(TopLine(), "Entfernen");

    // A context without a topic shows the contents.
    ASSERT_TRUE(m_viewer.WinHelp(HELP_CONTEXT, 999));
    EXPECT_EQ(m_viewer.CurrentContext(), 0u);
    EXPECT_EQ(TopLine(), "V&T Volutrak");

    // The application's help goes to the registered viewer.
    EXPECT_FALSE(ApplicationHelpContext(420));
    SetApplicationHelp(&m_viewer);
    EXPECT_TRUE(ApplicationHelpContext(420));
    EXPECT_EQ(m_viewer.CurrentContext(), 420u);
    EXPECT_TRUE(ApplicationHelpContext(0));
    EXPECT_EQ(m_viewer.CurrentContext(), 0u);
    // The registration outlives the test but the viewer does not, so it has to be taken back here.
    SetApplicationHelp(nullptr);

    ASSERT_TRUE(m_viewer.WinHelp(HELP_QUIT));
    EXPECT_FALSE(m_viewer.isVisible());
    EXPECT_FALSE(m_viewer.WinHelp(0x0105));
}

TEST_F(HelpViewerTest, MissingHelpFileIsReported) {
    // Must exist before the failing call, so that the message box is recorded and answered instead
    // of waiting for a user.
    testsupport::MessageRecorder messages;
    m_viewer.SetHelpFile(m_drive.Dos("FEHLT.HLP"));
    EXPECT_FALSE(m_viewer.WinHelp(HELP_CONTEXT, 110));
    EXPECT_FALSE(m_viewer.isVisible());
    // Stops the test if there is no message, because the next line takes the first one.
    ASSERT_EQ(messages.Messages().size(), 1u);
    const TMessageRequest& m = messages.Messages()[0];
    EXPECT_EQ(m.Text, QString::fromStdString("Die Datei\r\n\"" + m_drive.Dos("FEHLT.HLP") +
                                             "\"\r\nkann nicht geöffnet werden!"));
    EXPECT_EQ(m.Kind, TMsgDlgType::Error);
    EXPECT_EQ(m.Buttons, mbOK);
    EXPECT_EQ(m.Caption, "Hilfe - Fehler:");

    // Once the file is there it is taken.
    m_viewer.SetHelpFile(m_drive.Dos("VOLUTRAK.HLP"));
    EXPECT_TRUE(m_viewer.WinHelp(HELP_CONTEXT, 110));
    // Still one message, the one from the missing file: the successful call added none.
    EXPECT_EQ(messages.Messages().size(), 1u);
}

TEST_F(HelpViewerTest, LinksOfTheContentsLeadToTheTopics) {
    m_viewer.resize(500, 300);
    ASSERT_TRUE(m_viewer.WinHelp(HELP_CONTENTS));
    // A source with only a fragment stays in the same document and moves to the anchor, as a click
    // on the link does. It also enters the browser's history, which the step back relies on.
    m_viewer.Browser()->setSource(QUrl("#t260"));
    EXPECT_EQ(TopLine(), "Alles markieren");
    m_viewer.Browser()->backward();
    EXPECT_EQ(TopLine(), "V&T Volutrak");
    m_viewer.grab().save(QStringLiteral("help-viewer.png"));
}

} // namespace
