// Runs the fuzz target named first on the command line once over every file of
// the folders (or files) named after it, so that the normal build replays the
// seeds and the inputs that once failed. A folder that does not exist has
// nothing to replay.
#include "replay_targets.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

namespace {

using kv::fuzz::TestOneInput;

TestOneInput FindTarget(std::string_view name) {
    for (std::size_t i = 0; i < kv::fuzz::kReplayTargetCount; ++i) {
        if (name == kv::fuzz::kReplayTargets[i].name) {
            return kv::fuzz::kReplayTargets[i].testOneInput;
        }
    }
    return nullptr;
}

void Replay(TestOneInput testOneInput, const std::filesystem::path& file) {
    // Through rdbuf, not istreambuf_iterator: g++ 12 at -O3 cannot see that the
    // iterator's buffer is never null and warns inside the standard library.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream read;
    read << in.rdbuf();
    const std::string bytes = read.str();
    testOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

} // namespace

int main(int argc, char** argv) {
    const TestOneInput testOneInput = argc > 1 ? FindTarget(argv[1]) : nullptr;
    if (testOneInput == nullptr) {
        std::fprintf(stderr, "usage: %s <target> <folder or file>...; the targets:\n", argv[0]);
        for (std::size_t i = 0; i < kv::fuzz::kReplayTargetCount; ++i) {
            std::fprintf(stderr, "  %s\n", kv::fuzz::kReplayTargets[i].name);
        }
        return 2;
    }
    int replayed = 0;
    for (int i = 2; i < argc; ++i) {
        const std::filesystem::path place(argv[i]);
        std::set<std::filesystem::path> files;
        if (std::filesystem::is_directory(place)) {
            for (const auto& entry : std::filesystem::directory_iterator(place)) {
                if (entry.is_regular_file()) {
                    files.insert(entry.path());
                }
            }
        } else if (std::filesystem::is_regular_file(place)) {
            files.insert(place);
        }
        for (const auto& file : files) {
            Replay(testOneInput, file);
            ++replayed;
        }
    }
    std::printf("replayed %d inputs\n", replayed);
    return 0;
}
