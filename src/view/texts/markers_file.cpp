/*
 * Saves a list of points as a text file. The whole text is built in memory first and then handed
 * to a replacement file in one write, which Commit makes final.
 */
#include "view/texts/markers_file.hpp"

#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/format.hpp"
#include "platform/system.hpp"

#include <cerrno>
#include <cstring>
#include <memory>

namespace kv::view {

namespace {

constexpr int kMarkersFileVersion = 1;

std::string MarkersFileText(const std::vector<lPOINT>& points) {
    std::string text = FormatString("Tessaralon markers file V%d\r\n", kMarkersFileVersion);
    text += "Units=" + std::string(CurrentUnitsName()) + "\r\n";
    text += FormatString("Count=%d\r\n", static_cast<int>(points.size()));
    for (const lPOINT& p : points) {
        // The points are written without a unit, as the Units line of the header states it once
        // for the file.
        text += FormatPointInUnits(p.x, p.y, ", ", false) + "\r\n";
    }
    return text;
}

} // namespace

bool WriteMarkersFile(const std::vector<lPOINT>& points, const std::string& path) {
    const std::string text = MarkersFileText(points);
    std::unique_ptr<platform::IReplacementFile> file =
        platform::FileWriter().BeginReplace(path, platform::ReplaceOptions{});
    // The tests short-circuit in order: a null file is not written to, and a failed write is not
    // committed.
    if (file == nullptr || !file->Write(text.data(), text.size()) || !file->Commit()) {
        // Copied at once, since later calls may overwrite errno.
        const int error = errno;
        ErrorBox("Can't %s file \"%s\".\n%s", "write", path, std::strerror(error));
        return false;
    }
    return true;
}

} // namespace kv::view
