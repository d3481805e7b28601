#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/vcl/ProgramManager.h"
#include "setup/TInstallDlg.h"
#include "tests/setup/SetupFixture.h"

namespace {

using namespace setuptest;

class InstallDlgTest : public SetupDrives {
protected:
    SetupState m_state{LoadSetupStrings()};
};

TEST_F(InstallDlgTest, DialogIsDrawnGray) {
    MessageBoxRecorder messages;
    TInstallDlg dialog(nullptr, m_state);
    dialog.show();
    QApplication::processEvents();
    const QImage image = dialog.grab().toImage();
    EXPECT_EQ(image.pixelColor(2, 2), QColor(192, 192, 192));
}

} // namespace
