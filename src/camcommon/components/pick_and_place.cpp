/*
 * Exchanges component placements with text files: a TAB table that is written and read back, and a
 * centroid table that is written and not read. Both writers build their table in memory through
 * ForEachComponent and then replace the target in one call, so an exception during the walk leaves
 * the table unwritten. The reader parses into a copy of the package list and two vectors of
 * components, one for each side, and touches the board once the rows have passed. Coordinates are
 * database units inside; the files use display units or, when read, those the trailer names.
 */
#include "camcommon/components/pick_and_place.hpp"

#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/board_walks.hpp"
#include "board/walks/traversal.hpp"
#include "camcommon/packages/package_geometry.hpp"
#include "camcommon/packages/package_library_text.hpp"
#include "camcommon/packages/package_list.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/files/regular_files.hpp"
#include "foundation/numbers/leading_numbers.hpp"
#include "foundation/numbers/number_texts.hpp"
#include "foundation/numbers/unit_words.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/user_messages.hpp"
#include "foundation/text/format.hpp"
#include "foundation/text/macro_args.hpp"
#include "foundation/text/strings.hpp"
#include "geometry/primitives/range_checks.hpp"
#include "geometry/primitives/step_repeat.hpp"
#include "platform/system.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>

namespace kv {

namespace {

constexpr std::uint8_t kComponentUpperType = 148;
constexpr std::uint8_t kComponentLowerType = 149;
constexpr const char* kEmptyFieldMark = "?";

void ReplaceOrThrow(const std::string& path, const std::string& text) {
    if (!platform::FileWriter().ReplaceFile(path, text)) {
        throw std::runtime_error("Cannot write: " + path + " (" + std::strerror(errno) + ")");
    }
}

std::string FieldText(const std::string& text) {
    return text.empty() ? kEmptyFieldMark : text;
}

std::string FieldValue(const std::string& field) {
    return field == kEmptyFieldMark ? std::string() : field;
}

// Every component of the two board banks (or the shown ones), each copy of
// a block once, with its layer type and the copy's offset.
void ForEachComponent(
    bool shownOnly,
    const std::function<void(const QXT::ComponentInfo&, std::uint8_t, lPOINT)>& fn) {
    for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
        const auto filter = [shownOnly](REGION* region) {
            return region->kind == kComponent && (!shownOnly || IsRegionShown(region));
        };
        VisitRegionsInAllLayers(
            bank, filter,
            [&fn] {
                // The callback gets no arguments; the walk leaves the record it is at in the
                // board's currentDbp, so that is read afresh on each call.
                const DBP& current = Board().currentDbp;
                const auto& info = static_cast<const COMPONENT_RECORD*>(current.element)->component;
                if (info) {
                    const int layer = GetRegionLayerNumber(current.region);
                    // StepCopyOffset belongs to the block copy being walked; fn has to add it to
                    // the component's centre, or the copies would land on top of each other.
                    fn(*info, LayerDesc(layer).cfg.type, StepCopyOffset);
                }
                return true;
            },
            true);
    }
}

[[noreturn]] void FormatError(const std::string& detail) {
    throw std::runtime_error("Invalid pick and place file:" + detail);
}

// The first two words of a line; blanks, TABs and a CR separate them alike.
std::pair<std::string, std::string> TwoWords(std::string_view line) {
    std::string words[2];
    std::size_t at = 0;
    for (std::string& word : words) {
        while (at < line.size() && IsSpaceByte(line[at])) {
            ++at;
        }
        while (at < line.size() && !IsSpaceByte(line[at])) {
            word += line[at++];
        }
    }
    return {words[0], words[1]};
}

std::int32_t Coordinate(const std::string& field, double scale) {
    return RoundToInt(ReadLeadingDouble(field).value * scale);
}

QXT::PackageList CopyOf(const QXT::PackageList& list) {
    // Duplicates the packages themselves in the same order: an index means the same package in
    // both lists, and changing the copy leaves the job's package as it was.
    QXT::PackageList copy;
    for (std::int32_t i = 0; i < list.Count(); ++i) {
        copy.Append(std::make_unique<QXT::PackageInfo>(list[i]));
    }
    return copy;
}

} // namespace

void WritePickAndPlaceFile(Job& job, const std::string& path) {
    const CurrentJobScope current(job);
    const QXT::PackageList& packages = QXT::JobPackages(job);
    // For board.qxtpnp the library becomes board.qxtpkg in the same folder, and it is written
    // before the table that names it.
    std::string library = path;
    SetFileExtension(library, "qxtpkg");
    packages.WritePackagesFile(library);

    const int units = DisplayUnits();
    const double scale = UnitsToDatabaseFactor(units);
    const int decimals = DisplayDecimals();
    std::string text = "REFDES\tMFGPN\tFOOTPRINT\tLOCATIONX\tLOCATIONY\tSIDE\tORIENTATION\tDNP\r\n";
    ForEachComponent(false, [&](const QXT::ComponentInfo& c, std::uint8_t type, lPOINT offset) {
        // An id without a package is no error here; the name column then gets the question mark.
        const QXT::PackageInfo* package = packages.Find(c.packageId);
        const lPOINT centre = c.center + offset;
        text += FieldText(c.refDesignator) + "\tUnknown\t" +
                FieldText(package != nullptr ? package->name : std::string()) + "\t" +
                FormatNumberTrimmed(centre.x / scale, decimals) + "\t" +
                FormatNumberTrimmed(centre.y / scale, decimals) + "\t" +
                (type == kComponentUpperType ? "Top" : "Bottom") + "\t" +
                FormatString("%.2f", c.ccwDegrees) + "\tNo\r\n";
    });
    // The reader finds these three lines by their distance from the end, so their order and number
    // are part of the format, and nothing may follow the library line.
    text += "Units\t" + std::string(UnitsName(units)) + "\r\n";
    text += "CultureName\ten-US\r\n";
    text += "AttachedLibraryName\t" + std::filesystem::path(library).filename().string() + "\r\n";
    ReplaceOrThrow(path, text);
}

std::vector<std::string> ReadPickAndPlaceFile(Job& job, const std::string& path) {
    const CurrentJobScope current(job);
    const std::optional<std::string> bytes = ReadRegularFile(path);
    if (!bytes) {
        throw std::runtime_error("Cannot read: " + path);
    }
    std::vector<std::string_view> lines;
    // A final newline starts no extra line, so the last entry stays the library line; a CR before
    // the newline remains in the view.
    for (std::string_view rest = *bytes; !rest.empty();) {
        const std::size_t end = rest.find('\n');
        lines.push_back(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    }
    // One heading and three trailer lines; with fewer, the lookup of the third line from the end
    // would hit the heading or fall outside the vector.
    if (lines.size() < 4) {
        FormatError("Must contain at least 4 lines");
    }
    // Packages go to a copy of the list, which replaces it only when the
    // whole file has been read.
    QXT::PackageList packages = CopyOf(QXT::JobPackages(job));
    const auto [libraryKey, libraryName] = TwoWords(lines.back());
    if (libraryKey != "AttachedLibraryName") {
        FormatError("Missing AttachedLibraryName");
    }
    if (!libraryName.empty()) {
        const std::string library =
            (std::filesystem::path(path).parent_path() / libraryName).string();
        std::map<int, int> unused;
        try {
            packages.LoadPackagesFile(library, unused);
        } catch (const std::runtime_error&) {
            throw std::runtime_error("No packages(footprints) in " + library);
        }
    }
    const auto [unitsKey, unitsWord] = TwoWords(lines[lines.size() - 3]);
    if (unitsKey != "Units") {
        FormatError("Missing Units");
    }
    const int units = unitsWord.empty() ? kUnitsInch : FindUnitKeyword(unitsWord);
    if (units < 0) {
        FormatError("Unknown units: " + unitsWord);
    }
    const double scale = UnitsToDatabaseFactor(units);

    std::map<std::string, std::int32_t> byName;
    // If two packages share a name, the one later in the list is taken.
    for (std::int32_t i = 0; i < packages.Count(); ++i) {
        byName[packages[i].name] = i;
    }
    std::vector<std::string> missing;
    std::vector<std::shared_ptr<QXT::ComponentInfo>> sides[2];
    // Skips the heading and stops before the trailer: of 10 lines, 1 to 6 are rows. Adding 3 to i
    // avoids a subtraction from an unsigned size.
    for (std::size_t i = 1; i + 3 < lines.size(); ++i) {
        const std::string line(TrimSpace(lines[i]));
        MACRO_ARGS fields("\t");
        fields.text = line;
        // PopField takes the columns from the left, so these calls must keep the order of the
        // heading; the DNP column is left unread.
        const std::string refDes = FieldValue(fields.PopField());
        const std::string partNumber = fields.PopField();
        const std::string footprint = FieldValue(fields.PopField());
        // The 0 is a placeholder for a name not seen before and gives way to the new package's
        // index at once, so a later row with the same footprint reuses it and does not report it
        // again.
        auto [known, added] = byName.try_emplace(footprint, 0);
        if (added) {
            missing.push_back(footprint);
            known->second = QXT::AddDefaultPackage(packages, footprint);
        }
        // The part number is kept on the package, not the component, so the last row with a
        // footprint decides it.
        packages[known->second].manufacturerPartNumber = partNumber;
        const std::int32_t x = Coordinate(fields.PopField(), scale);
        const std::int32_t y = Coordinate(fields.PopField(), scale);
        if (!IsValidPoint({x, y})) {
            FormatError("Invalid location coordinates in: " + line);
        }
        const bool bottom = fields.PopField() == "Bottom";
        const double degrees = ReadLeadingDouble(fields.PopField()).value;
        sides[bottom ? 1 : 0].push_back(std::make_shared<QXT::ComponentInfo>(
            static_cast<std::uint32_t>(known->second), refDes, lPOINT{x, y}, degrees));
    }
    const int needed = static_cast<int>(!sides[0].empty()) + static_cast<int>(!sides[1].empty());
    int layer = needed == 0 ? 0 : FindFreeLayerRun(needed);
    // Checked before anything is opened on the board or the package list is replaced, so running
    // out of layers leaves both as they were.
    if (needed != 0 && layer == 0) {
        throw std::runtime_error("No empty layers available");
    }
    for (int side = 0; side < 2; ++side) {
        if (sides[side].empty()) {
            continue;
        }
        OpenRegion({kNewUnselectedBank, layer, 0}, kComponent, 10000);
        for (std::shared_ptr<QXT::ComponentInfo>& component : sides[side]) {
            auto* record = new COMPONENT_RECORD;
            record->component = std::move(component);
            AddRecordToCurrentRegion(record);
        }
        LYDESC& desc = WritableLayerDesc(layer);
        SetLayerName(desc, side == 0 ? "Top Components" : "Bottom Components");
        SetLayerType(layer, side == 0 ? kComponentUpperType : kComponentLowerType);
        SetLayerColorByType(WritableLayerDesc(layer));
        // A side without components skips this step, so a file with bottom parts alone puts them
        // on the first layer of the run.
        ++layer;
    }
    // The components' package ids count in the copy, so it has to become the job's list before
    // they are committed. This happens even when the file has no rows, as its library may have
    // brought packages.
    QXT::JobPackages(job) = std::move(packages);
    if (needed != 0) {
        CommitNewElementsAsUndoStep(false);
    }
    return missing;
}

std::string MissingPackagesText(const std::vector<std::string>& names) {
    std::string text =
        "The following package names were not defined. The default footprint will be used:\n\n";
    for (const std::string& name : names) {
        text += name + "\n";
    }
    return text;
}

void WriteCentroidCsv(Job& job, const std::string& path, char separator,
                      QXT::IUserMessages& messages) {
    const CurrentJobScope current(job);
    const QXT::PackageList& packages = QXT::JobPackages(job);
    const double scale = UnitsToDatabaseFactor(DisplayUnits());
    const std::string s(1, separator);
    std::string text = "REFDES" + s + "CENTER_X" + s + "CENTER_Y" + s + "ANGLE" + s + "SIDE" + s +
                       "WIDTH" + s + "HEIGHT\r\n";
    ForEachComponent(true, [&](const QXT::ComponentInfo& c, std::uint8_t type, lPOINT offset) {
        if (type != kComponentUpperType) {
            messages.Warning(0, "Bottom components found",
                             "It is assumed that the layer has been mirrored", {});
        }
        const QXT::PackageInfo* package = packages.Find(c.packageId);
        // The width and height columns need the package, so unlike the pick-and-place table this
        // one can't be written with an unknown id.
        if (package == nullptr) {
            throw std::runtime_error("Unknown package ID");
        }
        const lPOINT centre = c.center + offset;
        const lPOINT size = QXT::SizeInDatabaseUnits(*package);
        text += c.refDesignator + s + FormatString("%g", centre.x / scale) + s +
                FormatString("%g", centre.y / scale) + s + FormatString("%g", c.ccwDegrees) + s +
                (type == kComponentUpperType ? "TOP" : "BOT") + s +
                FormatString("%g", size.x / scale) + s + FormatString("%g", size.y / scale) +
                "\r\n";
    });
    ReplaceOrThrow(path, text);
}

} // namespace kv
