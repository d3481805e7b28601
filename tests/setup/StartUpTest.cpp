/*
 * Runs RunSetup under several Windows versions, with and without the 3D-control library, and
 * checks the look of dialogs and message boxes. ScopedWindowsVersion sets the version, and
 * InstallCtl3d puts a library module on the test's C: drive; both must happen before RunSetup.
 * Checks inside the callback see the program while it runs, and checks after RunSetup see that the
 * library has been released. The last test drives Ctl3d directly, without RunSetup.
 */
#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>

#include "setup/Ctl3d.h"
#include "setup/StartUp.h"
#include "setup/TPercentDlg.h"
#include "tests/setup/SetupFixture.h"

namespace {

using namespace setuptest;

// The window colour expected of dialogs, and of boxes owned by them, when the library is absent.
const QColor kGray(192, 192, 192);

// Keeps one state for all RunSetup calls of a test, so IsWin95 has to be set anew by each run.
class StartUpTest : public SetupDrives {
protected:
    // The 3D-control library where the setup program looks for it after its own directory.
    void InstallCtl3d(const char* module) {
        std::filesystem::create_directories(m_c.Host("WINDOWS/SYSTEM"));
        // copy_file throws when the target exists, so a test can install the library only once.
        std::filesystem::copy_file(module, m_c.Host("WINDOWS/SYSTEM/CTL3D.DLL"));
    }

    // What a progress dialog looks like when the application shows one.
    struct Look {
        bool ctl3d = false;
        QColor window;
        bool ownPalette = false;
        QFont controlFont;
    };
    // The values are copied out because the dialog is destroyed on return. Pending events are
    // processed first, so that whatever showing the dialog sets off has taken effect before it is
    // read. The label is looked up by its object name, which must stay Static600.
    Look ShownDialogLook() {
        TPercentDlg dialog(nullptr, m_state, 100);
        dialog.show();
        QApplication::processEvents();
        return {dialog.property("ctl3d").toBool(), dialog.palette().color(QPalette::Window),
                dialog.testAttribute(Qt::WA_SetPalette),
                dialog.findChild<QLabel*>(QStringLiteral("Static600"))->font()};
    }

    SetupState m_state{LoadSetupStrings()};
    // Only its address matters: it serves as the instance handed to RunSetup and Register.
    int m_instance = 0;
};

TEST_F(StartUpTest, Windows30GetsOnlyMessage1019) {
    const ScopedWindowsVersion version("3.0");
    // The library is put in place so that Loaded() being false at the end can't be explained by a
    // missing file.
    InstallCtl3d(CTL3D_MODULE);
    // The recorder must exist before RunSetup, or the message would not be recorded.
    MessageBoxRecorder messages;
    Ctl3d ctl3d;
    bool ran = false;
    RunSetup(m_state, ctl3d, &m_instance, [&ran] { ran = true; });
    EXPECT_FALSE(ran);
    ASSERT_EQ(messages.Messages().size(), 1u);
    const platform::MessageBoxRequest& message = messages.Messages()[0];
    EXPECT_EQ(message.Text, m_state.Message(kMsgWindowsTooOld));
    EXPECT_EQ(message.Caption, QStringLiteral("Installation ..."));
    EXPECT_EQ(message.Flags, platform::MB_OK | platform::MB_ICONSTOP);
    EXPECT_EQ(message.Owner, nullptr);
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
    EXPECT_FALSE(ctl3d.Loaded());
}

TEST_F(StartUpTest, LibraryGivesDialogsTheLookBeforeWindows95Only) {
    InstallCtl3d(CTL3D_MODULE);
    // 3.95 counts as Windows 95 and 3.10 does not, so the two runs cover both sides of the
    // decision.
    for (const char* version : {"3.10", "3.95"}) {
        SCOPED_TRACE(version);
        const ScopedWindowsVersion scoped(version);
        Ctl3d ctl3d;
        Look look;
        RunSetup(m_state, ctl3d, &m_instance, [&] {
            // The library is usable in both runs, so the difference in look comes from the version
            // and not from a failed load.
            EXPECT_TRUE(ctl3d.Usable());
            look = ShownDialogLook();
        });
        const bool win95 = std::string(version) == "3.95";
        EXPECT_EQ(m_state.IsWin95, win95);
        EXPECT_EQ(look.ctl3d, !win95);
        EXPECT_EQ(look.ownPalette, !win95);
        if (win95) {
            EXPECT_EQ(look.controlFont, TDlg3D::AnsiVarFont());
        }
        EXPECT_FALSE(ctl3d.Loaded());
        // Deregistered: dialogs shown afterwards get nothing from the library.
        EXPECT_FALSE(ShownDialogLook().ctl3d);
    }
}

TEST_F(StartUpTest, WithoutTheLibraryDialogsAndTheirBoxesAreGray) {
    // The library is not installed in this test, so the search for it finds nothing.
    Ctl3d ctl3d;
    QColor dialogColour, ownedBoxColour, ownerlessBoxColour;
    RunSetup(m_state, ctl3d, &m_instance, [&] {
        EXPECT_FALSE(ctl3d.Loaded());
        TPercentDlg dialog(nullptr, m_state, 100);
        dialog.show();
        dialogColour = dialog.palette().color(QPalette::Window);
        // Real boxes: read their colour while they are open, then press their button.
        const auto answerWhenOpen = [](QColor& colour) {
            // MessageBox returns only after the box is closed, so the timer has to be started
            // before the call. It fires in the event loop of the open box, reads the colour and
            // clicks the button, which lets MessageBox return.
            QTimer::singleShot(50, [&colour] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                ASSERT_TRUE(box);
                colour = box->palette().color(QPalette::Window);
                box->buttons().front()->click();
            });
        };
        answerWhenOpen(ownedBoxColour);
        platform::MessageBox(&dialog, QStringLiteral("Besitzer"), QStringLiteral("Test"),
                             platform::MB_OK);
        answerWhenOpen(ownerlessBoxColour);
        platform::MessageBox(nullptr, QStringLiteral("ohne"), QStringLiteral("Test"),
                             platform::MB_OK);
    });
    EXPECT_EQ(dialogColour, kGray);
    EXPECT_EQ(ownedBoxColour, kGray);
    // A box without an owner has no gray dialog to follow and keeps another colour.
    EXPECT_NE(ownerlessBoxColour, kGray);
}

TEST_F(StartUpTest, LibraryLackingAnEntryPointIsLoadedButNotUsed) {
    Ctl3d ctl3d;
    // A missing file leaves nothing loaded, whereas the incomplete module below stays loaded until
    // FreeCtl3d although LoadCtl3d returns false.
    EXPECT_FALSE(ctl3d.LoadCtl3d("C:\\NIRGENDS.DLL"));
    EXPECT_FALSE(ctl3d.Loaded());

    std::filesystem::copy_file(INCOMPLETE_CTL3D_MODULE, m_c.Host("CTL3D4.DLL"));
    EXPECT_FALSE(ctl3d.LoadCtl3d("C:\\CTL3D4.DLL"));
    EXPECT_TRUE(ctl3d.Loaded());
    ctl3d.Register(&m_instance); // not usable: nothing is called
    ctl3d.FreeCtl3d();
    EXPECT_FALSE(ctl3d.Loaded());

    // After FreeCtl3d the same object can load a complete library.
    std::filesystem::copy_file(CTL3D_MODULE, m_c.Host("CTL3D.DLL"));
    EXPECT_TRUE(ctl3d.LoadCtl3d("C:\\CTL3D.DLL"));
    EXPECT_TRUE(ctl3d.Usable());
}

} // namespace
