/*
 * Checks the message boxes that report catalog errors: text, caption, kind, buttons and help
 * context for each result code. Codes holds the expected text and severity once, and both the
 * operation messages and the media list warning are compared against it. A recorder takes the
 * place of the user, so each message is captured and can be examined after the call returns.
 */
#include <QCursor>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "media/CatalogError.h"
#include "platform/vcl/ScopedCursor.h"
#include "tests/support_gui/MessageAnswerer.h"

namespace {

const std::string kPath = "C:\\VOLUTRAK\\CD000007.DAT";

// Builds the expected text with the quoted path on a line of its own between "Die Datei" and the
// reason. The literals are UTF-8 and must be converted as such for the umlauts to compare equal.
QString FileText(const char* path, const char* what) {
    return QString::fromUtf8("Die Datei\r\n\"") + QString::fromUtf8(path) +
           QString::fromUtf8("\"\r\n") + QString::fromUtf8(what);
}

struct CodeCase {
    int Code;
    QString Text;
    // True for -7 (cancelled) and -8 (nothing to store), which are reported as warnings; the other
    // codes in the table are errors.
    bool Warning;
};

std::vector<CodeCase> Codes() {
    // Must name the same file as kPath, because the tests pass kPath and compare with texts built
    // from this one.
    const char* p = "C:\\VOLUTRAK\\CD000007.DAT";
    return {
        {-1, FileText(p, "kann nicht erzeugt/gespeichert werden!"), false},
        {-2, FileText(p, "kann nicht geöffnet werden!"), false},
        {-3, FileText(p, "kann nicht gelesen werden!"), false},
        {-4, FileText(p, "kann nicht geändert werden!"), false},
        {-5, QString::fromUtf8("Es steht nicht genügendSpeicher zur Verfügung!"), false},
        {-6, FileText(p, "besitzt kein gültiges Format!"), false},
        {-7, QString::fromUtf8("Vorgang wurde abgebrochen!"), true},
        {-8, QString::fromUtf8("Datenträger enthält keine Verzeichnisse/Dateien!"), true},
        {-9, QString::fromUtf8("Daten können nicht erzeugt werden!"), false},
        {-10,
         FileText("C:\\VOLUTRAK\\CD000007.CMT",
                  "existiert bereits und kann nicht\r\nüberschrieben/gelöscht werden!"),
         false},
        {-11, QString::fromUtf8("Daten können nicht erzeugt werden!"), false},
        {0, QString::fromUtf8("Daten können nicht erzeugt werden!"), false},
        {5, QString::fromUtf8("Daten können nicht erzeugt werden!"), false},
        // Beyond the 8-bit range: must not wrap onto -2.
        {254, QString::fromUtf8("Daten können nicht erzeugt werden!"), false},
    };
}

TEST(CatalogErrorTest, EveryCodeAndOperationGivesItsMessage) {
    struct Operation {
        TCatalogOperation Kind;
        const char* Caption;
    };
    const Operation operations[] = {
        {TCatalogOperation::CreateData, "Daten erzeugen"},
        {TCatalogOperation::ChangeInfo, "Datenträger-Info ändern"},
        {TCatalogOperation::ReadContents, "Datenträger-Inhalt lesen"},
        {TCatalogOperation::SaveRemarks, "Bemerkungen speichern"},
    };
    for (const Operation& operation : operations) {
        for (const CodeCase& c : Codes()) {
            SCOPED_TRACE(std::string(operation.Caption) + " " + std::to_string(c.Code));
            // A new recorder for each case, so the count of one below belongs to this call alone.
            testsupport::MessageRecorder messages;
            ShowCatalogError(kPath, c.Code, operation.Kind);
            ASSERT_EQ(messages.Messages().size(), 1u);
            const TMessageRequest& m = messages.Messages()[0];
            EXPECT_EQ(m.Text, c.Text);
            const QString caption = QString::fromUtf8(operation.Caption);
            // A warning carries the bare operation name, an error the name with a suffix: code -7
            // while saving gives "Bemerkungen speichern", code -3 gives "Bemerkungen speichern -
            // Fehler:".
            EXPECT_EQ(m.Caption, c.Warning ? caption : caption + QString::fromUtf8(" - Fehler:"));
            EXPECT_EQ(m.Kind, c.Warning ? TMsgDlgType::Warning : TMsgDlgType::Error);
            EXPECT_EQ(m.Buttons, mbOK);
            EXPECT_EQ(m.HelpContext, 0);
        }
    }
}

// The directory name also contains a dot, so this shows that the extension of the file is
// exchanged and KATALOG.NEU stays whole.
TEST(CatalogErrorTest, RemarksFileInTheWayIsNamedFromTheDataFile) {
    EXPECT_EQ(CatalogErrorText("E:\\KATALOG.NEU\\CD000123.DAT", -10),
              FileText("E:\\KATALOG.NEU\\CD000123.CMT",
                       "existiert bereits und kann nicht\r\nüberschrieben/gelöscht werden!"));
    // The typed overload reports the same.
    testsupport::MessageRecorder messages;
    ShowCatalogError(kPath, ResultCode::NothingToStore, TCatalogOperation::CreateData);
    ASSERT_EQ(messages.Messages().size(), 1u);
    // The caption without the error suffix shows that the typed code was classed as a warning.
    EXPECT_EQ(messages.Messages()[0].Caption, "Daten erzeugen");
}

TEST(CatalogErrorTest, ArrowCursorShowsWhileTheMessageIsOpen) {
    const vcl::ScopedCursor hourglass(Qt::WaitCursor);
    testsupport::MessageRecorder messages;
    // Stays empty if no message opens or no override cursor is set, and an empty optional does not
    // equal the arrow, so the check below fails in both cases.
    std::optional<Qt::CursorShape> during;
    // Runs while the message is open, the one moment at which the temporary cursor can be seen.
    messages.OnMessage([&](const TMessageRequest&) {
        if (const QCursor* cursor = QGuiApplication::overrideCursor()) during = cursor->shape();
    });
    ShowCatalogError(kPath, -3, TCatalogOperation::ReadContents);
    EXPECT_EQ(during, Qt::ArrowCursor);
    // The hourglass must be back once the message has closed. The pointer is null when no override
    // cursor is left, so it is checked before use.
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
}

TEST(CatalogErrorTest, MediaListWarningEndsWithTheIncompleteListLine) {
    const QString tail = QString::fromUtf8("\r\n\r\n->Liste der Datenträger unvollständig!");
    for (const CodeCase& c : Codes()) {
        // Keeps the four codes tested for reading the media list: file not opened, not read, out
        // of memory and bad format.
        if (c.Code != -2 && c.Code != -3 && c.Code != -5 && c.Code != -6) continue;
        SCOPED_TRACE(c.Code);
        testsupport::MessageRecorder messages;
        ShowMediaListError(kPath, c.Code);
        ASSERT_EQ(messages.Messages().size(), 1u);
        const TMessageRequest& m = messages.Messages()[0];
        EXPECT_EQ(m.Text, c.Text + tail);
        EXPECT_EQ(m.Caption, QString::fromUtf8("Liste der Datenträger lesen"));
        // The table marks these codes as errors, but an incomplete list is reported as a warning,
        // so c.Warning is not used here.
        EXPECT_EQ(m.Kind, TMsgDlgType::Warning);
        EXPECT_EQ(m.Buttons, mbOK);
        EXPECT_EQ(m.HelpContext, 0);
        EXPECT_EQ(MediaListErrorText(kPath, c.Code), m.Text);
    }
}

} // namespace
