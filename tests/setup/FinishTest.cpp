/*
 * Tests what the user meets around and after the copying: the completion question, the help
 * window, the blue background with its logo, and the command line for starting the program. The
 * tests share no objects. The window tests paint into an image and read single pixels, so they
 * depend on exact positions and colours.
 */
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "setup/THelpWindow.h"
#include "setup/TLogoWindow.h"
#include "setup/TReadyDlg.h"
#include "tests/setup/SetupFixture.h"

namespace {

using namespace setuptest;

TEST(ReadyDlgTest, AnswersAreJaNeinAndEsc) {
    const SetupState state(LoadSetupStrings());
    struct Case {
        std::function<void(TReadyDlg*)> press;
        int result;
    };
    const Case cases[] = {
        {[](TReadyDlg* d) { d->findChild<QPushButton*>("ButtonYes")->click(); }, TReadyDlg::kYes},
        {[](TReadyDlg* d) { d->findChild<QPushButton*>("ButtonNo")->click(); }, TReadyDlg::kNo},
        {[](TReadyDlg* d) { QTest::keyClick(d, Qt::Key_Return); }, TReadyDlg::kYes},
        {[](TReadyDlg* d) { QTest::keyClick(d, Qt::Key_Escape); }, TReadyDlg::kCancel},
    };
    for (const Case& c : cases) {
        // The timer has to be set before FinishInstall, which returns only once its dialog is
        // answered. The callback runs inside that dialog's event loop, where the dialog is the
        // active modal widget.
        QTimer::singleShot(20, [&c] {
            auto* ready = dynamic_cast<TReadyDlg*>(QApplication::activeModalWidget());
            ASSERT_TRUE(ready);
            c.press(ready);
        });
        EXPECT_EQ(FinishInstall(nullptr, state, false), c.result);
    }
    MessageBoxRecorder messages;
    // With true as the last argument a message box takes the place of the dialog, so no timer is
    // needed and the recorder catches the notice.
    EXPECT_EQ(FinishInstall(nullptr, state, true), TReadyDlg::kCancelNotice);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].Flags, platform::MB_OK | platform::MB_ICONINFORMATION);
}

TEST(HelpWindowTest, HelpTextIsSplitIntoLinesWithBoldHeadingsAndScrolls) {
    QWidget parent;
    auto* help = new THelpWindow(&parent, QStringLiteral("Installation: Hilfe ..."));
    ASSERT_EQ(help->Lines().size(), 37u);
    EXPECT_EQ(help->LongestLine(), 72u);
    // An empty line is held as nullopt, not as an empty string.
    EXPECT_EQ(help->Lines()[0], std::nullopt);
    EXPECT_EQ(help->Lines()[1], "~Hilfe zur Installation");
    EXPECT_EQ(help->Lines()[2], "Das Installationsprogramm kopiert alle notwendigen Dateien ");
    EXPECT_EQ(help->Lines()[36], "werden.");

    help->resize(300, 200);
    help->show();
    // Returns the leftmost column with a dark pixel in a row, or -1 if there is none. Rows count
    // from the top of the visible area, so after scrolling the same row shows another line.
    const auto firstInk = [help](int row) {
        const QImage image = help->viewport()->grab().toImage();
        for (int x = 0; x < image.width(); ++x) {
            for (int y = row * help->LineHeight(); y < (row + 1) * help->LineHeight(); ++y)
                if (image.pixelColor(x, y).lightness() < 128) return x;
        }
        return -1;
    };
    EXPECT_EQ(firstInk(0), -1); // the first line is empty
    const int headingX = firstInk(1);
    EXPECT_GE(headingX, 6);
    EXPECT_LT(headingX, 6 + help->CharWidth());
    QTest::keyClick(help, Qt::Key_Down);
    EXPECT_EQ(help->verticalScrollBar()->value(), 1);
    EXPECT_EQ(firstInk(0), headingX); // every line moved up by one
    QTest::keyClick(help, Qt::Key_Right);
    EXPECT_EQ(help->horizontalScrollBar()->value(), 1);
    EXPECT_LT(firstInk(0), headingX);
}

TEST(LogoWindowTest, BandsOfBlueFromTopToBottomAndTheLogo) {
    SetupState state(LoadSetupStrings());
    struct Case {
        int width, height;
        std::vector<std::pair<int, int>> rowsAndBlue;
    };
    // Each band is a tenth of the height, rounded down, and 23 darker than the one above. At 480
    // rows the tenth band starts at 432 with 255 - 9 * 23 = 48. At 768 the bands are 76 rows high,
    // and the 8 rows left over from 760 on form an eleventh with 25.
    const Case cases[] = {
        {640, 480, {{0, 255}, {47, 255}, {48, 232}, {431, 71}, {432, 48}, {479, 48}}},
        {1024, 768, {{0, 255}, {75, 255}, {76, 232}, {759, 48}, {760, 25}, {767, 25}}},
    };
    for (const Case& c : cases) {
        TLogoWindow window(state);
        window.resize(c.width, c.height);
        const QImage image = window.grab().toImage();
        for (const auto& [row, blue] : c.rowsAndBlue)
            EXPECT_EQ(image.pixelColor(c.width - 1, row), QColor(0, 0, blue)) << row;
        const QImage logo = TLogoWindow::Logo().toImage();
        EXPECT_EQ(logo.size(), QSize(390, 50));
        // The logo's top left corner is at 30,6 and its last pixel at 419,55; the differing pixel
        // at x = 29 fixes the left edge.
        EXPECT_EQ(image.pixelColor(30, 6), logo.pixelColor(0, 0));
        EXPECT_EQ(image.pixelColor(30 + 389, 6 + 49), logo.pixelColor(389, 49));
        EXPECT_NE(image.pixelColor(29, 6), logo.pixelColor(0, 0));
    }
}

TEST(ProgramStartTest, CommandLineIsTheProgramAndItsDirectory) {
    SetupState state(LoadSetupStrings());
    state.TargetDir = "C:\\VOLUTRAK";
    EXPECT_EQ(ProgramCommandLine(state),
              (std::vector<std::string>{"C:\\VOLUTRAK\\VOLUTRAK.EXE", "C:\\VOLUTRAK\\"}));
}

} // namespace
