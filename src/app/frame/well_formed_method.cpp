/*
 * Reads and writes the polygon repair method in the CAM settings and turns it into its name and
 * back. Setting by name ends in SetWellFormedMethod, so each change is stored and recorded in one
 * place.
 */
#include "app/frame/well_formed_method.hpp"

#include "app/frame/frame_macro_codes.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/text/keywords.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"

#include <array>
#include <string>

namespace kv {

namespace {

// Indexed by the enum's value, so the order must match it: 0 even-odd, 1 non-zero.
constexpr std::array<std::string_view, 2> kMethodNames = {"Even-odd", "Non-zero fill"};

} // namespace

WellFormedMethod GetWellFormedMethod() {
    // Any stored byte other than 1 reads as even-odd.
    return CamSettings().Get(settings::kWellFormedMethod) == 1 ? WellFormedMethod::NonZeroFill
                                                               : WellFormedMethod::EvenOdd;
}

std::string_view WellFormedMethodName(WellFormedMethod method) {
    return kMethodNames[static_cast<std::size_t>(method)];
}

void SetWellFormedMethod(WellFormedMethod method) {
    CamSettings().Set(settings::kWellFormedMethod, static_cast<std::uint8_t>(method));
    // Recorded by full name, a form SetWellFormedMethodByName accepts.
    FileService().RecordMacroStatementCode(kMacroWellFormedMethod,
                                           {std::string(WellFormedMethodName(method))});
}

bool SetWellFormedMethodByName(std::string_view text) {
    const int index = FindKeywordByPrefix(std::string(text), kMethodNames);
    if (index < 0) {
        return false;
    }
    SetWellFormedMethod(static_cast<WellFormedMethod>(index));
    return true;
}

} // namespace kv
