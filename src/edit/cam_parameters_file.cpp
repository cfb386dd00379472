/*
 * Saves the CAM option sets as one JSON object and restores them, driven by constant tables
 * instead of code for each option. A table row ties a JSON name to a kind and to a byte offset in
 * the settings record; ValueOf and ReadMember switch on that kind and have to stay mirror images
 * of each other. A few kinds ignore the offset and go to the remembered options instead. Reading
 * fills copies of both records and assigns them to the caller's only after every set has been
 * accepted, so an exception on the way leaves the caller's options as they were.
 */
#include "edit/cam_parameters_file.hpp"

#include "board/dcodes/dcode_ranges.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "edit/remembered_options.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/numbers/int_ranges.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/unit_values.hpp"
#include "foundation/numbers/unit_words.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "platform/system.hpp"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <span>
#include <stdexcept>
#include <utility>

namespace kv {

namespace {

using Json = nlohmann::json;

// How a member is stored and how it looks in the file. A new kind needs a case in ValueOf and in
// ReadMember, and one in LimitsOf too if it is read through IntegerOf, because the default there
// is the range of an unsigned byte.
enum class ParameterKind : std::uint8_t {
    // A 32-bit count of database units, as text in the display units.
    kLength,
    // A DIM_UNITS record as text with its own unit.
    kUnitLength,
    // The same, a value not above 0 refused (the field kept): every ratio
    // divides by it.
    kPositiveUnitLength,
    // The value of a DIM_UNITS record as a number; its unit stays.
    kBareLength,
    // The plain integers differ in stored width and in the sign given to the stored bits; LimitsOf
    // holds the range accepted for each.
    kU8,
    kI8,
    kI16,
    kU32,
    kI32,
    kF64,
    // A byte written as true when nonzero, read as an integer.
    kNonzeroByte,
    // Bits 0 and 1 of the swell options.
    kTranscodeAll,
    kRoundedCorners,
    // Two 32-bit D-code numbers as "n-m".
    kDCodeRange,
    // The values kept in memory.
    kDrawToFlashMethod,
    kUseFirstUnused,
    kSwellAmount,
};

// What a missing member means on reading: a required one ends the whole read with an error, an
// optional one keeps its present value. Writing ignores this and puts out every member.
enum class Presence : std::uint8_t { kRequired, kOptional };

// One row of a set's table. The offset and the kind must agree, since the kind alone decides how
// many bytes are read or written there and nothing checks it against the field.
struct CAM_PARAMETER {
    const char* name;
    ParameterKind kind;
    // In the settings record; unused by the values kept in memory.
    std::size_t offset;
    Presence presence = Presence::kRequired;
};

struct PARAMETER_SET {
    const char* name;
    std::span<const CAM_PARAMETER> members;
};

using K = ParameterKind;
constexpr Presence kOptional = Presence::kOptional;

// Each set's members in the order they are read.
constexpr CAM_PARAMETER kSnapToPadmaster[] = {
    {"options", K::kU8, settings::kSnapPadmasterOptions.offset},
    {"tolerance", K::kLength, settings::kSnapTolerance.offset},
};
// The optional rows let a file without those members still be read; all the other rows must be
// present once the set has any content.
constexpr CAM_PARAMETER kDfm[] = {
    {"options", K::kU8, settings::kDfmOptions.offset},
    {"activeRules", K::kU32, settings::kDfmActiveRules.offset},
    {"spacingViolationsOptions", K::kU8, settings::kSpacingViolationsOptions.offset},
    {"widthViolationsOptions", K::kU8, settings::kWidthViolationsOptions.offset},
    {"drillRules", K::kU32, settings::kDrillRules.offset},
    {"spacingViolation", K::kUnitLength, settings::kSpacingViolation.offset},
    {"spacingSameAny", K::kUnitLength, settings::kSpacingSameAny.offset},
    {"openAcidTrap", K::kLength, settings::kOpenAcidTrap.offset},
    {"closedAcidTrap", K::kLength, settings::kClosedAcidTrap.offset},
    {"acidTrapCorrectionSwell", K::kLength, settings::kAcidTrapCorrectionSwell.offset},
    {"acidTrapAspectRatio", K::kF64, settings::kAcidTrapAspectRatio.offset},
    {"widthViolation", K::kUnitLength, settings::kWidthViolation.offset},
    {"sliverViolation", K::kUnitLength, settings::kSliverViolation.offset},
    {"annularRingOuter", K::kLength, settings::kAnnularRingOuter.offset},
    {"annularRingPlane", K::kLength, settings::kAnnularRingPlane.offset},
    {"drillClearanceOuter", K::kLength, settings::kDrillClearanceOuter.offset},
    {"drillClearanceInner", K::kLength, settings::kDrillClearanceInner.offset},
    {"drillClearanceNonplated", K::kUnitLength, settings::kDrillClearanceNonplated.offset,
     kOptional},
    {"minDrillSize", K::kUnitLength, settings::kMinDrillSize.offset, kOptional},
    {"holeSpacing", K::kUnitLength, settings::kHoleSpacing.offset, kOptional},
    {"holeSpacingLarge", K::kUnitLength, settings::kHoleSpacingLarge.offset, kOptional},
    {"hsDiamLarge", K::kUnitLength, settings::kHsDiamLarge.offset, kOptional},
    {"minThermalSpoke", K::kUnitLength, settings::kMinThermalSpoke.offset},
    {"minSoldermaskWidth", K::kUnitLength, settings::kMinSoldermaskWidth.offset},
};
constexpr CAM_PARAMETER kConvertToPads[] = {
    {"dCode", K::kI32, settings::kDrawToFlashDCode.offset},
    {"tolerance", K::kLength, settings::kDrawToFlashTolerance.offset},
};
constexpr CAM_PARAMETER kConvertToPadsGlobal[] = {
    {"options", K::kI8, settings::kDrawToFlashGlobalOptions.offset},
    {"method", K::kDrawToFlashMethod, 0},
    {"margin", K::kUnitLength, settings::kDrawToFlashMargin.offset, kOptional},
    {"resolution", K::kUnitLength, settings::kDrawToFlashResolution.offset, kOptional},
    {"minSize", K::kUnitLength, settings::kDrawToFlashMinSize.offset, kOptional},
    {"maxSize", K::kUnitLength, settings::kDrawToFlashMaxSize.offset, kOptional},
    {"tolerance", K::kUnitLength, settings::kDrawToFlashGlobalTolerance.offset, kOptional},
};
constexpr CAM_PARAMETER kConvertToPadsSingle[] = {
    {"options", K::kI8, settings::kDrawToFlashOptions.offset},
    {"oldShapesMode", K::kI8, settings::kDrawToFlashOldShapesMode.offset},
    {"useFirstUnused", K::kUseFirstUnused, 0},
};
constexpr CAM_PARAMETER kClipSilkScreen[] = {
    {"options", K::kU8, settings::kSilkOptions.offset},
    {"method", K::kU8, settings::kSilkMethod.offset},
    {"deleteShorterThan", K::kLength, settings::kSilkShortest.offset},
    {"clearance", K::kLength, settings::kSilkClearance.offset},
};
// The last two rows share one options byte, so each may change only its own bit. The D-code range
// takes two 32-bit words, the second one 4 bytes after the offset given here.
constexpr CAM_PARAMETER kSwellSelection[] = {
    {"transcodeTo", K::kDCodeRange, 0x688},
    {"swellAmount", K::kSwellAmount, 0},
    {"transcodeAll", K::kTranscodeAll, settings::kSwellOptions.offset},
    {"roundedCornersForPolygons", K::kRoundedCorners, settings::kSwellOptions.offset},
};
// The three lengths are written without a unit, so the number is taken in whatever unit the
// receiving record already has: 5 saved from a record in mil becomes 5 mm in a record set to mm.
constexpr CAM_PARAMETER kNetlist[] = {
    {"extractOptions", K::kI16, settings::kNetExtractOptions.offset},
    {"exportOptions", K::kI16, settings::kNetExtractExportOptions.offset},
    {"minNetSeparation", K::kBareLength, settings::kNetExtractLength1.offset},
    {"verticalAdjacencySeparation", K::kBareLength, settings::kNetExtractLength2.offset},
    {"minPlaneSize", K::kBareLength, settings::kNetExtractLength3.offset},
    {"doVerticalAdjacency", K::kNonzeroByte, settings::kNetExtractFlag.offset},
};
constexpr CAM_PARAMETER kPocketRouting[] = {
    {"method", K::kU8, 0xB61},
    {"overlap", K::kF64, 0x6D4},
    {"toolDiameter", K::kUnitLength, 0x6C4, kOptional},
};
constexpr CAM_PARAMETER kStencil[] = {
    {"wallThickness", K::kPositiveUnitLength, 0x8B4, kOptional},
};
constexpr CAM_PARAMETER kText[] = {
    {"size", K::kUnitLength, 0x920, kOptional},
};

// In the order they are read.
constexpr std::array<PARAMETER_SET, 11> kParameterSets = {{
    {"SnapToPadmaster", kSnapToPadmaster},
    {"DFM", kDfm},
    {"ConvertToPads", kConvertToPads},
    {"ConvertToPadsGlobal", kConvertToPadsGlobal},
    {"ConvertToPadsSingle", kConvertToPadsSingle},
    {"ClipSilkScreen", kClipSilkScreen},
    {"SwellSelection", kSwellSelection},
    {"Netlist", kNetlist},
    {"PocketRouting", kPocketRouting},
    {"Stencil", kStencil},
    {"Text", kText},
}};

constexpr std::uint8_t kTranscodeAllBit = 0x01;
// The stored bit has the opposite sense of the JSON member: it is set for square corners, while
// the file says whether corners are rounded. Both the writer and the reader invert it.
constexpr std::uint8_t kSquareCornersBit = 0x02;

// Both ends are inclusive, and 64 bits wide so that the signed and the unsigned 32-bit ranges fit
// one type.
struct IntegerLimits {
    std::int64_t low;
    std::int64_t high;
};

// The default serves kU8 and kNonzeroByte, giving 0 to 255. Each low end is 0 or less and each
// high end at least 127, which IntegerOf relies on when it tests only the upper end of unsigned
// numbers.
IntegerLimits LimitsOf(ParameterKind kind) {
    switch (kind) {
    case K::kI8:
    case K::kDrawToFlashMethod:
        return {INT8_MIN, INT8_MAX};
    case K::kI16:
        return {INT16_MIN, INT16_MAX};
    case K::kU32:
        return {0, UINT32_MAX};
    case K::kI32:
        return {INT32_MIN, INT32_MAX};
    default:
        return {0, UINT8_MAX};
    }
}

// A length in the display units with their decimals and name: "0.127 mm".
std::string FormatLengthWithUnitName(std::int32_t length) {
    return FormatLengthDouble(length) + " " + std::string(CurrentUnitsName());
}

// Turns one stored option into its JSON value. The C++ type returned by each case picks the JSON
// type: text for lengths and ranges, true or false for flags, a number for the rest.
Json ValueOf(const CAM_PARAMETER& member, const CAM_SETTINGS& settings,
             const REMEMBERED_OPTIONS& remembered) {
    const std::size_t at = member.offset;
    switch (member.kind) {
    case K::kLength:
        return FormatLengthWithUnitName(static_cast<std::int32_t>(settings.U32(at)));
    case K::kUnitLength:
    case K::kPositiveUnitLength:
        return FormatDimWithUnit(settings.Get(SETTINGS_FIELD<DIM_UNITS>{at}));
    case K::kBareLength:
    case K::kF64:
        return settings.F64(at);
    case K::kU8:
        return settings.U8(at);
    case K::kI8:
        // The record hands out unsigned bytes, so the cast restores the sign: a stored 0xFF is
        // written as -1. Without it the file would say 255, which LimitsOf refuses for this kind
        // when the file is read back.
        return static_cast<std::int8_t>(settings.U8(at));
    case K::kI16:
        return static_cast<std::int16_t>(settings.U16(at));
    case K::kU32:
        return settings.U32(at);
    case K::kI32:
        return static_cast<std::int32_t>(settings.U32(at));
    case K::kNonzeroByte:
        return settings.U8(at) != 0;
    case K::kTranscodeAll:
        return (settings.U8(at) & kTranscodeAllBit) != 0;
    case K::kRoundedCorners:
        return (settings.U8(at) & kSquareCornersBit) == 0;
    case K::kDCodeRange:
        return FormatIntRange({static_cast<std::int32_t>(settings.U32(at)),
                               static_cast<std::int32_t>(settings.U32(at + 4))});
    case K::kDrawToFlashMethod:
        return remembered.drawToFlashMethod;
    case K::kUseFirstUnused:
        return remembered.useFirstUnused;
    case K::kSwellAmount:
        return FormatSwellAmount(remembered.swellAmount);
    }
    return nullptr;
}

// Raises the same exception type that the JSON library throws from its own conversions, so callers
// handle a wrong type in one way, whether it was found here or inside get.
[[noreturn]] void ThrowTypeError(const Json& value, const char* expected) {
    throw Json::type_error::create(
        302, std::string("type must be ") + expected + ", but is " + value.type_name(), &value);
}

std::string MemberName(const PARAMETER_SET& set, const CAM_PARAMETER& member) {
    return std::string("\"") + set.name + "\" member \"" + member.name + "\"";
}

// An integer, a number cut toward zero, or a boolean as 1 or 0, refused
// outside the field's range rather than cut to its low bits.
std::int64_t IntegerOf(const Json& value, const PARAMETER_SET& set, const CAM_PARAMETER& member) {
    const IntegerLimits limits = LimitsOf(member.kind);
    bool inRange = false;
    std::int64_t n = 0;
    if (value.is_boolean()) {
        n = value.get<bool>() ? 1 : 0;
        inRange = n <= limits.high;
    } else if (value.is_number_unsigned()) {
        // Unsigned has to be tested before integer, because the library also answers yes to
        // is_number_integer for unsigned values. A number above the signed 64-bit maximum would
        // turn negative if it were fetched as signed; compared as unsigned, it is refused.
        const std::uint64_t u = value.get<std::uint64_t>();
        inRange = u <= static_cast<std::uint64_t>(limits.high);
        n = inRange ? static_cast<std::int64_t>(u) : 0;
    } else if (value.is_number_integer()) {
        n = value.get<std::int64_t>();
        inRange = n >= limits.low && n <= limits.high;
    } else if (value.is_number_float()) {
        // The range is tested after the cut, so for an unsigned byte 255.9 becomes 255 and passes,
        // -0.9 becomes 0 and passes, and 256.0 is refused. The conversion to an integer waits for
        // that test, since converting a double that does not fit is undefined.
        const double cut = std::trunc(value.get<double>());
        inRange = cut >= static_cast<double>(limits.low) && cut <= static_cast<double>(limits.high);
        n = inRange ? static_cast<std::int64_t>(cut) : 0;
    } else {
        ThrowTypeError(value, "number");
    }
    if (!inRange) {
        throw std::out_of_range(MemberName(set, member) + ": " + value.dump() +
                                " is outside its range " + std::to_string(limits.low) + " to " +
                                std::to_string(limits.high));
    }
    return n;
}

double NumberOf(const Json& value) {
    if (!value.is_number()) {
        ThrowTypeError(value, "number");
    }
    return value.get<double>();
}

// Rewrites one bit and keeps the other seven, which belong to other options in the same byte.
void SetBit(CAM_SETTINGS& settings, std::size_t at, std::uint8_t bit, bool on) {
    const std::uint8_t old = settings.U8(at);
    settings.SetU8(at, on ? old | bit : old & static_cast<std::uint8_t>(~bit));
}

// "All" (any prefix) spans the defined D-codes; otherwise each end must be a
// valid D-code number (error 18 reported, range kept). A reversed range is
// kept as written.
void ReadTranscodeRange(const DCODE_TABLE& dcodes, CAM_SETTINGS& settings, std::size_t at,
                        const std::string& text) {
    DC_RANGE range;
    if (IsAllKeyword(text)) {
        ParseDCodeRange(dcodes, range, text);
    } else if (!ParseIntRange(range, text) || !IsValidDCodeNumber(range.first) ||
               !IsValidDCodeNumber(range.last)) {
        // Leaves before either word is stored, so the old range stays whole. The checks run left
        // to right and stop at the first failure: with a bad first number the last one is not
        // examined.
        return;
    }
    // The two ends go into neighbouring words, the layout ValueOf reads back: "10-20" stores 10 at
    // the offset and 20 four bytes later.
    settings.SetU32(at, static_cast<std::uint32_t>(range.first));
    settings.SetU32(at + 4, static_cast<std::uint32_t>(range.last));
}

// Converts one JSON value and stores it. A value of the wrong JSON type, null included, throws
// from get, NumberOf or IntegerOf before its own field is written; members handled earlier have
// been stored by then, so the caller passes copies.
void ReadMember(const Json& value, const PARAMETER_SET& set, const CAM_PARAMETER& member,
                const DCODE_TABLE& dcodes, CAM_SETTINGS& settings, REMEMBERED_OPTIONS& remembered) {
    const std::size_t at = member.offset;
    switch (member.kind) {
    case K::kLength:
        settings.SetU32(at,
                        static_cast<std::uint32_t>(ParseLengthWithUnits(value.get<std::string>())));
        return;
    case K::kUnitLength:
        settings.Set(SETTINGS_FIELD<DIM_UNITS>{at}, DIM_UNITS(value.get<std::string>()));
        return;
    case K::kPositiveUnitLength: {
        const DIM_UNITS length(value.get<std::string>());
        // A value of 0 or less raises no error: this one field keeps its old length and the rest
        // of the file still applies.
        if (length.value > 0) {
            settings.Set(SETTINGS_FIELD<DIM_UNITS>{at}, length);
        }
        return;
    }
    case K::kBareLength:
    case K::kF64:
        settings.SetF64(at, NumberOf(value));
        return;
    case K::kU8:
    case K::kI8:
    case K::kNonzeroByte:
        // IntegerOf has already checked the range, so the cast loses nothing; a negative value is
        // kept as its two's complement, -1 as 0xFF. For kNonzeroByte the file's true arrives as 1,
        // but a number such as 5 is stored as 5.
        settings.SetU8(at, static_cast<std::uint8_t>(IntegerOf(value, set, member)));
        return;
    case K::kI16:
        settings.SetU16(at, static_cast<std::uint16_t>(IntegerOf(value, set, member)));
        return;
    case K::kU32:
    case K::kI32:
        settings.SetU32(at, static_cast<std::uint32_t>(IntegerOf(value, set, member)));
        return;
    case K::kTranscodeAll:
        SetBit(settings, at, kTranscodeAllBit, value.get<bool>());
        return;
    case K::kRoundedCorners:
        SetBit(settings, at, kSquareCornersBit, !value.get<bool>());
        return;
    case K::kDCodeRange:
        ReadTranscodeRange(dcodes, settings, at, value.get<std::string>());
        return;
    case K::kDrawToFlashMethod:
        remembered.drawToFlashMethod = static_cast<std::int8_t>(IntegerOf(value, set, member));
        return;
    case K::kUseFirstUnused:
        remembered.useFirstUnused = value.get<bool>();
        return;
    case K::kSwellAmount:
        remembered.swellAmount = ParseSwellAmount(value.get<std::string>());
        return;
    }
}

// Counts null, {} and [] as empty. Without this test an empty object would fail on the first
// required member instead of leaving the set alone. An empty string is not included and ends as a
// type error.
bool IsEmptySet(const Json& object) {
    return object.is_null() || ((object.is_object() || object.is_array()) && object.empty());
}

void ReadParameterSet(const Json& object, const PARAMETER_SET& set, const DCODE_TABLE& dcodes,
                      CAM_SETTINGS& settings, REMEMBERED_OPTIONS& remembered) {
    if (IsEmptySet(object)) {
        return;
    }
    if (!object.is_object()) {
        throw Json::type_error::create(
            305,
            std::string("cannot use operator[] with a string argument with ") + object.type_name(),
            &object);
    }
    // The walk follows the table and not the file, so members with unknown names are passed over,
    // and with several errors the one reported is the first in table order.
    for (const CAM_PARAMETER& member : set.members) {
        const auto found = object.find(member.name);
        if (found != object.end()) {
            ReadMember(*found, set, member, dcodes, settings, remembered);
        } else if (member.presence == Presence::kRequired) {
            throw std::runtime_error(MemberName(set, member) + " is missing");
        }
    }
}

// Expects bare LF line ends, as the JSON dump gives them; text that already had CR LF would get a
// second CR. The extra sixteenth in the reservation only saves reallocations and sets no limit.
std::string WithCarriageReturns(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
    return out;
}

} // namespace

std::string CamParametersText(const CAM_SETTINGS& settings, const REMEMBERED_OPTIONS& remembered) {
    Json root = Json::object();
    for (const PARAMETER_SET& set : kParameterSets) {
        Json& object = root[set.name];
        object = Json::object();
        for (const CAM_PARAMETER& member : set.members) {
            // The default JSON object keeps its members sorted by name, so the table order does
            // not show in the text; it matters for reading alone.
            object[member.name] = ValueOf(member, settings, remembered);
        }
    }
    return root.dump(4);
}

bool WriteCamParametersFile(const std::string& path, const CAM_SETTINGS& settings,
                            const REMEMBERED_OPTIONS& remembered) {
    const std::string bytes = WithCarriageReturns(CamParametersText(settings, remembered));
    if (!platform::FileWriter().ReplaceFile(path, bytes)) {
        // errno is copied at once, because the calls that build and show the message could
        // overwrite it.
        const int error = errno;
        ErrorBox("Can't %s file \"%s\".\n%s", "write", path, std::strerror(error));
        return false;
    }
    StatusMessage("Parameters saved to %s", path);
    return true;
}

void ReadCamParameters(std::istream& in, const DCODE_TABLE& dcodes, CAM_SETTINGS& settings,
                       REMEMBERED_OPTIONS& remembered) {
    Json root;
    in >> root;
    if (!root.is_null() && !root.is_object()) {
        throw Json::type_error::create(
            305,
            std::string("cannot use operator[] with a string argument with ") + root.type_name(),
            &root);
    }
    // Reading can throw after many fields have been stored, for example on a missing DFM member
    // once SnapToPadmaster is done. The copies take those partial changes and are dropped with the
    // exception.
    CAM_SETTINGS newSettings = settings;
    REMEMBERED_OPTIONS newRemembered = remembered;
    for (const PARAMETER_SET& set : kParameterSets) {
        // A root of null passes the check above and counts as a file without any sets, so nothing
        // changes and no error is raised.
        const auto found = root.is_object() ? root.find(set.name) : root.end();
        if (found != root.end()) {
            ReadParameterSet(*found, set, dcodes, newSettings, newRemembered);
        }
    }
    settings = newSettings;
    remembered = std::move(newRemembered);
}

void ReadCamParametersJson(const std::string& path, const DCODE_TABLE& dcodes,
                           CAM_SETTINGS& settings, REMEMBERED_OPTIONS& remembered) {
    // Recorded before the file is opened, so the statement is in the macro even when the read then
    // fails.
    FileService().RecordMacroStatementCode(kMacroRestoreParametersFromFile, {path});
    // The stream is not tested: a file that can't be opened gives no characters, and the parser
    // throws on the empty input. Binary mode passes the CR characters through, and JSON treats
    // them as blanks.
    std::ifstream in(path, std::ios::binary);
    ReadCamParameters(in, dcodes, settings, remembered);
    StatusMessage("Parameters restored from %s", path);
}

bool RestoreParametersFromFile(const std::string& path, const DCODE_TABLE& dcodes,
                               CAM_SETTINGS& settings, REMEMBERED_OPTIONS& remembered) {
    return RunGuarded([&] { ReadCamParametersJson(path, dcodes, settings, remembered); });
}

} // namespace kv
