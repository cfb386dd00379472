// Any bytes converted as an aperture list into a fresh job, as "Import aperture
// files" converts a chosen file. The list is refused, with error 122 naming
// it, exactly when no line of it converts: the environment reader takes every
// line the converter writes. Every D-code read lies in the range of D-codes
// and has a shape the database can hold.
#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/edit/work_banks.hpp"
#include "board/engine_services.hpp"
#include "board/job.hpp"
#include "foundation/numbers/field_checks.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "fuzz_check.hpp"
#include "fuzz_files.hpp"
#include "io/open/aperture_files.hpp"
#include "io/recognise/aperture_list_convert.hpp"
#include "job/settings/cam_settings.hpp"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool installed = [] {
        kv::InstallEngineServices();
        return true;
    }();
    KV_FUZZ_CHECK(installed);
    static const kv::fuzz::ScratchFolder folder("aperture_list");
    kv::SetMessageLevel(0);
    kv::SetLastErrorNumber(0);
    kv::CamSettings() = kv::CAM_SETTINGS{};
    const std::string path = folder.Put("input.apr", data, size);
    const bool converts =
        !kv::ApertureListEnvironment(kv::fuzz::TextOf(data, size), {}).environment.empty();
    kv::JobScope job;
    const bool read = kv::ConvertApertureList(kv::ApertureConversionText(path), {}, nullptr, false);
    KV_FUZZ_CHECK(read == converts);
    KV_FUZZ_CHECK(read || kv::LastErrorNumber() == kv::kErrShapeInfoImport);
    kv::DCODE_ITERATOR it;
    while (kv::BoardDCodes().NextDCodeRecord(it)) {
        const auto number = static_cast<int>(it.record->number);
        KV_FUZZ_CHECK(number >= kv::kLowestDCode && number <= kv::kHighestDCode);
        KV_FUZZ_CHECK(kv::ValidateShapeDims(it.record->shape, false));
    }
    return 0;
}
