#pragma once

#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/inotify.h>
#include <unistd.h>

namespace kv {

// How often one file is opened (by anyone, seen through inotify) and how many
// bytes this process reads from any file (rchar of /proc/self/io) while the
// counter lives: reads counted without tracing.
class FileReadCounter {
public:
    explicit FileReadCounter(const std::string& path)
        : inotify_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), startBytes_(ProcessBytesRead()) {
        EXPECT_GE(inotify_, 0);
        EXPECT_GE(inotify_add_watch(inotify_, path.c_str(), IN_OPEN), 0) << path;
    }
    ~FileReadCounter() { close(inotify_); }
    FileReadCounter(const FileReadCounter&) = delete;
    FileReadCounter& operator=(const FileReadCounter&) = delete;

    // The opens since the last call (or since the counter was made).
    int Opens() {
        int opens = 0;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t got = read(inotify_, buffer, sizeof buffer); got > 0;
             got = read(inotify_, buffer, sizeof buffer)) {
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                opens += (event->mask & IN_OPEN) != 0 ? 1 : 0;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return opens;
    }
    std::uint64_t BytesRead() const { return ProcessBytesRead() - startBytes_; }

private:
    static std::uint64_t ProcessBytesRead() {
        std::ifstream io("/proc/self/io");
        std::string key;
        std::uint64_t value = 0;
        while (io >> key >> value) {
            if (key == "rchar:") {
                return value;
            }
        }
        ADD_FAILURE() << "no rchar in /proc/self/io";
        return 0;
    }

    int inotify_;
    std::uint64_t startBytes_;
};

} // namespace kv
