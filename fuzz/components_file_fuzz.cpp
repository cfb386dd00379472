// ODB++ components files: any text gives components or stops with a runtime
// error; an unknown package gets a package the list holds.
#include "board/job.hpp"
#include "camcommon/import/components_file.hpp"
#include "camcommon/packages/package_library_text.hpp"
#include "camcommon/packages/package_list.hpp"
#include "foundation/reporting/user_messages.hpp"
#include "fuzz_check.hpp"
#include "fuzz_files.hpp"

#include <stdexcept>

namespace {

class QUIET_MESSAGES final : public kv::QXT::IUserMessages {
public:
    void Warning(int, const std::string&, const char*, kv::FormatArgs) override {}
    [[noreturn]] void Error(const char* format, kv::FormatArgs) override {
        throw std::runtime_error(format);
    }
    void Status(const char*, kv::FormatArgs) override {}
    kv::CProgressDialog* ProgressWindow() override { return nullptr; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const kv::fuzz::ScratchFolder folder("components_file");
    // A bottom layer's folder name, so that the side is read too.
    const std::string path = folder.Put("comp_+_bot", data, size);
    kv::JobScope scope;
    kv::QXT::PackageList& packages = kv::QXT::JobPackages();
    kv::QXT::AddDefaultPackage(packages, "R0603");
    QUIET_MESSAGES messages;
    try {
        kv::QXT::ReadComponentsFile(
            path, packages, {{0, 0}},
            [&packages](std::unique_ptr<kv::QXT::ComponentInfo> c) {
                KV_FUZZ_CHECK(packages.Find(c->packageId) != nullptr);
            },
            messages);
    } catch (const std::runtime_error&) {
    }
    return 0;
}
