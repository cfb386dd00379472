// Any bytes read as a CAM-parameters file: a read that succeeds leaves
// options whose file reads back into fresh defaults as the same file; one
// that fails leaves every option as it was.
#include "board/dcodes/dcode_table.hpp"
#include "board/engine_services.hpp"
#include "edit/cam_parameters_file.hpp"
#include "edit/remembered_options.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "fuzz_check.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_services.hpp"

#include <cstdio>
#include <exception>
#include <sstream>
#include <string>

namespace {

// Takes a settings text through a read, write, read and write cycle. Each run resets the shared
// CamSettings object and reads the input over it through Read, which turns any standard exception
// into false. States are compared through the text of CamParametersText, not field by field: a
// refused input must leave the text taken before the read, and an accepted one must give a text
// that survives one more cycle.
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
        // Lengths are written in the display units, at the inch database's
        // resolution.
        static const std::int8_t inch = kv::kUnitsInch;
        kv::BindDisplayUnits(&inch);
        kv::SetResolutionFactor(100);
        kv::SetDisplayUnits(kv::kUnitsInch);
        return true;
    }();
    KV_FUZZ_CHECK(installed);
    kv::SetMessageLevel(0);
    static const kv::DCODE_TABLE dcodes;
    kv::CAM_SETTINGS& settings = kv::CamSettings();
    // The settings object outlives a run, so values read from the previous input would otherwise
    // carry over into this one.
    settings.InitSettingsDefaults();
    kv::REMEMBERED_OPTIONS remembered;
    const std::string before = kv::CamParametersText(settings, remembered);
    if (!Read(std::string(kv::fuzz::TextOf(data, size)), dcodes, settings, remembered)) {
        KV_FUZZ_CHECK(kv::CamParametersText(settings, remembered) == before);
        return 0;
    }
    const std::string once = kv::CamParametersText(settings, remembered);
    // Starts from defaults again, so a value the written text fails to carry shows as a difference
    // instead of surviving from the first read.
    settings.InitSettingsDefaults();
    kv::REMEMBERED_OPTIONS fresh;
    KV_FUZZ_CHECK(Read(once, dcodes, settings, fresh));
    const std::string twice = kv::CamParametersText(settings, fresh);
    if (twice != once) {
        std::size_t at = 0;
        while (at < once.size() && at < twice.size() && once[at] == twice[at]) {
            ++at;
        }
        // Prints up to 160 characters of each text from 80 before the first difference: at 200 the
        // excerpt covers 120 to 279, at 30 it starts at 0.
        std::fprintf(stderr, "differs at %zu: ...%s\n   against: ...%s\n", at,
                     once.substr(at > 80 ? at - 80 : 0, 160).c_str(),
                     twice.substr(at > 80 ? at - 80 : 0, 160).c_str());
    }
    KV_FUZZ_CHECK(twice == once);
    return 0;
}
