#include <gtest/gtest.h>

// The main of the test binaries without a GUI (GUI tests bring their QApplication main).
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
