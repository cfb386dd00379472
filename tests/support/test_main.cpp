// The main of every test executable: installs the real services of the layer
// under test, as the program's start-up does, then runs the tests. Fixtures
// put their fakes over these. KV_TEST_INSTALL names the layer's install
// function and KV_TEST_INSTALL_HEADER its header; the platform's tests need
// neither, its headless and POSIX sets being in place from the start.
// KV_TEST_QT_APPLICATION makes the QApplication that widget tests need.
#ifdef KV_TEST_INSTALL_HEADER
#include KV_TEST_INSTALL_HEADER
#endif

#include <gtest/gtest.h>

#ifdef KV_TEST_QT_APPLICATION
#include <QApplication>
#endif

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
#ifdef KV_TEST_QT_APPLICATION
    QApplication application(argc, argv);
#endif
#ifdef KV_TEST_INSTALL
    KV_TEST_INSTALL();
#endif
    return RUN_ALL_TESTS();
}
