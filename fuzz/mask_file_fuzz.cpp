// Any bytes read as a blankout mask file: what reads is a list of proper
// rectangles, and once written it reads back as rectangles that write the
// same text again.
#include "board/engine_services.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "fuzz_check.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_services.hpp"
#include "view/navigate/mask_file.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Passes rectangles through the mask file reader and writer by way of in-memory streams, so no
// file touches the disk. The input is read, its rectangles are written, and that text is read and
// written once more. The two written texts are compared, never the input itself, which may be
// refused or spelled differently.
std::string WrittenText(const std::vector<kv::lRECT>& rects) {
    char* buffer = nullptr;
    std::size_t length = 0;
    std::FILE* file = open_memstream(&buffer, &length);
    KV_FUZZ_CHECK(file != nullptr);
    kv::view::WriteMaskFile(file, rects);
    // The close comes before the copy because open_memstream brings buffer and length up to date
    // only on a flush or close; the buffer is then the caller's to free.
    std::fclose(file);
    std::string text(buffer, length);
    std::free(buffer);
    return text;
}

std::vector<kv::lRECT> ReadText(std::string text, bool& read) {
    std::vector<kv::lRECT> rects;
    std::FILE* file = fmemopen(text.data(), text.size(), "r");
    read = file != nullptr && kv::view::ReadMaskFile(file, "input.msk", rects);
    if (file != nullptr) {
        std::fclose(file);
    }
    return rects;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool installed = [] {
        kv::InstallEngineServices();
        kv::InstallSettingsServices();
        return true;
    }();
    KV_FUZZ_CHECK(installed);
    kv::SetMessageLevel(0);
    kv::CamSettings().InitSettingsDefaults();
    // POSIX lets fmemopen refuse a buffer of size zero.
    if (size == 0) {
        return 0;
    }
    bool read = false;
    const std::vector<kv::lRECT> rects = ReadText(std::string(kv::fuzz::TextOf(data, size)), read);
    for (const kv::lRECT& rect : rects) {
        KV_FUZZ_CHECK(!rect.IsInverted());
    }
    const std::string once = WrittenText(rects);
    bool again = false;
    const std::vector<kv::lRECT> back = ReadText(once, again);
    // The first read may fail, but text the writer produced must be accepted.
    KV_FUZZ_CHECK(again);
    KV_FUZZ_CHECK(WrittenText(back) == once);
    return 0;
}
