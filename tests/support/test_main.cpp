// The main of every test executable: installs the real services of the layer
// under test, as the program's start-up does, then runs the tests. Fixtures
// put their fakes over these. KV_TEST_INSTALL names the layer's install
// function and KV_TEST_INSTALL_HEADER its header; the platform's tests need
// neither, its headless and POSIX sets being in place from the start.
// KV_TEST_QT_APPLICATION makes the QApplication that widget tests need; it
// counts the exceptions that reach it through Qt (qt_exception_count.hpp).
#ifdef KV_TEST_INSTALL_HEADER
#include KV_TEST_INSTALL_HEADER
#endif

#include <gtest/gtest.h>

#ifdef KV_TEST_QT_APPLICATION
#include "qt_exception_count.hpp"

#include <QApplication>

namespace {

int exceptionsThroughQt = 0;

// An exception that leaves an event handler has crossed Qt's own frames;
// counted here and passed on as before.
class CountingApplication final : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (...) {
            ++exceptionsThroughQt;
            throw;
        }
    }
};

} // namespace

int kv::test::ExceptionsThroughQt() {
    return exceptionsThroughQt;
}
#endif

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
#ifdef KV_TEST_QT_APPLICATION
    CountingApplication application(argc, argv);
#endif
#ifdef KV_TEST_INSTALL
    KV_TEST_INSTALL();
#endif
    return RUN_ALL_TESTS();
}
