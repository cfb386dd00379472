// The user toolbars' names from stored actions: a menu path always becomes
// one file name inside its folder, and a macro's image stays in the macro's
// folder, whatever the store holds.
#include "app/frame/custom_button_names.hpp"
#include "fuzz_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string action(kv::fuzz::TextOf(data, size));
    const std::string name = kv::MenuPathFileName(action, 7);
    KV_FUZZ_CHECK(!name.empty() && name.size() <= 100);
    KV_FUZZ_CHECK(name.find_first_of("/\\") == std::string::npos);
    KV_FUZZ_CHECK(name.front() != '.');
    for (const char c : name) {
        KV_FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
    }
    KV_FUZZ_CHECK(kv::CommandButtonBitmapPath("/b/", action, 7) == "/b/" + name + ".bmp");
    KV_FUZZ_CHECK(kv::LastMenuName(action).size() <= action.size());
    KV_FUZZ_CHECK(kv::CommandButtonTip(action, 9) == kv::LastMenuName(action));

    const std::string image = kv::ScriptButtonBitmapPath(action);
    const std::size_t folderEnd = action.find_last_of("/\\");
    const std::size_t kept = folderEnd == std::string::npos ? 0 : folderEnd + 1;
    KV_FUZZ_CHECK(image.compare(0, kept, action, 0, kept) == 0);
    KV_FUZZ_CHECK(image.size() >= 4 && image.compare(image.size() - 4, 4, ".bmp") == 0);
    KV_FUZZ_CHECK(image.find_first_of("/\\", kept) == std::string::npos);
    return 0;
}
