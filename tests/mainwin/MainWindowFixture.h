#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mainwin/Cd_main.h"
#include "mainwin/dialogs/MessageDialog.h"
#include "platform/Messages.h"
#include "platform/vcl/TOutline.h"
#include "platform/vcl/TStringGrid.h"
#include "tests/support/BeepRecorder.h"
#include "tests/support/DataFileBytes.h"
#include "tests/support/TempDrive.h"
#include "tests/support_gui/MessageAnswerer.h"
#include "tests/support_gui/ModelTest.h"

namespace mainwintest {

using testsupport::DataFile;
using testsupport::DirEntry;
using testsupport::FileEntry;
using testsupport::PackedStamp;

// A small medium read from drive e: its root holds no files.
//   1 \          (no files)
//   2   dos      edit.com, zero.txt, bad.dat
//   3     util   x.exe
//   4   games    (no files)
inline std::string SmallMedium(const std::string& name = "alpha", const std::string& comment = "") {
    return DataFile(
        name, 'e', comment,
        {DirEntry(1, "DOS"), FileEntry(2, "EDIT.COM", 1234, PackedStamp(1996, 5, 1, 14, 3, 22)),
         FileEntry(2, "ZERO.TXT", 0, PackedStamp(1996, 5, 1, 0, 0, 0)),
         FileEntry(2, "BAD.DAT", 77, PackedStamp(1996, 13, 1, 0, 0, 0)), DirEntry(2, "UTIL"),
         FileEntry(3, "X.EXE", 5, PackedStamp(2001, 12, 31, 23, 59, 58)), DirEntry(1, "GAMES")});
}

// A catalog directory on drive K: with the main window on it; every message box is recorded
// and answered as Enter would (see MessageRecorder), every beep recorded, and both item models
// run under the model tester.
class MainWindowTest : public ::testing::Test {
protected:
    testsupport::TempDrive m_drive{'K'};
    testsupport::MessageRecorder m_messageBoxes;
    testsupport::BeepRecorder m_beepRecorder;
    std::unique_ptr<TVolutrakForm> m_form;
    std::unique_ptr<testsupport::ModelTest> m_treeTest;
    std::unique_ptr<testsupport::ModelTest> m_gridTest;

    const std::vector<TMessageRequest>& Messages() const { return m_messageBoxes.Messages(); }
    std::size_t Beeps() const { return m_beepRecorder.Beeps().size(); }

    void WriteMedium(const std::string& fileName, const std::string& bytes) {
        m_drive.WriteFile(fileName, bytes);
    }

    TVolutrakForm& Start() {
        m_form = std::make_unique<TVolutrakForm>(m_drive.Dos());
        m_treeTest = std::make_unique<testsupport::ModelTest>(&Tree()->Model());
        m_gridTest = std::make_unique<testsupport::ModelTest>(&Grid()->Model());
        m_form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_form.get()));
        return *m_form;
    }

    template <typename T> T* Child(const char* name) const {
        T* child = m_form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    QAction* Action(const char* name) const { return Child<QAction>(name); }
    QToolButton* Button(const char* name) const { return Child<QToolButton>(name); }
    vcl::TOutline* Tree() const { return Child<vcl::TOutline>("OutlineDirs"); }
    vcl::TStringGrid* Grid() const { return Child<vcl::TStringGrid>("StringGridDirs"); }
    QString Status() const { return Child<QLabel>("PanelStatus")->text(); }

    // Selects overview item index and opens it through the menu.
    void OpenByMenu(std::int32_t index) {
        Tree()->SetSelectedItem(index);
        Action("ItemChooseFile")->trigger();
    }
};

} // namespace mainwintest
