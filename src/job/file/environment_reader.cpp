/*
 * Turns environment text into changes to the current job. ReadEnvironmentFile loads the bytes;
 * ReadEnvironmentStream runs one ENV_READER over them and turns its exceptions into a reported
 * error and false. Read takes the header first, because it fixes the version and units for what
 * follows, then one of three D-code layouts: fixed slots in version 1, a counted list in 2, a list
 * of number ranges ended by 0 in 3 and 4. Items are taken strictly in text order, so values that
 * are not applied must still be read when something needed follows them.
 */
#include "board/dcodes/custom_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/import_dcodes.hpp"
#include "board/dcodes/shape_transforms.hpp"
#include "board/dcodes/thermal_shapes.hpp"
#include "board/dcodes/transcoding.hpp"
#include "board/store/board_database.hpp"
#include "board/store/document_services.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/files/regular_files.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/format.hpp"
#include "job/file/environment_file.hpp"
#include "job/file/environment_stream.hpp"
#include "job/file/environment_units.hpp"
#include "job/file/job_side_state.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kv {

namespace {

constexpr int kEnvSyntaxError = 172;
constexpr std::size_t kFirstLineLimit = 80;
constexpr std::size_t kNameLineLimit = 260;
constexpr std::size_t kRangeTokenLimit = 16;
constexpr std::size_t kCustomLineLimit = 100;
constexpr std::size_t kCustomNameLimit = 30;
constexpr std::size_t kLayerLineLimit = 140;
constexpr int kLowestDCode = 4;
constexpr int kHighestDCode = 99999;
constexpr int kLastKind = 18;
constexpr int kVersion1DCodes = 90;
// Version 1 numbers no D-code: its 90 slots are D10 to D99.
constexpr int kVersion1FirstDCode = 10;
constexpr int kVersion2Layers = 32;
constexpr std::int32_t kFrameLimit = 1000000000;

// Built on first use, so a loader installed during static initialisation already finds it there.
CustomShapeLoader& InstalledCustomShapeLoader() {
    static CustomShapeLoader loader;
    return loader;
}

[[noreturn]] void Fail(std::string message) {
    throw QXT_EXCEPTION(std::move(message));
}

// One pass over one stream. It keeps references to the stream, options and folder, which must
// outlive it, and ReadHeader must run before any length is read, since it chooses units_.
class ENV_READER {
public:
    ENV_READER(ENV_STREAM& in, const ENV_READ_OPTIONS& options, const std::string& folder)
        : in_(in), options_(options), folder_(folder),
          apertureList_(!HasExtension(options.displayName, "env")) {}

    void Read();

private:
    void ReadHeader();
    void ReadVersion1();
    void ReadVersion2DCodes();
    void ReadVersion2Layers();
    void ReadRangedDCodes();
    void ReadLayerLines();
    void ReadTrailer();
    int ReadKind();
    std::int32_t ReadLength() { return units_.FromFile(in_.ReadDouble()); }
    // A plain value is stored unconverted, its fraction dropped (12.7 gives 12). The clamp comes
    // before the cast because casting a double beyond the 32-bit range is undefined.
    std::int32_t ReadDimension(bool plain) {
        const double value = in_.ReadDouble();
        return plain ? static_cast<std::int32_t>(std::clamp(value, -1e9, 1e9))
                     : units_.FromFile(value);
    }
    DC_SHAPE ReadCustom(std::int32_t size);
    void ReadTool(int first, DC_SHAPE& shape);
    void Store(int number, const DC_SHAPE& shape);
    void SetLayerName(int layer, const char* name);

    ENV_STREAM& in_;
    const ENV_READ_OPTIONS& options_;
    const std::string& folder_;
    bool apertureList_;
    int version_ = 1;
    ENV_UNITS units_;
};

void ENV_READER::ReadHeader() {
    const std::string first = in_.ReadLine(kFirstLineLimit);
    if (first.empty() || first.front() != '[') {
        Fail("Environment file text must start with a '['");
    }
    // A first line such as "[<3" names the version, and a second line follows that is read and
    // dropped. With "[" alone the version stays 1 and the numbers begin at once. Text without
    // digits after "[<" gives 0 and is refused.
    if (first.size() > 1 && first[1] == '<') {
        version_ = std::atoi(first.c_str() + 2);
        if (version_ < 1 || version_ > kEnvLatestVersion) {
            Fail("Incorrect version");
        }
        in_.ReadLine(kNameLineLimit);
    }
    // A digit count above the limit becomes 0 rather than an error.
    const int most = MetricDatabase() && ResolutionFactor() == 1000 ? 7 : 6;
    const int integers = in_.ReadIntInRange(0, most);
    const int decimals = in_.ReadIntInRange(0, most);
    const auto mode = static_cast<std::uint8_t>(in_.ReadInt());
    CamSettings().Set(settings::kGerberImportIntegers, static_cast<std::uint8_t>(integers));
    CamSettings().Set(settings::kGerberImportDecimals, static_cast<std::uint8_t>(decimals));
    CamSettings().Set(settings::kGerberImportMode, mode);
    units_ = ENV_UNITS::ForFile((mode & kEnvMetricMode) != 0);
}

// A number outside 0..18 reads as 0, and the empty kind becomes a polygon before a caller sees it.
int ENV_READER::ReadKind() {
    const int kind = in_.ReadIntInRange(0, kLastKind);
    return kind == kShapeEmpty ? kShapePolygon : kind;
}

// The range test comes before the cast to unsigned, so a negative number fails the read instead of
// wrapping to a huge D-code.
void ENV_READER::Store(int number, const DC_SHAPE& shape) {
    if (number < kLowestDCode || number > kHighestDCode) {
        Fail(FormatString("D%d", number));
    }
    BoardDCodes().currentNumber = static_cast<std::uint32_t>(number);
    if (!TranscodeImportedShape(ImportTranscoding(), shape, options_.transcode, 0.0)) {
        Fail(FormatString("D%d", number));
    }
}

// Each entry is number, kind, x and y, but a thermal has no y: it is kept as a round of its x with
// y 0. Reading a y for it would swallow the next entry's number.
void ENV_READER::ReadVersion2DCodes() {
    const int count = in_.ReadIntInRange(0, kHighestDCode);
    for (int i = 0; i < count; ++i) {
        const int number = in_.ReadInt();
        int kind = ReadKind();
        DC_SHAPE shape = MakeShape(kind, ReadDimension(EnvPlainX(kind)), 0);
        if (kind == kShapeThermal) {
            shape.kind = kShapeRound;
        } else if (kind == kShapeCustom) {
            Fail(FormatString("%d %d", number, kind));
        } else {
            shape.y = ReadDimension(EnvPlainY(kind));
        }
        if (kind == kShapeTool) {
            // This version gives no tool type, so the tag is combined with the undefined one.
            shape.data = kEnvToolTypeTag | kToolUndefined;
        }
        Store(number, shape);
    }
}

// A name starting with "?" leaves the layer's present name alone.
void ENV_READER::SetLayerName(int layer, const char* name) {
    if (layer < 1 || layer > 255) {
        return;
    }
    if (name[0] != '?') {
        AssignLayerNameText(WritableLayerDesc(layer), name);
    }
}

// Takes pairs of number and name until layer 0 or text that is no integer.
void ENV_READER::ReadVersion2Layers() {
    int layer = 0;
    while (in_.TryReadInt(layer) && layer != 0) {
        const std::string name = in_.ReadToken(kLayerLineLimit);
        // The clamp only keeps the lookup within the table; a number outside 1..255 is turned away
        // by the next test, its name already consumed.
        const LYDESC& desc = LayerDesc(std::clamp(layer, 0, 255));
        // A layer that has both a name and data keeps its name.
        if (layer >= 1 && layer <= 255 && !(!desc.name.empty() && LayerHasData(layer))) {
            SetLayerName(layer, name.c_str());
        }
    }
}

// The result takes one of three forms: a subfigure becomes an undefined custom shape, a plain name
// is loaded through the installed loader when layers are loaded too, and any other name is only
// noted in the shape.
DC_SHAPE ENV_READER::ReadCustom(std::int32_t size) {
    // The count is read to get past it; neither it nor the size the caller read affects the
    // result.
    const int count = in_.ReadInt();
    std::string name = in_.ReadToken(kCustomLineLimit - 1);
    // The limit is the name's own, so that a marked name reads back.
    const bool subfigure = name.starts_with(kEnvSubfigureMark);
    if (subfigure) {
        name.erase(0, kEnvSubfigureMark.size());
    }
    if (name.size() > kCustomNameLimit) {
        Fail(FormatString("A maximum of %d characters are allowed in custom aperture name:\n%s",
                          static_cast<int>(kCustomNameLimit), name));
    }
    (void)count;
    (void)size;
    DC_SHAPE shape = MakeShape(kShapeCustom, 0, 0);
    shape.x = ReadLength();
    shape.y = ReadLength();
    if (subfigure) {
        MakeUndefinedCustomShape(shape, name);
        shape.custom->origin = kCustomKindSubfigure;
        return shape;
    }
    shape.customName = name;
    if (EnvIsPlainCustomName(name) && options_.loadLayers) {
        const CustomShapeLoader& loader = InstalledCustomShapeLoader();
        if (!loader) {
            Fail(FormatString("Custom aperture files cannot be read here:\n%s", name));
        }
        // The loader receives the shape itself and may replace its sizes, so the x from the text
        // is saved first. If 500 is wanted and the loaded shape measures 1000 by 800, the factor
        // is 500 / 1000 = 0.5. A zero size on either side skips the scaling and the division.
        const std::int32_t wanted = shape.x;
        if (!loader(name, folder_, shape)) {
            // The loader has already told the user why, so the message stays empty and no detail
            // is added.
            Fail({});
        }
        const std::int32_t larger = std::max(shape.x, shape.y);
        if (larger > 0 && wanted > 0) {
            ScaleShape(shape, static_cast<double>(wanted) / larger, false);
        }
    }
    return shape;
}

// On entry x is the diameter; y becomes the tool number and data the tagged type. Version 3 has no
// type field, so reading one there would take the next record's number.
void ENV_READER::ReadTool(int first, DC_SHAPE& shape) {
    shape.y = in_.ReadIntInRange(1, 255);
    const int type = version_ >= 4 ? in_.ReadIntInRange(0, kToolRout) : kToolUndefined;
    shape.data = kEnvToolTypeTag | static_cast<std::uint32_t>(type);
    NC_TOOL_DEF def;
    def.tool = static_cast<std::uint32_t>(shape.y);
    def.diameter = shape.x;
    def.type = static_cast<std::uint8_t>(type);
    // A D-code's tool type reaches a table that does not know the tool, so
    // that readers of the table (the netlist hand-off's) see it.
    const bool unknown =
        type != kToolUndefined && GetNCTool(BoardTools(), def.tool).type == kToolUndefined;
    // A negative number always defines the tool. A D-code does so only when it brings a type and
    // the table has none, so a type already in the table is not overwritten.
    if ((first < 0 || unknown) && !DefineNCTool(BoardTools(), BoardDCodes(), def)) {
        Fail(FormatString("%d 15", first));
    }
}

// Each record starts with a number or a range, and its kind decides which fields follow. The shape
// is built and checked once before any D-code of the range is stored.
void ENV_READER::ReadRangedDCodes() {
    for (;;) {
        const std::string token = in_.ReadToken(kRangeTokenLimit);
        char* end = nullptr;
        const long first = std::strtol(token.c_str(), &end, 10);
        long last = first;
        if (end == token.c_str()) {
            Fail(token);
        }
        // strtol has already taken a leading minus, so "-5" is a negative number while "10-20"
        // stops here at the dash.
        if (*end == '-') {
            const char* from = end + 1;
            last = std::strtol(from, &end, 10);
            if (end == from) {
                Fail(token);
            }
        }
        if (*end != '\0') {
            Fail(token);
        }
        if (first == 0) {
            return;
        }
        if (first > last) {
            Fail(FormatString("Incorrect D Codes: %s", token));
        }
        const int kind = ReadKind();
        // A thermal starts as a round whose x is the outer size; the remaining parameters are read
        // below and turn it into the thermal.
        DC_SHAPE shape = MakeShape(kind == kShapeThermal ? kShapeRound : kind,
                                   ReadDimension(EnvPlainX(kind)), 0);
        switch (kind) {
        case kShapeThermal: {
            THERMAL_PARAMS params;
            params.outer = shape.x;
            params.inner = ReadLength();
            params.cutWidth = ReadLength();
            params.cutCount = in_.ReadInt();
            params.angle = in_.ReadDouble();
            MakeThermalShape(shape, params);
            if (!ValidateThermal(shape)) {
                Fail(FormatString("D%ld: invalid parameters for thermal", first));
            }
            break;
        }
        case kShapeCustom:
            shape = ReadCustom(shape.x);
            break;
        case kShapeTool:
            ReadTool(static_cast<int>(first), shape);
            // A negative number has defined a tool only. The continue goes on to the next record,
            // past the loop that stores D-codes.
            if (first < 0) {
                continue;
            }
            break;
        case kShapeRoundRect:
            shape.y = ReadLength();
            // data is unsigned, so a negative length is raised to 0 instead of wrapping.
            shape.data = static_cast<std::uint32_t>(std::max(0, ReadLength()));
            break;
        default:
            shape.y = ReadDimension(EnvPlainY(kind));
            break;
        }
        // "10-12" stores one shape as D10, D11 and D12; a single number has last equal to first
        // and runs once.
        for (long number = first; number <= last; ++number) {
            Store(static_cast<int>(number), shape);
        }
    }
}

void ENV_READER::ReadLayerLines() {
    for (;;) {
        const std::string line = in_.ReadLine(kLayerLineLimit);
        int layer = 0;
        int colour = 0;
        int flags = 0;
        // %80s writes up to 80 characters and a NUL, so the array size and the width must change
        // together.
        char name[81] = {};
        int type = 0;
        // Fields missing at the end of a line keep these defaults: type 0, board 1.
        int board = 1;
        const int fields = std::sscanf(line.c_str(), "%d %d %d %80s %d %d", &layer, &colour, &flags,
                                       name, &type, &board);
        // sscanf gives 0 when the line starts with no number and EOF when it is blank; both fail
        // the read unless the line starts with "]".
        if (fields <= 0) {
            if (!line.empty() && line.front() == ']') {
                return;
            }
            Fail(line);
        }
        // Three integers follow the closing line. They are passed over so that ReadTrailer starts
        // at the frame's width.
        if (layer == 0) {
            in_.ReadInt();
            in_.ReadInt();
            in_.ReadInt();
            return;
        }
        if (layer < 1 || layer > 255) {
            continue;
        }
        LYDESC& desc = WritableLayerDesc(layer);
        if (!desc.name.empty() && LayerHasData(layer)) {
            continue;
        }
        SetLayerName(layer, name);
        SetLayerColor(desc, colour);
        // Version 4 states type and board number. Version 3 marks a drill layer by a flag, which
        // becomes the type and is then removed so that it does not end up among the state bits.
        if (version_ >= 4) {
            desc.cfg.type = static_cast<std::uint8_t>(type);
            desc.cfg.bnum = static_cast<std::uint8_t>(board);
        } else if ((flags & kEnvDrillFlag) != 0) {
            desc.cfg.type = kEnvDrillLayerType;
            flags &= ~kEnvDrillFlag;
        }
        // Visibility stays as the job has it; the other state bits come from the text.
        desc.cfg.state =
            static_cast<std::uint8_t>((flags & ~kLayerVisible) | (desc.cfg.state & kLayerVisible));
    }
}

// The frame's size comes first and its corner last, with the version 2 block in between, so the
// frame can only be set at the end.
void ENV_READER::ReadTrailer() {
    const std::int32_t width = ReadLength();
    const std::int32_t height = ReadLength();
    const std::int32_t grid = ReadLength();
    JOB_SIDE_STATE& side = JobSideState();
    // A grid of 0 keeps the present step.
    if (grid != 0) {
        side.gridStep = {grid, grid};
    }
    // Versions 2, 3 and 4 are kept as 0, 1 and 2; version 1 never gets here.
    side.environmentVersion = static_cast<std::uint8_t>(version_ - kEnvOldestWrittenVersion);
    if (version_ == 2) {
        const auto colours = [this](int from, int to) {
            for (int layer = from; layer <= to; ++layer) {
                SetLayerColor(WritableLayerDesc(layer), in_.ReadIntInRange(1, 15));
            }
        };
        colours(1, 8);
        // Seven numbers lie between the two runs of colours and are read only to reach the second.
        for (int i = 0; i < 7; ++i) {
            in_.ReadDouble();
        }
        colours(9, kVersion2Layers);
        // Layer 32 needs the top bit of 32. ReadInt would cap 4294967295 at 2147483647 and lose
        // it, so the mask is read as a double.
        const auto mask =
            static_cast<std::uint32_t>(std::clamp(in_.ReadDouble(), 0.0, 4294967295.0));
        for (int layer = 1; layer <= kVersion2Layers; ++layer) {
            // Bit 0 belongs to layer 1: a mask of 5 passes true for layers 1 and 3 and false for
            // the others.
            SetLayerFlagBits(layer, (mask & (1U << (layer - 1))) != 0, kLayerNegative);
        }
    }
    const std::int32_t x = ReadLength();
    const std::int32_t y = ReadLength();
    // The sums are made in 64 bits, as corner plus size can exceed 32, and then limited: 900000000
    // + 900000000 is stored as 1000000000.
    const auto limit = [](std::int64_t v) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, -kFrameLimit, kFrameLimit));
    };
    side.frame = {x, y, limit(std::int64_t{x} + width), limit(std::int64_t{y} + height)};
}

// The text runs column by column: 90 x values, frame and grid, three unused numbers, 90 y values,
// then 90 kinds. The kind decides whether a size is plain or in thousandths, so the sizes wait in
// xs and ys until the kinds arrive.
void ENV_READER::ReadVersion1() {
    std::array<double, kVersion1DCodes> xs{};
    std::array<double, kVersion1DCodes> ys{};
    for (double& x : xs) {
        x = in_.ReadIntInRange(0, 9999);
    }
    if (options_.loadLayers) {
        const std::int32_t width = ReadLength();
        const std::int32_t height = ReadLength();
        const std::int32_t grid = units_.FromThousandths(in_.ReadIntInRange(1, 100000));
        JOB_SIDE_STATE& side = JobSideState();
        // This version gives no corner, so the frame keeps its minimum point and only its size
        // changes.
        side.frame.maxx = side.frame.minx + width;
        side.frame.maxy = side.frame.miny + height;
        side.gridStep = {std::max(grid, 1), std::max(grid, 1)};
    } else {
        // The same three numbers are passed over here, or the y column would start too early.
        in_.ReadDouble();
        in_.ReadDouble();
        in_.ReadDouble();
    }
    for (int i = 0; i < 3; ++i) {
        in_.ReadDouble();
    }
    for (double& y : ys) {
        y = in_.ReadIntInRange(0, 9999);
    }
    for (int i = 0; i < kVersion1DCodes; ++i) {
        int kind = ReadKind();
        const std::int32_t x = EnvPlainX(kind)
                                   ? static_cast<std::int32_t>(xs[static_cast<std::size_t>(i)])
                                   : units_.FromThousandths(xs[static_cast<std::size_t>(i)]);
        std::int32_t y = EnvPlainY(kind)
                             ? static_cast<std::int32_t>(ys[static_cast<std::size_t>(i)])
                             : units_.FromThousandths(ys[static_cast<std::size_t>(i)]);
        // No thermal parameters exist in this layout, so a round of the x size stands in.
        if (kind == kShapeThermal) {
            kind = kShapeRound;
            y = 0;
        }
        Store(kVersion1FirstDCode + i, MakeShape(kind, x, y));
    }
    // Nothing is read after the colours, so leaving them unread disturbs no later step.
    if (options_.loadLayers && !apertureList_) {
        for (int layer = 1; layer <= 8; ++layer) {
            SetLayerColor(WritableLayerDesc(layer), in_.ReadIntInRange(1, 15));
        }
        for (int i = 0; i < 7; ++i) {
            in_.ReadDouble();
        }
    }
}

void ENV_READER::Read() {
    ReadHeader();
    if (version_ == 1) {
        ReadVersion1();
        return;
    }
    if (version_ == 2) {
        ReadVersion2DCodes();
        // D-codes come before the layers, so a read without layers can stop here.
        if (!options_.loadLayers) {
            return;
        }
        ReadVersion2Layers();
    } else {
        ReadRangedDCodes();
        if (!options_.loadLayers) {
            return;
        }
        ReadLayerLines();
    }
    if (!apertureList_) {
        ReadTrailer();
    }
}

} // namespace

// Returning the old loader lets a caller put it back later; installing an empty one makes reads
// that need it fail with a message.
CustomShapeLoader SetCustomShapeLoader(CustomShapeLoader loader) {
    return std::exchange(InstalledCustomShapeLoader(), std::move(loader));
}

bool ReadEnvironmentStream(ENV_STREAM& stream, const ENV_READ_OPTIONS& options,
                           const std::string& folder) {
    const bool apertureList = !HasExtension(options.displayName, "env");
    // Only QXT_EXCEPTION becomes a reported error; other exceptions pass to the caller.
    try {
        ENV_READER(stream, options, folder).Read();
    } catch (const QXT_EXCEPTION& error) {
        if (apertureList) {
            // The text read is the converter's, not the list's own.
            ReportError(kErrShapeInfoImport, options.displayName);
            return false;
        }
        const std::string detail = error.Text().empty() ? std::string() : ":\n" + error.Text();
        ReportError(kEnvSyntaxError, options.displayName, detail);
        return false;
    }
    StatusMessage(apertureList ? "Apertures imported from '%s'"
                               : "Brisvel environment loaded from '%s'",
                  options.displayName);
    DocumentService().NotifyJobChanged(true, true);
    return true;
}

// The path only finds the file. Whether it counts as an aperture list depends on displayName, so
// adding ".env" here does not change that.
bool ReadEnvironmentFile(const std::string& path, const ENV_READ_OPTIONS& options) {
    std::string fullPath = path;
    if (FindExtension(fullPath).empty()) {
        fullPath += ".env";
    }
    // Cleared so that an older error is not reported as this one's; if the read leaves it 0, the
    // text for ENOENT is shown.
    errno = 0;
    std::optional<FILE_BYTES> bytes = ReadRegularFileBytes(fullPath);
    if (!bytes) {
        ErrorBox("Can't %s file \"%s\".\n%s", "read", fullPath,
                 std::strerror(errno != 0 ? errno : ENOENT));
        return false;
    }
    ENV_STREAM stream{std::string(bytes->View())};
    return ReadEnvironmentStream(stream, options, GetFolderPart(fullPath));
}

} // namespace kv
