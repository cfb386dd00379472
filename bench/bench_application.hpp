#pragma once

// The one QApplication of a benchmark program that builds widgets, on the
// offscreen platform.
#include <QApplication>

namespace kv {

inline QApplication& BenchApplication() {
    static int argc = 1;
    static char name[] = "kv_bench";
    static char* argv[] = {name, nullptr};
    // Never destroyed: at exit Qt's own globals go before a function's
    // statics, and a QApplication destroyed after them crashes.
    static QApplication* const application = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *application;
}

} // namespace kv
