#pragma once

#include "platform/recording/recording_platform.hpp"
#include "platform/recording/recording_system.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <stdlib.h>
#include <string>
#include <system_error>

namespace kv {

// A private scratch folder for one test, with every base folder the program
// asks for (TMPDIR, HOME, XDG data and config) pointed inside it.
class ScratchTest : public ::testing::Test {
protected:
    ScratchTest() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kv-test-XXXXXX").string();
        root = mkdtemp(pattern.data());
        for (const char* sub : {"tmp", "home", "data", "config"}) {
            std::filesystem::create_directories(root + "/" + sub);
        }
        system.environment.variables = {{"TMPDIR", root + "/tmp"},
                                        {"HOME", root + "/home"},
                                        {"XDG_DATA_HOME", root + "/data"},
                                        {"XDG_CONFIG_HOME", root + "/config"}};
        system.environment.executablePath = root + "/bin/kelvarine";
    }
    // A test that moved into its folder (saving a job does) leaves the next
    // one where it started, not in a folder that is gone.
    ~ScratchTest() override {
        std::error_code ignored;
        if (!startFolder_.empty()) {
            std::filesystem::current_path(startFolder_, ignored);
        }
        std::filesystem::remove_all(root);
    }

    std::string Write(const std::string& relative, const std::string& bytes) const {
        const std::filesystem::path path = root + "/" + relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    static std::string Read(const std::string& path) {
        // Through rdbuf, not istreambuf_iterator: g++ 12 at -O3 cannot see that the
        // iterator's buffer is never null and warns inside the standard library.
        std::ifstream file(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        return bytes.str();
    }

    std::string root;
    kv::platform::RecordingPlatform platform;
    kv::platform::RecordingSystem system;

private:
    static std::filesystem::path CurrentFolder() {
        std::error_code gone;
        return std::filesystem::current_path(gone);
    }

    std::filesystem::path startFolder_ = CurrentFolder();
};

} // namespace kv
