#include <QApplication>
#include <gtest/gtest.h>

// GUI test binaries run their tests inside one QApplication (offscreen in the test environment).
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
