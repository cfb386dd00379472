/*
 * Turns an old and a new travel length into a rounded percentage and picks the message from its
 * sign.
 */
#include "rout/path_length_report.hpp"

#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/format.hpp"

#include <cmath>
#include <string>

namespace kv {

PathLengthReport ReportPathLengthChange(double oldLength, double newLength, bool askOnLonger) {
    // Rules out the division by zero below, and a NaN that would make the percentage meaningless.
    if (oldLength == 0.0 || std::isnan(oldLength)) {
        return PathLengthReport::kNothingMeasured;
    }
    // Positive means shorter: 200 to 150 gives 25, 200 to 250 gives -25. A change from 1000 to 998
    // rounds to 0 and is reported as the same length.
    const int percent = RoundToInt((1.0 - newLength / oldLength) * 100.0);
    const std::string tail =
        FormatString(".\nPath length = %s %s", FormatLengthDouble(newLength), CurrentUnitsName());
    if (percent >= 1) {
        InfoBox("New path is %d%% shorter%s", percent, tail);
    } else if (percent == 0) {
        InfoBox("Resulting path has same length as before%s", tail);
    } else if (askOnLonger) {
        // The percentage is negative here, so its sign is turned for the text.
        if (!AskContinue(kAskYesDefault, true, "Resulting path is %d%% longer%s", -percent, tail)) {
            return PathLengthReport::kLongerDeclined;
        }
    } else {
        InfoBox("Could not improve existing path length%s", tail);
    }
    return PathLengthReport::kShown;
}

} // namespace kv
