// Any bytes as a neutral exchange folder: the input's lines are split into
// files at lines "=name" (the lines before the first go to "Job.txt"), and
// the folder is read into a fresh job from layer 1. A read that fails leaves
// the job without data.
#include "board/engine_services.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "foundation/reporting/user_messages.hpp"
#include "fuzz_check.hpp"
#include "fuzz_files.hpp"
#include "io/odb/odb_import.hpp"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool installed = [] {
        kv::InstallEngineServices();
        return true;
    }();
    KV_FUZZ_CHECK(installed);
    static const kv::fuzz::ScratchFolder folder("neutral_folder");
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::map<std::string, std::string> files{{"Job.txt", {}}};
    std::string* current = &files["Job.txt"];
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        end = end == std::string_view::npos ? text.size() : end;
        const std::string_view line = text.substr(at, end - at);
        const std::string name(line.substr(line.empty() ? 0 : 1));
        if (line.starts_with('=') && !name.empty() && name.size() < 40 &&
            name.find_first_of("/\\.") == std::string::npos) {
            current = &files[name + ".txt"];
        } else {
            current->append(line).append("\n");
        }
        at = end + 1;
    }
    const std::string root = folder.Path("n");
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    for (const auto& [name, content] : files) {
        const std::string bytes = content;
        folder.Put("n/" + name, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    kv::SetMessageLevel(0);
    kv::SetLastErrorNumber(0);
    kv::JobScope job;
    const bool read = kv::RunGuarded([&root] {
        kv::CAMUserMessages messages("Importing", false);
        kv::ReadNeutralIntoJob(root, 1, messages);
    });
    if (!read) {
        for (int layer = 1; layer <= 255; ++layer) {
            KV_FUZZ_CHECK(!kv::LayerHasData(layer));
        }
        KV_FUZZ_CHECK(kv::Board().blockStack.empty());
    }
    return 0;
}
