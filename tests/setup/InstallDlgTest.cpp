/*
 * Drives the main setup dialog from input to finished installation, with files on temporary drives
 * and a Program Manager running in the same process. A test opens the dialog, fills its controls
 * and calls InstallClick, which returns after the nested dialogs are answered. Answers must
 * therefore be arranged beforehand, by a timer, a hook or the message recorder. Traffic with
 * Program Manager passes through the event queue, so tests process events before they look at its
 * outcome.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

#include "platform/Messages.h"
#include "platform/ProgmanGroups.h"
#include "platform/Szdd.h"
#include "platform/vcl/ProgramManager.h"
#include "setup/TInstallDlg.h"
#include "setup/TPercentDlg.h"
#include "setup/TReadyDlg.h"
#include "tests/setup/SetupFixture.h"

namespace {

using namespace setuptest;

// Supplies a distribution, a running Program Manager and a shared state. The dialog works on
// m_state itself, so tests can read the chosen target there after an installation, and the state
// must outlive the dialog.
class InstallDlgTest : public SetupDrives {
protected:
    void SetUp() override {
        SetupDrives::SetUp();
        // Each file is filled with the first letter of its extension, such as 70000 times E for
        // VOLUTRAK.EXE, so a mixed-up or shortened copy is noticed.
        for (const char* name : {"VOLUTRAK.EXE", "VOLUTRAK.HLP", "VOLUTRAK.INI", "LIESMICH.TXT"})
            m_disk.WriteFile(Disk(name), std::string(70000, name[9]));
        const std::uint8_t dll[] = {1, 2, 3, 4, 5};
        // The library is stored compressed under a name ending in an underscore; the L given here
        // is the letter that the underscore replaces.
        const std::vector<std::uint8_t> packed = platform::CompressSzdd(dll, 'L');
        m_disk.WriteFile(Disk("CTL3DV2.DL_"), std::string(packed.begin(), packed.end()));
    }

    // The dialog set up, shown and active, reading the distribution from E:\DISK.
    std::unique_ptr<TInstallDlg> OpenDialog() {
        auto dialog = std::make_unique<TInstallDlg>(nullptr, m_state);
        // Set after construction, yet still seen by the dialog, because both use the same state
        // object.
        m_state.SourceDir = "E:\\DISK";
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return dialog;
    }
    template <typename T> static T* Control(QWidget* dialog, const char* name) {
        T* control = dialog->findChild<T*>(QString::fromLatin1(name));
        // EXPECT and not ASSERT, because the fatal form can be used only in functions that return
        // void.
        EXPECT_TRUE(control) << name;
        return control;
    }
    // Answers the completion dialog, once it is open, with press.
    static void WhenReady(std::function<void(TReadyDlg*)> press) {
        // press is captured by value, since the timer fires after WhenReady has returned.
        QTimer::singleShot(20, [press] {
            auto* ready = dynamic_cast<TReadyDlg*>(QApplication::activeModalWidget());
            ASSERT_TRUE(ready);
            press(ready);
        });
    }
    // Declared before the hook that writes to it, so that the list is destroyed after the hook.
    std::vector<unsigned> m_beeps;
    platform::ScopedMessageBeepHook m_beepHook{[this](unsigned type) { m_beeps.push_back(type); }};
    platform::ProgramManager m_progman{{m_c.Host("menu/applications"),
                                        m_c.Host("menu/desktop-directories"),
                                        m_c.Host("menu/merged")}};
    SetupState m_state{LoadSetupStrings()};
};

TEST_F(InstallDlgTest, OpensWithTheDefaultsAndTheDirectoryList) {
    // Also creates VOLUTRAK, the default target. Since it exists, the dialog opens inside it and
    // shows the path in lower case; without it the default text stays in capitals.
    m_c.MakeDir("VOLUTRAK/ALT");
    MessageBoxRecorder messages;
    const auto dialog = OpenDialog();
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("V&T Volutrak: Installation ..."));
    auto* directory = Control<QLineEdit>(dialog.get(), "EditDirectory");
    EXPECT_EQ(directory->text(), QStringLiteral("c:\\volutrak"));
    auto* list = Control<QListWidget>(dialog.get(), "ListDirectories");
    // The parent comes first, then the subdirectories, then the drives. More drives may follow C:,
    // so the count is only a lower limit.
    ASSERT_GE(list->count(), 3);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("[..]"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("[alt]"));
    EXPECT_EQ(list->item(2)->text(), QStringLiteral("[-c-]"));
    EXPECT_TRUE(Control<QRadioButton>(dialog.get(), "RadioNewGroup")->isChecked());
    EXPECT_TRUE(Control<QLineEdit>(dialog.get(), "EditGroupName")->isEnabled());
    EXPECT_EQ(Control<QLineEdit>(dialog.get(), "EditGroupName")->text(),
              QStringLiteral("Volutrak"));
    EXPECT_FALSE(Control<QComboBox>(dialog.get(), "ComboGroups")->isEnabled());

    // Enter in the list opens the selected directory; Enter elsewhere does nothing.
    list->setCurrentRow(1);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(directory->text(), QStringLiteral("c:\\volutrak\\alt"));
    directory->setFocus();
    QTest::keyClick(directory, Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible());
    // Enter in the edit field must not set off the default action: the dialog stays open and
    // nothing has been copied.
    EXPECT_FALSE(m_c.Exists("VOLUTRAK/ALT/VOLUTRAK.EXE"));
    // What is typed is shown in lower case.
    directory->clear();
    QTest::keyClicks(directory, QStringLiteral("D:\\Neu"));
    EXPECT_EQ(directory->text(), QStringLiteral("d:\\neu"));
}

// Does without the fixture because that would start a Program Manager.
TEST(InstallDlgAloneTest, WithoutProgramManagerOnlyFilesCanBeCopied) {
    testsupport::TempDrive c('C');
    SetupState state(LoadSetupStrings());
    // The recorder has to exist before the dialog, as the notice already comes from the
    // constructor; the dialog is never shown here.
    MessageBoxRecorder messages;
    TInstallDlg dialog(nullptr, state);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].Text, state.Message(kMsgNoProgramManager));
    EXPECT_EQ(messages.Messages()[0].Caption, QStringLiteral("Fehler:"));
    EXPECT_EQ(messages.Messages()[0].Flags, platform::MB_OK | platform::MB_ICONEXCLAMATION);
    EXPECT_TRUE(dialog.findChild<QRadioButton*>(QStringLiteral("RadioNoItem"))->isChecked());
    for (const char* name : {"RadioNewGroup", "RadioExistingGroup", "EditGroupName", "ComboGroups"})
        EXPECT_FALSE(dialog.findChild<QWidget*>(QString::fromLatin1(name))->isEnabled()) << name;
    // The default directory does not exist: the drives of C: and the default text.
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("EditDirectory"))->text(),
              QStringLiteral("C:\\VOLUTRAK"));
}

TEST_F(InstallDlgTest, UnusableInputBeepsAndLeavesTheDialogAsItWas) {
    m_c.MakeDir("LEER");
    struct Case {
        const char* directory;
        const char* radio;
        const char* groupName;
        const char* focus;
    };
    // The last column is the control that must hold the focus afterwards. Both group cases lead to
    // RadioNewGroup, even when RadioExistingGroup was the choice. A name of blanks counts as
    // empty.
    const Case cases[] = {
        {"", "RadioNoItem", "", "EditDirectory"},
        {"c:\\a\\b", "RadioNoItem", "", "EditDirectory"}, // parent missing
        {"c:\\leer", "RadioNewGroup", "   ", "RadioNewGroup"},
        {"c:\\leer", "RadioExistingGroup", "", "RadioNewGroup"}, // no group to choose
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.directory + std::string(" ") + c.radio);
        MessageBoxRecorder messages;
        m_beeps.clear();
        const auto dialog = OpenDialog();
        Control<QLineEdit>(dialog.get(), "EditDirectory")
            ->setText(QString::fromLatin1(c.directory));
        Control<QRadioButton>(dialog.get(), c.radio)->setChecked(true);
        Control<QLineEdit>(dialog.get(), "EditGroupName")
            ->setText(QString::fromLatin1(c.groupName));
        dialog->InstallClick();
        // Exactly one beep, of type 0, is expected; the list is cleared before each case.
        EXPECT_EQ(m_beeps, std::vector<unsigned>{0});
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->focusWidget(), Control<QWidget>(dialog.get(), c.focus));
        // The check comes before any writing: the existing directory stays empty, and for c:\a\b
        // the missing parent is not created.
        EXPECT_TRUE(NamesIn(m_c.Host("LEER")).empty());
        EXPECT_FALSE(m_c.Exists("A"));
    }
}

TEST_F(InstallDlgTest, InstallIntoANewGroupAndTheAnswersOfTheCompletionDialog) {
    struct Case {
        const char* button; // nullptr: Esc
        int result;
    };
    // The three runs use the same drive and state, so the later ones meet the files and the group
    // left by the first. Esc gives the same result as Ja.
    for (const Case c : {Case{"ButtonYes", 1}, Case{"ButtonNo", 7}, Case{nullptr, 1}}) {
        SCOPED_TRACE(c.button ? c.button : "Esc");
        MessageBoxRecorder messages;
        const auto dialog = OpenDialog();
        Control<QLineEdit>(dialog.get(), "EditDirectory")->setText(QStringLiteral("c:\\ziel\\"));
        Control<QLineEdit>(dialog.get(), "EditGroupName")
            ->setText(QStringLiteral("  Meine Gruppe"));
        WhenReady([button = c.button](TReadyDlg* ready) {
            if (button)
                ready->findChild<QPushButton*>(QString::fromLatin1(button))->click();
            else
                QTest::keyClick(ready, Qt::Key_Escape);
        });
        dialog->InstallClick();
        EXPECT_EQ(dialog->result(), c.result);
        EXPECT_EQ(m_state.TargetDir, "C:\\ZIEL");
        EXPECT_EQ(Control<QLineEdit>(dialog.get(), "EditGroupName")->text(),
                  QStringLiteral("Meine Gruppe"));
        EXPECT_TRUE(m_c.ReadFile("ZIEL/VOLUTRAK.EXE") == std::string(70000, 'E'));
        // Without this the acknowledgement would still be waiting in the queue and the
        // conversation would not yet be Idle.
        QApplication::processEvents(); // Program Manager's acknowledgement
        EXPECT_EQ(dialog->Progman().State(), ProgmanClient::DdeState::Idle);
        // Installing again asks before each file is replaced (answered Ja).
        EXPECT_EQ(messages.Messages().size(), c.result == 1 && c.button ? 0u : 4u);
    }
    const std::vector<platform::ProgmanGroup> groups = platform::ReadProgmanGroups();
    // Creating the group three times under one name must leave a single group, with its three
    // items not repeated.
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].Title, "Meine Gruppe");
    ASSERT_EQ(groups[0].Items.size(), 3u);
    EXPECT_EQ(groups[0].Items[0].Command, "C:\\ZIEL\\VOLUTRAK.EXE");
    EXPECT_EQ(groups[0].Items[0].Title, "V&T Volutrak");
}

TEST_F(InstallDlgTest, CancelledCopyShowsTheNoticeAndTheDialogAgainUnchanged) {
    MessageBoxRecorder messages;
    const auto dialog = OpenDialog();
    Control<QLineEdit>(dialog.get(), "EditDirectory")->setText(QStringLiteral("c:\\ziel"));
    // The hook is called while the copying lets messages through. Rejecting the visible progress
    // dialog there stands for the user cancelling in the middle of the work.
    const platform::ScopedProcessMessagesHook hook([] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* percent = dynamic_cast<TPercentDlg*>(window); percent && percent->isVisible())
                percent->reject();
        }
    });
    dialog->InstallClick();
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].Text, QStringLiteral("Die Installation wurde abgebrochen !"));
    EXPECT_EQ(messages.Messages()[0].Caption, QStringLiteral("Information:"));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(Control<QLineEdit>(dialog.get(), "EditDirectory")->text(),
              QStringLiteral("c:\\ziel"));
    EXPECT_TRUE(Control<QRadioButton>(dialog.get(), "RadioNewGroup")->isChecked());
    // Gives a group command, had one been sent, the chance to arrive; otherwise the empty list
    // below would prove nothing.
    QApplication::processEvents();
    EXPECT_TRUE(platform::ReadProgmanGroups().empty()); // no group command was sent
    EXPECT_FALSE(m_c.Exists("ZIEL/VOLUTRAK.EXE"));
}

TEST_F(InstallDlgTest, GroupThatCannotBeEnteredIsReported) {
    // Covers two failures: Program Manager receives the command but cannot carry it out, or the
    // conversation is already over before the installation starts.
    for (const bool refused : {true, false}) {
        SCOPED_TRACE(refused ? "refused" : "conversation ended");
        MessageBoxRecorder messages;
        const auto dialog = OpenDialog();
        Control<QLineEdit>(dialog.get(), "EditDirectory")->setText(QStringLiteral("c:\\ziel"));
        if (refused) {
            // The desktop menu stops being writable after Program Manager answered.
            std::filesystem::remove_all(m_c.Host("menu/applications"));
            m_c.WriteFile("menu/applications", "");
        } else {
            m_progman.TerminateConversations();
            // Lets the dialog learn of the end before it tries to send anything.
            QApplication::processEvents();
        }
        WhenReady([](TReadyDlg* ready) { ready->findChild<QPushButton*>("ButtonNo")->click(); });
        dialog->InstallClick();
        // A refusal arrives as a reply through the queue, so the report may appear only now, after
        // InstallClick has returned.
        QApplication::processEvents();
        ASSERT_FALSE(messages.Messages().empty());
        // The last message is taken because the second pass finds the files of the first in
        // c:\ziel and asks about replacing them before the report comes.
        const platform::MessageBoxRequest& last = messages.Messages().back();
        EXPECT_EQ(last.Text, QStringLiteral("Das Programm konnte nicht in\ndie Programmgruppe "
                                            "Volutrak\neingefügt werden!"));
        EXPECT_EQ(last.Flags, platform::MB_OK | platform::MB_ICONEXCLAMATION);
        EXPECT_EQ(dialog->result(), 7); // the installation counts as done
        // Removes the plain file, which would otherwise still block the menu directory in the next
        // pass.
        std::filesystem::remove(m_c.Host("menu/applications"));
    }
}

TEST_F(InstallDlgTest, HelpWindowOpensOnce) {
    MessageBoxRecorder messages;
    const auto dialog = OpenDialog();
    dialog->findChild<QPushButton*>(QStringLiteral("ButtonHelp"))->click();
    THelpWindow* help = dialog->HelpWindow();
    ASSERT_TRUE(help);
    EXPECT_EQ(help->windowTitle(), QStringLiteral("Installation: Hilfe ..."));
    dialog->findChild<QPushButton*>(QStringLiteral("ButtonHelp"))->click();
    EXPECT_EQ(dialog->HelpWindow(), help);
    // Counts over all child widgets, so a second help window would be found even if HelpWindow()
    // still returned the first.
    const QList<QWidget*> windows = dialog->findChildren<QWidget*>();
    EXPECT_EQ(std::count_if(windows.begin(), windows.end(),
                            [](QWidget* w) { return dynamic_cast<THelpWindow*>(w) != nullptr; }),
              1);
    help->close();
    // Closing only schedules the deletion. Deferred deletes are not carried out by a plain
    // processEvents here, so they are sent explicitly; after that help must no longer be used.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(dialog->HelpWindow(), nullptr);
    // Once the old window is gone, the dialog must have forgotten it and open a new one.
    dialog->HelpClick();
    EXPECT_NE(dialog->HelpWindow(), nullptr);
}

} // namespace
