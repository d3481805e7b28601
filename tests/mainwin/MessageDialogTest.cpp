/*
 * Checks the application's message box from two sides. The layout tests build TMessageForm
 * directly with a given resolution and screen rectangle, then read its child widgets by object
 * name. The behaviour tests go through ShowMessageDialog, which blocks until the box is answered,
 * so the answering action is registered beforehand and runs while the box is up. The last test
 * replaces the box with an answerer and checks that the real one returns once the answerer is
 * gone.
 */
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "mainwin/HelpViewer.h"
#include "mainwin/dialogs/MessageDialog.h"
#include "tests/support/TempDrive.h"
#include "tests/support_gui/MessageAnswerer.h"

namespace {

const QRect kScreen(0, 0, 1024, 768);

// The captions of a box's buttons, left to right.
std::vector<QString> Captions(const TMessageForm& form) {
    std::vector<QPushButton*> buttons;
    for (QPushButton* button : form.findChildren<QPushButton*>())
        buttons.push_back(button);
    // findChildren gives the buttons in the order of the object tree, which need not be their
    // order on screen, so they are sorted by position.
    std::sort(buttons.begin(), buttons.end(),
              [](QPushButton* a, QPushButton* b) { return a->x() < b->x(); });
    std::vector<QString> captions;
    for (QPushButton* button : buttons)
        captions.push_back(button->text());
    return captions;
}

TEST(MessageDialogTest, ButtonsAppearInTheFixedOrderAndSize) {
    struct Case {
        TMsgDlgButtons Buttons;
        std::vector<QString> Captions;
    };
    // The flags carry no order of their own: Help, Cancel and Yes still come out as Yes, Cancel,
    // Help. 0x1FF sets nine bits and must give nine buttons, which is also the widest row that has
    // to fit into the box.
    const std::vector<Case> cases{
        {mbOK, {"&OK"}},
        {mbYes | mbNo, {"&Ja", "&Nein"}},
        {mbYes | mbNo | mbHelp, {"&Ja", "&Nein", "&Hilfe"}},
        {0x1FF,
         {"&Ja", "&Nein", "&OK", "&Abbruch", "Abbruch", "&Wiederholen", "&Ignorieren", "&Alles",
          "&Hilfe"}},
        {mbHelp | mbCancel | mbYes, {"&Ja", "&Abbruch", "&Hilfe"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Buttons);
        TMessageForm form("Text", "Titel", TMsgDlgType::Warning, c.Buttons, 0, 96, kScreen);
        EXPECT_EQ(Captions(form), c.Captions);
        // The first button found gives the reference height. Which one it is does not matter,
        // since the others must share its y.
        const int top = form.findChildren<QPushButton*>().front()->y();
        for (QPushButton* button : form.findChildren<QPushButton*>()) {
            EXPECT_EQ(button->size(), QSize(76, 24));
            EXPECT_EQ(button->y(), top); // one row
            EXPECT_TRUE(form.rect().contains(button->geometry()));
        }
    }
}

TEST(MessageDialogTest, BoxIsScaledByThePixelsPerInch) {
    TMessageForm normal("Text", "", TMsgDlgType::Information, mbYes | mbNo, 0, 96, kScreen);
    TMessageForm large("Text", "", TMsgDlgType::Information, mbYes | mbNo, 0, 120, kScreen);
    // Sizes grow by 120/96 = 1.25: a button of 76 x 24 becomes 95 x 30, the 32 pixel icon becomes
    // 40, and the font of 11 pixels becomes 13.75, rounded to 14.
    EXPECT_EQ(large.Button(mbYes)->size(), QSize(95, 30));
    EXPECT_EQ(normal.font().pixelSize(), 11);
    EXPECT_EQ(large.font().pixelSize(), 14);
    EXPECT_TRUE(large.font().bold());
    EXPECT_EQ(large.findChild<QLabel*>("Image")->size(), QSize(40, 40));
    // The bound is 1.2 and not 1.25 because text widths and rounded sizes do not grow by exactly
    // the same factor.
    EXPECT_GT(large.width(), normal.width() * 1.2);
    EXPECT_GT(large.height(), normal.height() * 1.2);
}

TEST(MessageDialogTest, TextWrapsAtHalfTheScreenAndTheBoxIsCentred) {
    const QRect screen(0, 0, 800, 600);
    // 40 characters repeated eight times give 320, far more than one line of 400 pixels holds.
    const QString longText = QString("Ein sehr langer Satz mit vielen Wörtern ").repeated(8);
    TMessageForm wrapped(longText, "Lang", TMsgDlgType::Error, mbOK, 0, 96, screen);
    const QLabel* message = wrapped.findChild<QLabel*>("Message");
    ASSERT_NE(message, nullptr);
    // 400 is half the screen width of 800. The lower bound makes sure that the wrapped text really
    // uses that width instead of forming a narrow column.
    EXPECT_LE(message->width(), 400);
    EXPECT_GT(message->width(), 300);
    EXPECT_GE(message->height(), 3 * QFontMetrics(wrapped.font()).height());
    // One pixel of tolerance, because QRect::center works in whole numbers and rounds for even
    // sizes.
    EXPECT_LE(std::abs(wrapped.geometry().center().x() - screen.center().x()), 1);
    EXPECT_LE(std::abs(wrapped.geometry().center().y() - screen.center().y()), 1);

    // Line breaks are CR LF pairs in the text; the box shows plain lines.
    TMessageForm lines("Die Datei\r\n\"C:\\X.DAT\"\r\nfehlt!", "", TMsgDlgType::Error,
                       mbYes | mbNo | mbHelp, 0, 96, screen);
    // The picture is only for looking at; no expectation depends on it.
    lines.grab().save(QStringLiteral("message-box.png"));
    const QLabel* shown = lines.findChild<QLabel*>("Message");
    EXPECT_EQ(shown->text(), "Die Datei\n\"C:\\X.DAT\"\nfehlt!");
    const QFontMetrics metrics(lines.font());
    // Three lines of text must fit, with two pixels of slack, but the height must stay below four
    // lines. A CR that counted as a line break of its own would exceed that.
    EXPECT_GE(shown->height(), 3 * metrics.height() - 2);
    EXPECT_LT(shown->height(), 4 * metrics.height());
}

// A word longer than the wrap width (the path of a file in a directory with a long name) widens
// the box up to the screen; one longer still wraps inside the word. Either way the label holds
// the whole text as it lays it out, and the box stays on the screen.
TEST(MessageDialogTest, ALongPathIsNeverCutOff) {
    const QRect screen(0, 0, 800, 600);
    const QString file = QStringLiteral("CD000001.DAT");
    // With the drive, the separators and the 12 characters of the file name, the paths are 76 and
    // 416 characters long. The first needs more than half the screen but still fits on it; the
    // second cannot fit on one line of 800 pixels.
    for (const int dirLength : {60, 400}) {
        const QString path = QStringLiteral("K:\\") + QString(dirLength, QLatin1Char('x')) +
                             QLatin1Char('\\') + file;
        const QString text =
            QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden!").arg(path);
        TMessageForm form(text, "Lesen", TMsgDlgType::Error, mbOK, 0, 96, screen);
        form.grab().save(QStringLiteral("message-box-long-path-%1.png").arg(dirLength));
        const QLabel* message = form.findChild<QLabel*>("Message");
        ASSERT_NE(message, nullptr);
        const QFontMetrics metrics(form.font());
        // Lays the label's text out again in the label's own width. The rectangle has height 0, so
        // the result tells how much room the text needs, and a label smaller than that would cut
        // it off.
        const QRect laidOut = metrics.boundingRect(
            QRect(0, 0, message->width(), 0), Qt::AlignLeft | Qt::TextWordWrap, message->text());
        SCOPED_TRACE(dirLength);
        EXPECT_LE(laidOut.width(), message->width());
        EXPECT_LE(laidOut.height(), message->height());
        EXPECT_LE(form.width(), screen.width());
        EXPECT_GE(form.x(), screen.left());
        QString shown = message->text();
        // The label may contain zero-width spaces, which allow a line break inside a word. Without
        // them the text must be exactly the one passed in.
        shown.remove(QChar(0x200B));
        EXPECT_EQ(shown, text);
        if (dirLength == 60) {
            EXPECT_GT(message->width(), screen.width() / 2);
            EXPECT_EQ(message->text(), text); // widened, not broken
        }
    }
}

TEST(MessageDialogTest, KindGivesIconAndCaptionUnlessTheCallerGivesOne) {
    struct Case {
        TMsgDlgType Kind;
        const char* Caption;
        QStyle::StandardPixmap Icon;
    };
    for (const Case& c :
         {Case{TMsgDlgType::Warning, "Warnung", QStyle::SP_MessageBoxWarning},
          Case{TMsgDlgType::Error, "Fehler", QStyle::SP_MessageBoxCritical},
          Case{TMsgDlgType::Information, "Information", QStyle::SP_MessageBoxInformation},
          Case{TMsgDlgType::Confirmation, "Bestätigen", QStyle::SP_MessageBoxQuestion}}) {
        // An empty caption selects the default for the kind; the second form below shows that a
        // given caption takes precedence.
        TMessageForm own("x", "", c.Kind, mbOK, 0, 96, kScreen);
        EXPECT_EQ(own.windowTitle(), QString::fromUtf8(c.Caption));
        TMessageForm given("x", "Daten erzeugen", c.Kind, mbOK, 0, 96, kScreen);
        EXPECT_EQ(given.windowTitle(), "Daten erzeugen");
        // QImage compares the format as well as the pixels, so both sides are converted to the
        // same one. At 96 pixels per inch the icon has its unscaled size of 32.
        const QImage expected =
            own.style()->standardIcon(c.Icon).pixmap(32, 32).toImage().convertToFormat(
                QImage::Format_ARGB32);
        EXPECT_EQ(own.findChild<QLabel*>("Image")->pixmap().toImage().convertToFormat(
                      QImage::Format_ARGB32),
                  expected);
    }
}

// The real box, shown modally and answered with a key or a click.
std::uint16_t Answer(TMsgDlgButtons buttons, std::function<void(QWidget*)> action) {
    // Must come before ShowMessageDialog, which returns only when the box has closed; nothing
    // after it could answer the box.
    testsupport::WhenModalAppears(std::move(action));
    return ShowMessageDialog("Frage?", "Titel", TMsgDlgType::Confirmation, buttons);
}

void Press(QWidget* box, Qt::Key key) {
    // The key goes to the widget with the focus, as a real key press would, and to the box itself
    // if nothing has the focus.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : box;
    QTest::keyClick(target, key);
}

TEST(MessageDialogTest, EnterAndEscapeFollowTheButtonSet) {
    struct Case {
        TMsgDlgButtons Buttons;
        std::uint16_t Enter, Escape;
    };
    // Enter gives Yes or OK. Escape gives Cancel if the set has it, otherwise No, and with OK
    // alone it gives OK.
    for (const Case& c :
         {Case{mbOK, mrOk, mrOk}, Case{mbYes | mbNo, mrYes, mrNo},
          Case{mbYes | mbNo | mbHelp, mrYes, mrNo}, Case{mbOK | mbCancel, mrOk, mrCancel},
          Case{mbYes | mbNo | mbCancel, mrYes, mrCancel}}) {
        SCOPED_TRACE(c.Buttons);
        EXPECT_EQ(Answer(c.Buttons, [](QWidget* box) { Press(box, Qt::Key_Return); }), c.Enter);
        EXPECT_EQ(Answer(c.Buttons, [](QWidget* box) { Press(box, Qt::Key_Escape); }), c.Escape);
        // Ties the support helper to the real box: for the same button set it must give what Enter
        // has just returned.
        EXPECT_EQ(testsupport::EnterOrEscapeResult(c.Buttons), c.Enter);
    }
    // Closing the box by its frame is Cancel, whatever the buttons.
    EXPECT_EQ(Answer(mbYes | mbNo, [](QWidget* box) { box->close(); }), mrCancel);
    // No box may be left open by the answers above, or it would block the windows of later tests.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(MessageDialogTest, EveryButtonGivesItsResult) {
    struct Case {
        const char* Name;
        std::uint16_t Result;
    };
    for (const Case& c : {Case{"Yes", mrYes}, Case{"No", mrNo}, Case{"OK", mrOk},
                          Case{"Cancel", mrCancel}, Case{"Abort", mrAbort}, Case{"Retry", mrRetry},
                          Case{"Ignore", mrIgnore}, Case{"All", mrAll}}) {
        SCOPED_TRACE(c.Name);
        // 0xFF leaves out the ninth flag, Help, which has no result because it does not close the
        // box. The buttons are found by object name, not by their German captions.
        const std::uint16_t result = Answer(0xFF, [&c](QWidget* box) {
            auto* button = box->findChild<QPushButton*>(c.Name);
            ASSERT_NE(button, nullptr);
            QTest::mouseClick(button, Qt::LeftButton);
        });
        EXPECT_EQ(result, c.Result);
    }
}

TEST(MessageDialogTest, HelpOpensTheContextAndKeepsTheBoxOpen) {
    testsupport::TempDrive drive('H');
    // The anchor t130 belongs to help context 130, which is passed to the box below.
    drive.WriteFile("VOLUTRAK.HLP", "<html><body><h1><a name=\"t130\"></a>Hinzuf&uuml;gen</h1>"
                                    "<p>Text</p></body></html>");
    QWidget main;
    THelpViewer viewer(&main, drive.Dos("VOLUTRAK.HLP"));
    // The viewer is a local object, so it is unregistered again below before it goes out of scope.
    SetApplicationHelp(&viewer);
    bool stillOpen = false;
    testsupport::WhenModalAppears([&](QWidget* box) {
        QTest::mouseClick(box->findChild<QPushButton*>("Help"), Qt::LeftButton);
        // Recorded while the action runs, since the box is gone once ShowMessageDialog has
        // returned.
        stillOpen = box->isVisible() && QApplication::activeModalWidget() == box;
        // The help window belongs to the box while it is open, so it can be read meanwhile.
        EXPECT_EQ(viewer.windowHandle()->transientParent(), box->windowHandle());
        Press(box, Qt::Key_Escape);
    });
    const std::uint16_t result = ShowMessageDialog("Übernehmen?", "Verzeichnisse einlesen",
                                                   TMsgDlgType::Confirmation, 259, 130);
    SetApplicationHelp(nullptr);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(result, mrNo);
    // The help window outlives the box it was attached to, and still shows the context that was
    // asked for.
    EXPECT_TRUE(viewer.isVisible());
    EXPECT_EQ(viewer.CurrentContext(), 130u);
}

TEST(MessageDialogTest, AnswererSeesTheMessageInsteadOfTheBox) {
    std::vector<TMessageRequest> seen;
    {
        // Answerers nest: the inner one takes the message while it exists, and the outer one is
        // back in charge when the inner scope ends. That is why only the second message arrives in
        // the list.
        ScopedMessageAnswerer outer([&](const TMessageRequest& r) {
            seen.push_back(r);
            return std::uint16_t{mrNo};
        });
        {
            ScopedMessageAnswerer inner(
                [](const TMessageRequest&) { return std::uint16_t{mrAll}; });
            // The box would offer only OK here; the answerer's result comes back as it is, without
            // being matched against the buttons.
            EXPECT_EQ(ShowMessageDialog("a", "b", TMsgDlgType::Warning, mbOK), mrAll);
        }
        EXPECT_EQ(ShowMessageDialog("Soll\r\nes?", "", TMsgDlgType::Confirmation, 259, 130), mrNo);
    }
    ASSERT_EQ(seen.size(), 1u);
    // The answerer gets the text with its CR LF pairs, before the conversion made for the label,
    // but the empty caption has already been replaced by the default for the kind.
    EXPECT_EQ(seen[0].Text, "Soll\r\nes?");
    EXPECT_EQ(seen[0].Caption, QString::fromUtf8("Bestätigen"));
    EXPECT_EQ(seen[0].Kind, TMsgDlgType::Confirmation);
    EXPECT_EQ(seen[0].Buttons, 259);
    EXPECT_EQ(seen[0].HelpContext, 130);
    // Without an answerer the real box would show: prove that by answering it.
    EXPECT_EQ(Answer(mbOK, [](QWidget* box) { Press(box, Qt::Key_Return); }), mrOk);
}

} // namespace
