#pragma once

#include <QProcessEnvironment>
#include <string>

namespace kv {

// The environment a real program started by a test runs in: this one's, with
// the home, data and configuration folders of the test's scratch folder, so
// that it reads and writes no settings of the user's.
inline QProcessEnvironment ScratchProgramEnvironment(const std::string& root) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", QString::fromStdString(root + "/home"));
    environment.insert("XDG_DATA_HOME", QString::fromStdString(root + "/data"));
    environment.insert("XDG_CONFIG_HOME", QString::fromStdString(root + "/config"));
    return environment;
}

} // namespace kv
