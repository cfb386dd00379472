#pragma once

#include <algorithm>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace kv {

// What one boarddump run printed (its output and errors together) and its
// exit status (-1 when it did not exit normally).
struct BOARDDUMP_RUN {
    std::string output;
    int status = -1;
};

// Runs the boarddump built with these tests with the arguments, in a process
// of its own: a fresh job, the reader registered as the program registers it.
inline BOARDDUMP_RUN RunBoarddump(const std::vector<std::string>& arguments) {
    BOARDDUMP_RUN run;
    std::vector<std::string> words = {KV_BOARDDUMP};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    int pipeEnds[2] = {-1, -1};
    if (pipe(pipeEnds) != 0) {
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    char buffer[65536];
    for (ssize_t got = 0; spawned == 0 && (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
        run.output.append(buffer, static_cast<std::size_t>(got));
    }
    close(pipeEnds[0]);
    int waitStatus = 0;
    if (spawned == 0 && waitpid(child, &waitStatus, 0) == child && WIFEXITED(waitStatus)) {
        run.status = WEXITSTATUS(waitStatus);
    }
    return run;
}

// One section of a --fresh-job dump per file, keyed by the file.
inline std::map<std::string, std::string> DumpSectionsByFile(const std::string& output) {
    std::map<std::string, std::string> sections;
    std::string* section = nullptr;
    std::size_t at = 0;
    while (at < output.size()) {
        const std::size_t end = std::min(output.find('\n', at), output.size());
        const std::string line = output.substr(at, end - at);
        if (line.starts_with("file ")) {
            section = &sections[line.substr(5)];
        } else if (section != nullptr) {
            *section += line + "\n";
        }
        at = end + 1;
    }
    return sections;
}

} // namespace kv
