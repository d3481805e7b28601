#pragma once

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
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
#include "tests/support/TempDrive.h"

namespace mainwintest {

// A DOS packed stamp from its fields (no range checks: tests build invalid ones on purpose).
inline std::uint32_t Stamp(int year, int month, int day, int hour, int minute, int second) {
    const std::uint32_t date =
        static_cast<std::uint32_t>(((year - 1980) << 9) | (month << 5) | day);
    const std::uint32_t time =
        static_cast<std::uint32_t>((hour << 11) | (minute << 5) | (second / 2));
    return (date << 16) | time;
}

// One record of a data file: level = backslashes in the entry's path.
struct Entry {
    int Level;
    std::string Name;
    std::uint32_t Size = 0;
    std::uint32_t Time = 0;
    std::uint8_t Attr = 0x20;
};
inline Entry Dir(int level, std::string name) {
    return {level, std::move(name), 0, 0, 0x10};
}
inline Entry File(int level, std::string name, std::uint32_t size, std::uint32_t time) {
    return {level, std::move(name), size, time, 0x20};
}

inline void PutLe32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The bytes of a data file, written field by field as the format lays them out.
inline std::string MediumFile(const std::string& name, char drive, const std::string& comment,
                              const std::vector<Entry>& entries) {
    std::string bytes(256, '\0');
    bytes[0] = 'V';
    bytes[1] = 'T';
    bytes[2] = drive;
    bytes[3] = 11;
    std::uint32_t dirs = 0;
    for (const Entry& e : entries)
        dirs += (e.Attr & 0x10) ? 1 : 0;
    PutLe32(bytes, 4, dirs);
    bytes.replace(17, name.size(), name);
    bytes.replace(49, comment.size(), comment);
    for (const Entry& e : entries) {
        std::string record(11, '\0');
        record[0] = static_cast<char>(e.Level);
        record[1] = static_cast<char>(e.Name.size());
        PutLe32(record, 2, e.Size);
        PutLe32(record, 6, e.Time);
        record[10] = static_cast<char>(e.Attr);
        bytes += record + e.Name;
    }
    return bytes;
}

// A small medium read from drive e: its root holds no files.
//   1 \          (no files)
//   2   dos      edit.com, zero.txt, bad.dat
//   3     util   x.exe
//   4   games    (no files)
inline std::string SmallMedium(const std::string& name = "alpha", const std::string& comment = "") {
    return MediumFile(name, 'e', comment,
                      {Dir(1, "DOS"), File(2, "EDIT.COM", 1234, Stamp(1996, 5, 1, 14, 3, 22)),
                       File(2, "ZERO.TXT", 0, Stamp(1996, 5, 1, 0, 0, 0)),
                       File(2, "BAD.DAT", 77, Stamp(1996, 13, 1, 0, 0, 0)), Dir(2, "UTIL"),
                       File(3, "X.EXE", 5, Stamp(2001, 12, 31, 23, 59, 58)), Dir(1, "GAMES")});
}

// A message box the window showed.
struct ShownMessage {
    QString Text;
    QString Caption;
    TMsgDlgType Kind;
    TMsgDlgButtons Buttons;
};

// A catalog directory on drive K: with the main window on it; every message box is recorded
// and answered with OK, every beep counted, and both item models run under the model tester.
class MainWindowTest : public ::testing::Test {
protected:
    testsupport::TempDrive m_drive{'K'};
    std::vector<ShownMessage> m_messages;
    int m_beeps = 0;
    ScopedMessageAnswerer m_answerer{[this](const TMessageRequest& request) {
        m_messages.push_back({request.Text, request.Caption, request.Kind, request.Buttons});
        return std::uint16_t(mrOk);
    }};
    platform::ScopedMessageBeepHook m_beepHook{[this](unsigned) { ++m_beeps; }};
    std::unique_ptr<TVolutrakForm> m_form;
    std::unique_ptr<QAbstractItemModelTester> m_treeTester;
    std::unique_ptr<QAbstractItemModelTester> m_gridTester;

    void WriteMedium(const std::string& fileName, const std::string& bytes) {
        m_drive.WriteFile(fileName, bytes);
    }

    TVolutrakForm& Start() {
        m_form = std::make_unique<TVolutrakForm>(m_drive.Dos());
        m_treeTester = std::make_unique<QAbstractItemModelTester>(
            &Tree()->Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        m_gridTester = std::make_unique<QAbstractItemModelTester>(
            &Grid()->Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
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
