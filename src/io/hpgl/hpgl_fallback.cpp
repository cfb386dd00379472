/*
 * Gives a plot the HPGL reader refused a second way in: a translator writes it as Gerber, and the
 * Gerber reader imports that. The translator here returns false, so a call ends in the message
 * naming the command and its line.
 */
#include "io/hpgl/hpgl_fallback.hpp"

#include "foundation/files/temp_area.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/format.hpp"
#include "io/import/import_context.hpp"
#include "io/import/import_run.hpp"

#include <filesystem>
#include <system_error>
#include <utility>

namespace kv {

bool FenwarrowTranslateHpgl(const std::string& /*inputPath*/, const std::string& /*outputPath*/) {
    return false;
}

bool TranslateUnsupportedHpgl(const ImportRequest& request, const HPGL_UNSUPPORTED& unsupported) {
    // Has to live until ReadDefaultGerber has returned, as the translated file lies inside it.
    const CTempFolder folder("HPGL");
    if (!folder.Path().empty()) {
        std::error_code error;
        const std::filesystem::path input = std::filesystem::absolute(request.path, error);
        const std::string output = folder.Path() + "/translated.gbr";
        if (!error && FenwarrowTranslateHpgl(input.string(), output)) {
            ImportRequest gerber = request;
            gerber.path = output;
            // The copied request may still hold the plot's own bytes and format guess, which do
            // not fit the translated file.
            gerber.bytes.reset();
            gerber.guess.reset();
            ImportContext().displayName = request.path;
            return ReadDefaultGerber(std::move(gerber));
        }
    }
    ErrorBoxText(FormatString("HPGL command %s at line %u is not supported", unsupported.command,
                              unsupported.line));
    return false;
}

} // namespace kv
