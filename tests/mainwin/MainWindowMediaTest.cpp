/*
 * Runs the commands that add, change and remove media and compares the outcome in the overview
 * tree, the form's lists and the numbered files on the catalog drive. A command runs to its end
 * inside trigger(), so whatever has to happen meanwhile is arranged beforehand: a handler for the
 * medium dialog, an action on the progress dialog through WhenProgress, and queued answers to
 * questions. The recorder takes the place of the message boxes and keeps their texts, which are
 * compared afterwards along with their number. That number matters: an extra or missing question
 * is a failure too.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "catalog/CatalogFiles.h"
#include "catalog/MediaList.h"
#include "mainwin/HelpViewer.h"
#include "media/Dlg_add.h"
#include "media/Dlg_dir.h"
#include "platform/DosFile.h"
#include "platform/vcl/TGauge.h"
#include "tests/mainwin/MainWindowFixture.h"
#include "tests/support/WriteFailure.h"
#include "tests/support_gui/MessageAnswerer.h"

namespace mainwintest {
namespace {

const QString kNoMedia = QStringLiteral("Keine Datenträger erfaßt !");
const QString kImportQuestion =
    QStringLiteral("Der Datenträger enthält Dateien\r\nmit Informationen zu Verzeichnissen\r\noder "
                   "Dateien.\r\n\r\nSollen diese Infos als Bemerkungen\r\nübernommen werden?");

// Lists the texts in tree order. Tree items are numbered from 1 up to and including ItemCount(),
// whereas the form's media lists start at 0. An empty tree gives an empty list.
std::vector<std::string> TreeTexts(const vcl::TOutline& tree) {
    std::vector<std::string> texts;
    for (std::int32_t i = 1; i <= tree.ItemCount(); ++i)
        texts.push_back(tree.Text(i));
    return texts;
}

// Keeps the order of the list, so a comparison also checks where in it a medium stands.
std::vector<std::string> Names(const std::vector<TMediumRecord*>& list) {
    std::vector<std::string> names;
    for (const TMediumRecord* record : list)
        names.push_back(record->Name);
    return names;
}

// Runs action once on the progress dialog as soon as it shows and ready(dialog) holds, polled
// from the event loop (which runs only where a run lets messages be processed).
void WhenProgress(
    QObject* root, std::function<void(TDlgListDirs&)> action,
    std::function<bool(const TDlgListDirs&)> ready = [](const TDlgListDirs&) { return true; }) {
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, root, action, ready] {
        // The progress dialog is there only during a run, so it is looked up anew on each tick.
        // Until it is visible and ready the tick does nothing, and the timer, with its interval of
        // 0, tries again on the next pass of the event loop.
        auto* widget = root->findChild<TDlgListDirs*>(QStringLiteral("DlgListDirs"));
        if (!widget || !widget->isVisible() || !ready(*widget)) return;
        // Stopped before the action runs, because the action may open a question and let events
        // through, and another tick would then start it a second time. deleteLater() is used since
        // this function object belongs to the timer's connection and is still running.
        timer->stop();
        timer->deleteLater();
        action(*widget);
    });
    timer->start(0);
}

// The medium dialog filled in as a user would: drive, name, remark, then OK.
struct TMediumInput {
    // In lower case: the data file keeps the letter as it was entered, while the settings hold it
    // in upper case.
    char Drive = 'e';
    QString Name;
    QString Remark;
};

// The catalog on K: and a medium in drive E:; the messages go to a recorder whose answers the
// tests queue.
class MediumCommandTest : public MainWindowTest {
protected:
    testsupport::TempDrive m_medium{'E'};
    // Queued answers are used up first, in order. A question for which none is queued counts as
    // answered Yes, and several tests rely on that.
    testsupport::MessageRecorder m_recorder;
    testsupport::BeepRecorder m_beepRecorder;

    void SetUp() override {
        // There are three directories, DOS, DOS/UTIL and the empty GAMES, which gives a DirCount
        // of 3 in the header. The progress dialog arrives at 4, which fits the root being counted
        // as well. There is no FILES.BBS, so the import question comes up only in tests that write
        // one.
        m_medium.WriteFile("README.TXT", "hello");
        m_medium.WriteFile("DOS/EDIT.COM", "1234567");
        m_medium.WriteFile("DOS/UTIL/X.EXE", "x");
        m_medium.MakeDir("GAMES");
    }

    // Confirms the medium dialog with input when it appears.
    void WhenMediumDialog(const TMediumInput& input) {
        // Has to be set up before the command is triggered. The handler runs later, inside the
        // command, and therefore holds its own copy of the input.
        testsupport::WhenModalAppears([input](QWidget* modal) {
            auto* dialog = qobject_cast<TDlgAddDrive*>(modal);
            ASSERT_NE(dialog, nullptr);
            dialog->SetDrive(input.Drive);
            dialog->EditName->setText(input.Name);
            dialog->MemoComment->setPlainText(input.Remark);
            QTest::mouseClick(dialog->ButtonOk, Qt::LeftButton);
        });
    }
    // Returns when the whole command is over, including the reading of the medium and its
    // messages, so the caller can check the results on its next line.
    void Add(const TMediumInput& input) {
        WhenMediumDialog(input);
        Action("ItemAddFile")->trigger();
    }
    void SelectMedium(const std::string& name) {
        for (std::int32_t i = 1; i <= Tree()->ItemCount(); ++i)
            if (Tree()->Text(i) == name) Tree()->SetSelectedItem(i);
        // The search compares the exact text, case included, and the last match wins. This check
        // reports a name that is not in the tree before a command is run on the wrong medium.
        ASSERT_EQ(Tree()->Text(Tree()->SelectedItem()), name);
    }
    std::vector<QString> Texts() const {
        std::vector<QString> texts;
        for (const TMessageRequest& request : m_recorder.Messages())
            texts.push_back(request.Text);
        return texts;
    }
    TMediumHeader HeaderOf(const std::string& fileName) {
        TMediumHeader header;
        // Reads from the data file, so the tests see what was stored and not what the form holds
        // in memory. An ASSERT is not possible here because the function returns a value.
        EXPECT_EQ(ReadMediumHeader(m_drive.Dos(fileName), header), ResultCode::Ok);
        return header;
    }
};

TEST_F(MediumCommandTest, AddedMediumIsStoredInsertedInNameOrderSelectedAndSearched) {
    WriteMedium("CD000001.DAT", SmallMedium("alpha"));
    WriteMedium("CD000002.DAT", SmallMedium("zeta"));
    Start();
    // The dialog shows the run as it goes: at the import question the directories are counted
    // and the entries written.
    m_medium.WriteFile("FILES.BBS", "README.TXT Lies mich\n");
    m_recorder.AnswerNext(mrNo);
    // The import question serves as a stopping point. The recorder calls this function while the
    // run waits for its answer, so the progress dialog can be examined in the middle of the work.
    m_recorder.OnMessage([this](const TMessageRequest&) {
        auto* dialog = m_form->findChild<TDlgListDirs*>(QStringLiteral("DlgListDirs"));
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Verzeichnisse einlesen"));
        EXPECT_EQ(dialog->parentWidget(), m_form.get());
        EXPECT_FALSE(dialog->isModal());
        EXPECT_EQ(dialog->LabelDrive->text(), QStringLiteral("E:"));
        EXPECT_EQ(dialog->LabelName->text(), QStringLiteral("Mitte"));
        EXPECT_EQ(dialog->LabelDirs->text(), QStringLiteral("4"));
        EXPECT_TRUE(dialog->LabelProgress->isEnabled());
        EXPECT_EQ(dialog->Gauge1->Progress(), 100);
    });
    Add({'e', QStringLiteral("Mitte"), QStringLiteral("erste Zeile\nzweite")});
    // The callback is taken away because the second medium below leads to the same question, and
    // the values checked here hold for "Mitte" only.
    m_recorder.OnMessage({});

    ASSERT_EQ(Texts(), std::vector<QString>{kImportQuestion});
    EXPECT_EQ(m_recorder.Messages()[0].Caption, QStringLiteral("Verzeichnisse einlesen"));
    EXPECT_EQ(m_recorder.Messages()[0].Buttons, mbYes | mbNo | mbHelp);
    EXPECT_EQ(m_recorder.Messages()[0].HelpContext, 130);
    // The place in the tree does not depend on case: by character codes the capital M would come
    // before "alpha". The list of media to search is not sorted that way; the new medium joins it
    // at the end.
    EXPECT_EQ(TreeTexts(*Tree()), (std::vector<std::string>{"alpha", "Mitte", "zeta"}));
    EXPECT_EQ(Tree()->SelectedItem(), 2);
    EXPECT_EQ(Child<QLabel>("LabelCDComment")->text(), QStringLiteral("erste Zeile\nzweite"));
    EXPECT_EQ(Names(m_form->MediaToSearch()), (std::vector<std::string>{"alpha", "zeta", "Mitte"}));
    const TMediumHeader header = HeaderOf("CD000003.DAT");
    EXPECT_EQ(header.Name, "Mitte");
    EXPECT_EQ(header.Comment, "erste Zeile\r\nzweite");
    EXPECT_EQ(header.Drive, 'e');
    EXPECT_EQ(header.DirCount, 3);
    // Index 1 of the list is item 2 of the tree. The file number 3 follows the two in use and says
    // nothing about the place in name order.
    EXPECT_EQ(m_form->MediaList()[1]->Info->FileName, m_drive.Dos("CD000003.DAT"));
    EXPECT_FALSE(m_drive.Exists("CD000003.CMT"));
    EXPECT_EQ(m_form->Settings().Drive, 'E');
    EXPECT_EQ(m_form->findChild<TDlgListDirs*>(), nullptr);

    // The last in name order goes to the end of the overview.
    Add({'e', QStringLiteral("zz"), QString()});
    EXPECT_EQ(TreeTexts(*Tree()), (std::vector<std::string>{"alpha", "Mitte", "zeta", "zz"}));
    EXPECT_EQ(Tree()->SelectedItem(), 4);
}

TEST_F(MediumCommandTest, TheImportQuestionDecidesWhetherDescriptionsBecomeRemarks) {
    m_medium.WriteFile("FILES.BBS", "README.TXT Lies mich\n");
    Start();
    // The same content is read twice, first with No and then with Yes, so the answer alone decides
    // that only the second medium gets a .CMT file beside its data file.
    m_recorder.AnswerNext(mrNo);
    Add({'e', QStringLiteral("ohne"), QString()});
    m_recorder.AnswerNext(mrYes);
    Add({'e', QStringLiteral("mit"), QString()});
    EXPECT_EQ(Texts(), (std::vector<QString>{kImportQuestion, kImportQuestion}));
    EXPECT_FALSE(m_drive.Exists("CD000001.CMT"));
    EXPECT_TRUE(m_drive.Exists("CD000002.CMT"));
    EXPECT_NE(m_drive.ReadFile("CD000002.CMT").find("Lies mich"), std::string::npos);
}

TEST_F(MediumCommandTest, RemarksThatCannotBeSavedAreReportedAfterTheMediumIsStored) {
    m_medium.WriteFile("FILES.BBS", "README.TXT Lies mich\n");
    Start();
    // While the question is open the disk fills up: the data file is written already, the
    // remarks file cannot be.
    std::optional<testsupport::WriteFailureAfter> diskFull;
    // The callback comes a second time with the error message, and the test of diskFull keeps the
    // first failure in place then. No answer is queued, so the question counts as Yes; after a No
    // there would be no remarks to save.
    m_recorder.OnMessage([&diskFull](const TMessageRequest&) {
        if (!diskFull) diskFull.emplace(0);
    });
    Add({'e', QStringLiteral("neu"), QString()});
    // Ends the write failure before the results are checked. Two messages are expected, the import
    // question and then the error, while the medium itself stays in the catalog.
    diskFull.reset();
    ASSERT_EQ(m_recorder.Messages().size(), 2u);
    EXPECT_EQ(m_recorder.Messages()[1].Text,
              QStringLiteral("Die Datei\r\n\"") +
                  QString::fromStdString(m_drive.Dos("CD000001.CMT")) +
                  QStringLiteral("\"\r\nkann nicht geändert werden!"));
    EXPECT_EQ(m_recorder.Messages()[1].Caption, QStringLiteral("Bemerkungen speichern - Fehler:"));
    EXPECT_EQ(TreeTexts(*Tree()), std::vector<std::string>{"neu"});
    EXPECT_TRUE(m_drive.Exists("CD000001.DAT"));
    EXPECT_FALSE(m_drive.Exists("CD000001.CMT"));
}

TEST_F(MediumCommandTest, CancelDuringTheWalkAsksAndOnYesStoresNothing) {
    Start();
    // Closing the progress dialog by its frame is its Cancel button: answered No, the run goes on.
    WhenProgress(m_form.get(), [](TDlgListDirs& dialog) { dialog.close(); });
    // Queued after the action on the progress dialog but before Add, because both are needed while
    // the command runs. With No the medium is stored as if Cancel had not been pressed.
    m_recorder.AnswerNext(mrNo);
    Add({'e', QStringLiteral("weiter"), QString()});
    ASSERT_EQ(Texts(), std::vector<QString>{QStringLiteral(
                           "Das Einlesen der Verzeichnisse\r\ntatsächlich abbrechen?")});
    EXPECT_EQ(m_recorder.Messages()[0].Caption, QStringLiteral("Vorgang abbrechen"));
    EXPECT_EQ(m_recorder.Messages()[0].Buttons, mbYes | mbNo);
    EXPECT_TRUE(m_drive.Exists("CD000001.DAT"));
    EXPECT_EQ(TreeTexts(*Tree()), std::vector<std::string>{"weiter"});

    WhenProgress(m_form.get(), [](TDlgListDirs& dialog) {
        QTest::mouseClick(dialog.ButtonCancel, Qt::LeftButton);
    });
    m_recorder.AnswerNext(mrYes);
    Add({'e', QStringLiteral("abgebrochen"), QString()});
    // The three messages are the question of the first run, the question of this run and the
    // warning that follows the Yes.
    ASSERT_EQ(m_recorder.Messages().size(), 3u);
    EXPECT_EQ(m_recorder.Messages()[2].Text, QStringLiteral("Vorgang wurde abgebrochen!"));
    EXPECT_EQ(m_recorder.Messages()[2].Caption, QStringLiteral("Daten erzeugen"));
    EXPECT_EQ(m_recorder.Messages()[2].Kind, TMsgDlgType::Warning);
    EXPECT_EQ(TreeTexts(*Tree()), std::vector<std::string>{"weiter"});
    // The host directory itself is searched, so a data file that was begun and then left behind
    // would be found as well.
    for (const auto& entry : std::filesystem::directory_iterator(m_drive.HostDir()))
        EXPECT_NE(entry.path().filename(), "CD000002.DAT");
    EXPECT_EQ(m_form->MediaList().size(), 1u);
}

TEST_F(MediumCommandTest, CancelDuringTheImportAsksForItAndStoresTheMediumWithoutRemarks) {
    m_medium.WriteFile("FILES.BBS", "README.TXT Lies mich\n");
    Start();
    WhenProgress(
        m_form.get(),
        [](TDlgListDirs& dialog) { QTest::mouseClick(dialog.ButtonCancel, Qt::LeftButton); },
        [](const TDlgListDirs& dialog) {
            // The dialog is visible during the walk through the directories too, so its appearance
            // is not enough. This text marks the import stage, where Cancel asks a question of its
            // own.
            return dialog.LabelProgress->text() == QStringLiteral("Datei-Informationen lesen");
        });
    m_recorder.AnswerNext(mrYes); // the import question
    m_recorder.AnswerNext(mrYes); // the cancel question
    Add({'e', QStringLiteral("neu"), QString()});
    ASSERT_EQ(Texts(), (std::vector<QString>{kImportQuestion,
                                             QStringLiteral("Das Einlesen der Datei-/Verzeichnis-"
                                                            "\r\nInformationen tatsächlich "
                                                            "abbrechen?")}));
    // The data file is already written when the import begins. Cancelling at this stage therefore
    // gives up only the remarks, and no warning follows, unlike a cancelled walk, which stores
    // nothing.
    EXPECT_EQ(TreeTexts(*Tree()), std::vector<std::string>{"neu"});
    EXPECT_TRUE(m_drive.Exists("CD000001.DAT"));
    EXPECT_FALSE(m_drive.Exists("CD000001.CMT"));
}

TEST_F(MediumCommandTest, WhileMediumIsReadOtherCommandsAndClosingAreRefused) {
    WriteMedium("CD000001.DAT", SmallMedium("alpha"));
    Start();
    bool checked = false;
    WhenProgress(m_form.get(), [this, &checked](TDlgListDirs&) {
        EXPECT_TRUE(m_form->CommandRunning());
        // Four attempts must each be refused with a beep: opening, removing, closing and a click
        // into the tree. Selecting item 1 from code is not one of them. Counting from the value
        // taken here leaves earlier beeps out of account.
        const std::size_t before = m_beepRecorder.Beeps().size();
        Tree()->SetSelectedItem(1);
        Action("ItemChooseFile")->trigger();
        Action("ItemDelFile")->trigger();
        EXPECT_FALSE(m_form->close());
        QTest::mouseClick(Tree()->viewport(), Qt::LeftButton);
        EXPECT_EQ(m_beepRecorder.Beeps().size(), before + 4);
        EXPECT_EQ(m_form->ViewMode(), TVolutrakForm::TViewMode::Overview);
        checked = true;
    });
    Add({'e', QStringLiteral("neu"), QString()});
    EXPECT_TRUE(checked);
    // No message at all means that the refused removal did not even get as far as its question.
    // The run was not disturbed either, as the new medium stands beside "alpha" at the end.
    EXPECT_TRUE(m_recorder.Messages().empty());
    EXPECT_TRUE(m_form->isVisible());
    EXPECT_FALSE(m_form->CommandRunning());
    EXPECT_EQ(TreeTexts(*Tree()), (std::vector<std::string>{"alpha", "neu"}));
}

TEST_F(MediumCommandTest, EmptyDriveGivesTheWarningAndNoMedium) {
    testsupport::TempDrive empty('F');
    Start();
    // Drive F: exists but holds neither files nor directories, so the dialog accepts it and the
    // warning comes from the reading.
    Add({'f', QStringLiteral("leer"), QString()});
    ASSERT_EQ(m_recorder.Messages().size(), 1u);
    EXPECT_EQ(m_recorder.Messages()[0].Text,
              QStringLiteral("Datenträger enthält keine Verzeichnisse/Dateien!"));
    EXPECT_EQ(m_recorder.Messages()[0].Caption, QStringLiteral("Daten erzeugen"));
    EXPECT_EQ(Tree()->ItemCount(), 0);
}

TEST_F(MediumCommandTest, NameOfAnotherMediumInOtherCaseIsRefusedAndTheDialogStaysOpen) {
    WriteMedium("CD000001.DAT", SmallMedium("Alpha"));
    Start();
    bool stayedOpen = false;
    // The refused OK leaves the dialog open, so the handler has to press Cancel, or the command
    // would not return. Whether the dialog was still there with the typed name is noted before
    // that and checked after the command.
    testsupport::WhenModalAppears([&stayedOpen](QWidget* modal) {
        auto* dialog = qobject_cast<TDlgAddDrive*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->EditName->setText(QStringLiteral("ALPHA"));
        QTest::mouseClick(dialog->ButtonOk, Qt::LeftButton);
        stayedOpen = dialog->isVisible() && dialog->EditName->text() == QStringLiteral("ALPHA");
        QTest::mouseClick(dialog->ButtonCancel, Qt::LeftButton);
    });
    Action("ItemAddFile")->trigger();
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(m_recorder.Messages().size(), 1u);
    EXPECT_EQ(m_recorder.Messages()[0].Text,
              QStringLiteral("Díe Bezeichnung\r\n\"ALPHA\"\r\nwurde bereits für einen "
                             "anderen\r\nDatenträger vergeben!"));
    EXPECT_EQ(m_recorder.Messages()[0].Caption, QStringLiteral("Datenträger hinzufügen"));
    EXPECT_EQ(m_form->MediaList().size(), 1u);
}

TEST_F(MediumCommandTest, TheHelpButtonOpensTheHelpOfAddingOrOfChanging) {
    m_drive.WriteFile("VOLUTRAK.HLP", "<html><body><a name=\"t130\"></a><p>130</p>"
                                      "<a name=\"t150\"></a><p>150</p></body></html>");
    WriteMedium("CD000001.DAT", SmallMedium("alpha"));
    Start();
    auto* help = m_form->findChild<THelpViewer*>();
    ASSERT_NE(help, nullptr);
    for (const char* command : {"ItemAddFile", "ItemChgFile"}) {
        std::uint32_t shown = 0;
        bool stayedOpen = false;
        testsupport::WhenModalAppears([&](QWidget* modal) {
            auto* dialog = qobject_cast<TDlgAddDrive*>(modal);
            ASSERT_NE(dialog, nullptr);
            QTest::mouseClick(dialog->ButtonHelp, Qt::LeftButton);
            // The value 0 stands for a help window that did not open. HELP_QUIT closes it again,
            // so the second round starts without it and a window left from the first cannot pass
            // for a new one.
            shown = help->isVisible() ? help->CurrentContext() : 0;
            stayedOpen = dialog->isVisible();
            help->WinHelp(HELP_QUIT);
            QTest::mouseClick(dialog->ButtonCancel, Qt::LeftButton);
        });
        SelectMedium("alpha");
        Action(command)->trigger();
        // The same dialog serves both commands, so only the help topic tells them apart here: 130
        // for adding and 150 for changing.
        EXPECT_EQ(shown, std::string(command) == "ItemAddFile" ? 130u : 150u) << command;
        EXPECT_TRUE(stayedOpen) << command;
    }
    EXPECT_TRUE(m_recorder.Messages().empty());
    EXPECT_EQ(m_form->MediaList().size(), 1u);
}

TEST_F(MediumCommandTest, WriteProtectedCatalogRefusesAddingAndChanging) {
    WriteMedium("CD000001.DAT", SmallMedium("alpha"));
    Start();
    // A catalog directory that is gone cannot be written either (this runs as root, too).
    std::filesystem::remove_all(m_drive.HostDir());
    // No handler for the medium dialog is set up. The refusal has to come before that dialog is
    // shown; otherwise the test would wait for someone to close it.
    Action("ItemAddFile")->trigger();
    Tree()->SetSelectedItem(1);
    Action("ItemChgFile")->trigger();
    const QString text = QStringLiteral(
        "Der Datenträger, von welchem\r\ndas Programm gestartet wurde\r\nist "
        "schreibgeschützt.\r\n\r\nEs können keine Daten gespeichert\r\noder geändert werden!");
    ASSERT_EQ(Texts(), (std::vector<QString>{text, text}));
    EXPECT_EQ(m_recorder.Messages()[0].Caption, QStringLiteral("Datenträger hinzufügen"));
    EXPECT_EQ(m_recorder.Messages()[1].Caption, QStringLiteral("Datenträger-Info ändern"));
    // Puts the directory back, so that it exists again when the window and the drive are torn
    // down.
    std::filesystem::create_directories(m_drive.HostDir());
}

TEST_F(MediumCommandTest, ChangingRewritesTheHeaderMovesTheMediumAndKeepsItsSearchSide) {
    WriteMedium("CD000001.DAT", SmallMedium("alpha", "A"));
    WriteMedium("CD000002.DAT", SmallMedium("beta", "B"));
    WriteMedium("CD000003.DAT", SmallMedium("gamma", "C"));
    // The header takes the first 256 bytes. What follows is kept here before the change and must
    // be the same, byte for byte, afterwards: changing a medium may rewrite the header only.
    const std::string entries = m_drive.ReadFile("CD000001.DAT").substr(256);
    Start();
    // Puts "beta" and "gamma" on the search side and leaves "alpha" as merely available. The
    // medium to be changed is the one left out, so it would be noticed if renaming put it among
    // the media to search, as adding does.
    m_form->SetSearchChoice({m_form->MediaList()[1].get(), m_form->MediaList()[2].get()});
    ASSERT_EQ(Names(m_form->MediaAvailable()), std::vector<std::string>{"alpha"});

    SelectMedium("alpha");
    testsupport::WhenModalAppears([](QWidget* modal) {
        auto* dialog = qobject_cast<TDlgAddDrive*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Datenträger-Info ändern"));
        EXPECT_EQ(dialog->EditName->text(), QStringLiteral("alpha"));
        EXPECT_EQ(dialog->MemoComment->toPlainText(), QStringLiteral("A"));
        EXPECT_EQ(dialog->HelpContext, 150);
        dialog->SetDrive('k');
        dialog->EditName->setText(QStringLiteral("omega"));
        dialog->MemoComment->setPlainText(QStringLiteral("neu\nzwei"));
        QTest::mouseClick(dialog->ButtonOk, Qt::LeftButton);
    });
    Action("ItemChgFile")->trigger();
    EXPECT_TRUE(m_recorder.Messages().empty());
    // The new name moves the medium from the first place to the last, and the selection follows it
    // to item 3. Its file keeps the number 1, as the header read below shows.
    EXPECT_EQ(TreeTexts(*Tree()), (std::vector<std::string>{"beta", "gamma", "omega"}));
    EXPECT_EQ(Tree()->SelectedItem(), 3);
    EXPECT_EQ(Child<QLabel>("LabelCDComment")->text(), QStringLiteral("neu\nzwei"));
    EXPECT_EQ(Names(m_form->MediaAvailable()), std::vector<std::string>{"omega"});
    EXPECT_EQ(Names(m_form->MediaToSearch()), (std::vector<std::string>{"beta", "gamma"}));
    const TMediumHeader header = HeaderOf("CD000001.DAT");
    EXPECT_EQ(header.Name, "omega");
    EXPECT_EQ(header.Comment, "neu\r\nzwei");
    EXPECT_EQ(header.Drive, 'k');
    EXPECT_EQ(header.DirCount, 3);
    EXPECT_EQ(m_drive.ReadFile("CD000001.DAT").substr(256), entries);

    // The new drive letter shows in the paths of the medium.
    Action("ItemChooseFile")->trigger();
    ASSERT_EQ(m_form->ViewMode(), TVolutrakForm::TViewMode::Contents);
    // Item 2 is the directory dos and 0 its first file. The letter comes from the changed header:
    // the same path would start with another drive if only the dialog's values had been taken over
    // in the overview.
    EXPECT_EQ(m_form->GetEntryPath(2, 0, nullptr), "k:\\dos\\edit.com");
    // Back in the overview the medium that was open is selected again.
    Action("ItemContentsFile")->trigger();
    EXPECT_EQ(Tree()->SelectedItem(), 3);
}

TEST_F(MediumCommandTest, OwnNameInOtherCaseIsAcceptedWhenChanging) {
    WriteMedium("CD000001.DAT", SmallMedium("alpha"));
    Start();
    SelectMedium("alpha");
    testsupport::WhenModalAppears([](QWidget* modal) {
        auto* dialog = qobject_cast<TDlgAddDrive*>(modal);
        ASSERT_NE(dialog, nullptr);
        // Differs from the medium's own name in case only. When another medium is added such a
        // name is refused, so the comparison has to leave out the medium that is being changed.
        dialog->EditName->setText(QStringLiteral("ALPHA"));
        QTest::mouseClick(dialog->ButtonOk, Qt::LeftButton);
    });
    Action("ItemChgFile")->trigger();
    EXPECT_TRUE(m_recorder.Messages().empty());
    EXPECT_EQ(TreeTexts(*Tree()), std::vector<std::string>{"ALPHA"});
    EXPECT_EQ(HeaderOf("CD000001.DAT").Name, "ALPHA");
}

TEST_F(MediumCommandTest, DataFileThatCannotBeChangedIsReportedAndTheOverviewStays) {
    WriteMedium("CD000001.DAT", SmallMedium("alpha"));
    Start();
    // Taken away behind the program's back: opening it for writing fails.
    std::filesystem::remove(m_drive.Host("CD000001.DAT"));
    SelectMedium("alpha");
    WhenMediumDialog({'e', QStringLiteral("beta"), QString()});
    Action("ItemChgFile")->trigger();
    ASSERT_EQ(m_recorder.Messages().size(), 1u);
    EXPECT_EQ(m_recorder.Messages()[0].Text,
              QStringLiteral("Die Datei\r\n\"") +
                  QString::fromStdString(m_drive.Dos("CD000001.DAT")) +
                  QStringLiteral("\"\r\nkann nicht geändert werden!"));
    EXPECT_EQ(m_recorder.Messages()[0].Caption,
              QStringLiteral("Datenträger-Info ändern - Fehler:"));
    // The dialog accepted "beta", but as it could not be stored the overview keeps the old name.
    // The missing data file must not be created anew either, since it would hold a header without
    // entries.
    EXPECT_EQ(TreeTexts(*Tree()), std::vector<std::string>{"alpha"});
    EXPECT_FALSE(m_drive.Exists("CD000001.DAT"));
}

TEST_F(MediumCommandTest, RemovingAsksDeletesBothFilesAndKeepsTheNumbering) {
    WriteMedium("CD000001.DAT", SmallMedium("alpha"));
    WriteMedium("CD000002.DAT", SmallMedium("beta"));
    m_drive.WriteFile("CD000002.CMT", "remarks");
    Start();
    SelectMedium("beta");
    m_recorder.AnswerNext(mrNo);
    Action("ItemDelFile")->trigger();
    ASSERT_EQ(Texts(), std::vector<QString>{QStringLiteral(
                           "Soll der Inhalt des Datenträgers\r\n\"beta\"\r\nwirklich aus dem "
                           "Datenbestand\r\nentfernt werden?")});
    EXPECT_EQ(m_recorder.Messages()[0].Caption, QStringLiteral("Daten löschen"));
    EXPECT_TRUE(m_drive.Exists("CD000002.DAT"));
    EXPECT_TRUE(m_drive.Exists("CD000002.CMT"));
    EXPECT_EQ(m_form->MediaList().size(), 2u);

    // No answer is queued this time. Both the data file and the remarks file have to go, and the
    // medium leaves the tree and the list of media to search along with them.
    Action("ItemDelFile")->trigger(); // answered Yes
    EXPECT_EQ(m_recorder.Messages().size(), 2u);
    EXPECT_FALSE(m_drive.Exists("CD000002.DAT"));
    EXPECT_FALSE(m_drive.Exists("CD000002.CMT"));
    EXPECT_EQ(TreeTexts(*Tree()), std::vector<std::string>{"alpha"});
    EXPECT_EQ(Names(m_form->MediaToSearch()), std::vector<std::string>{"alpha"});

    // The highest number stays used in this run.
    Add({'e', QStringLiteral("neu"), QString()});
    // CD000002 is free again by now, yet the new medium gets number 3.
    EXPECT_TRUE(m_drive.Exists("CD000003.DAT"));

    // A medium without remarks file goes without a message; the last one leaves the empty
    // overview.
    for (const char* name : {"alpha", "neu"}) {
        SelectMedium(name);
        Action("ItemDelFile")->trigger();
    }
    // One question for each of the four removals tried: "beta" twice, the first time with No, then
    // "alpha" and "neu". Adding "neu" brought no message.
    EXPECT_EQ(m_recorder.Messages().size(), 4u);
    EXPECT_EQ(Tree()->ItemCount(), 0);
    EXPECT_TRUE(m_form->MediaToSearch().empty());
    EXPECT_EQ(Child<QLabel>("LabelCDComment")->text(), kNoMedia);
    EXPECT_FALSE(Action("ItemDelFile")->isEnabled());
    EXPECT_FALSE(Action("ItemChgFile")->isEnabled());
    EXPECT_TRUE(Action("ItemAddFile")->isEnabled());
}

TEST_F(MediumCommandTest, MediaWhoseNamesDifferInCaseOnlyAreChangedAndRemovedApart) {
    WriteMedium("CD000001.DAT", SmallMedium("disk", "klein"));
    WriteMedium("CD000002.DAT", SmallMedium("DISK", "groß"));
    Start();
    ASSERT_EQ(Tree()->ItemCount(), 2);
    // Gives the record attached to a tree item, counted from 1. The test needs it because the
    // names alone are too alike to tell the two media apart.
    const auto infoOf = [this](std::int32_t item) {
        return static_cast<const TMediumInfo*>(Tree()->Data(item));
    };
    // Which of the two comes first is not assumed; the test takes what it finds at item 1. The
    // values are copied, so they still show the old state after the change.
    const std::string firstName = Tree()->Text(1);
    const std::string firstComment = infoOf(1)->Comment;
    // The file name identifies the medium from here on. Its name changes below, and with the name
    // "anders" its place in the tree may change as well, so neither would do.
    const std::string secondFile = infoOf(2)->FileName;
    // Index 1 of the list is item 2 of the tree, the medium that is changed next. It stands on the
    // search side and the other one on the available side, so a mix-up of the two would show in
    // both lists.
    m_form->SetSearchChoice({m_form->MediaList()[1].get()});

    Tree()->SetSelectedItem(2);
    testsupport::WhenModalAppears([](QWidget* modal) {
        auto* dialog = qobject_cast<TDlgAddDrive*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->EditName->setText(QStringLiteral("anders"));
        dialog->MemoComment->setPlainText(QStringLiteral("geändert"));
        QTest::mouseClick(dialog->ButtonOk, Qt::LeftButton);
    });
    Action("ItemChgFile")->trigger();
    EXPECT_TRUE(m_recorder.Messages().empty());
    ASSERT_EQ(m_form->MediaList().size(), 2u);
    // Only the changed medium got the new name and remark, and each kept its side.
    for (const auto& medium : m_form->MediaList()) {
        const bool changed = medium->Info->FileName == secondFile;
        EXPECT_EQ(medium->Name, changed ? "anders" : firstName);
        EXPECT_EQ(medium->Info->Comment, changed ? "geändert" : firstComment);
    }
    ASSERT_EQ(m_form->MediaToSearch().size(), 1u);
    EXPECT_EQ(m_form->MediaToSearch()[0]->Info->FileName, secondFile);
    ASSERT_EQ(m_form->MediaAvailable().size(), 1u);
    EXPECT_NE(m_form->MediaAvailable()[0]->Info->FileName, secondFile);

    // Removing the changed one leaves the other with its file.
    for (std::int32_t i = 1; i <= Tree()->ItemCount(); ++i)
        if (infoOf(i)->FileName == secondFile) Tree()->SetSelectedItem(i);
    Action("ItemDelFile")->trigger();
    ASSERT_EQ(m_form->MediaList().size(), 1u);
    EXPECT_NE(m_form->MediaList()[0]->Info->FileName, secondFile);
    EXPECT_TRUE(m_form->MediaToSearch().empty());
    EXPECT_EQ(m_form->MediaAvailable().size(), 1u);
    // The two results are added as numbers: a sum of 1 means that exactly one data file is left,
    // whichever of the two it is.
    EXPECT_EQ(m_drive.Exists("CD000001.DAT") + m_drive.Exists("CD000002.DAT"), 1);
}

} // namespace
} // namespace mainwintest
