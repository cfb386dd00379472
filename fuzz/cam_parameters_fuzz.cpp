// Any bytes read as a CAM-parameters file: a read that succeeds leaves
// options whose file reads back into fresh defaults as the same file; one
// that fails leaves every option as it was.
#include "board/dcodes/dcode_table.hpp"
#include "board/engine_services.hpp"
#include "edit/cam_parameters_file.hpp"
#include "edit/remembered_options.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "fuzz_check.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_services.hpp"

#include <exception>
#include <sstream>
#include <string>

namespace {

bool Read(const std::string& text, const kv::DCODE_TABLE& dcodes, kv::CAM_SETTINGS& settings,
          kv::REMEMBERED_OPTIONS& remembered) {
    std::istringstream in(text);
    try {
        kv::ReadCamParameters(in, dcodes, settings, remembered);
        return true;
    } catch (const std::exception&) {
        return false;
    }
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
    static const kv::DCODE_TABLE dcodes;
    kv::CAM_SETTINGS& settings = kv::CamSettings();
    settings.InitSettingsDefaults();
    kv::REMEMBERED_OPTIONS remembered;
    const std::string before = kv::CamParametersText(settings, remembered);
    if (!Read(std::string(kv::fuzz::TextOf(data, size)), dcodes, settings, remembered)) {
        KV_FUZZ_CHECK(kv::CamParametersText(settings, remembered) == before);
        return 0;
    }
    const std::string once = kv::CamParametersText(settings, remembered);
    settings.InitSettingsDefaults();
    kv::REMEMBERED_OPTIONS fresh;
    KV_FUZZ_CHECK(Read(once, dcodes, settings, fresh));
    KV_FUZZ_CHECK(kv::CamParametersText(settings, fresh) == once);
    return 0;
}
