/*
 * Carries out the statements that PercentCommentText finds in a Gerber file's comments.
 * ExamineMdaComment is a small state machine over commentMode_: "PAR." opens a parameter header,
 * an aperture units line opens an aperture list, and other text in plain mode is ignored. Header
 * parameters about the coordinate format gather in headerFormat_ and reach the reader only at
 * "EOP.", while the others act at once on D-codes, layers, the job frame or the placement. Linked
 * files are queued in nextFiles_, and StartNextFile later turns the reader to one of them.
 */
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/import_dcodes.hpp"
#include "board/dcodes/shape_builder.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/files/case_folded_names.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/keywords.hpp"
#include "io/gerber/read/gerber_codes.hpp"
#include "io/gerber/read/gerber_includes.hpp"
#include "io/gerber/read/gerber_reader.hpp"
#include "io/import/import_context.hpp"
#include "io/import/import_format.hpp"
#include "io/import/import_layers.hpp"
#include "io/import/import_request.hpp"
#include "io/import/import_sink.hpp"
#include "job/file/job_side_state.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace kv {

namespace {

// The header's format before its parameters: leading zeros omitted,
// absolute, inch, full-circle arcs, 3.3.
constexpr COORD_FORMAT kMdaHeaderFormat{0x0B, 3, 3};
constexpr int kMostFormatDigits = 6;
// Signed and 64 bits wide, so that the frame sums below can go negative or past 32 bits before
// they are clamped.
constexpr auto kFrameReach = static_cast<std::int64_t>(kCommentValueLimit);

// Each value is the keyword's position in kMdaKeywords plus one, so an entry added to one list
// must go in the same place in the other. 0 is left free for "no match".
enum MdaKeyword : int {
    kMdaMode = 1,
    kMdaUnit,
    kMdaZero,
    kMdaForm,
    kMdaExterior,
    kMdaInterior,
    kMdaImageType,
    kMdaNext,
    kMdaMerge,
    kMdaFlag,
    kMdaFrameSize,
    kMdaSubfile,
    kMdaScaleX,
    kMdaScaleY,
    kMdaAddressing,
    kMdaMirror,
};

constexpr std::array<std::string_view, 16> kMdaKeywords = {
    "MODE", "UNIT", "ZERO", "FORM", "POEX", "POIN", "IMTP", "NEXT",
    "MRGE", "NFLG", "FSZE", "SUBF", "XSCL", "YSCL", "ADRS", "MIRR"};

// The first matching entry wins. "UNIT" is at index 1 and gives 2, which is kMdaUnit.
int LookUpMdaKeyword(std::string_view name) {
    for (std::size_t i = 0; i < kMdaKeywords.size(); ++i) {
        if (IsPrefixNoCase(kMdaKeywords[i], name)) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

// An empty value gives a letter that equals none of those tested, so "UNIT=" clears the metric
// flag just as any letter but "M" does.
char FirstLetter(std::string_view value) {
    return value.empty() ? '\0' : value.front();
}

void SetFlag(COORD_FORMAT& format, std::uint8_t flag, bool on) {
    format.flags = static_cast<std::uint8_t>(on ? format.flags | flag : format.flags & ~flag);
}

// A D-code number the reader defines (4 up to the highest aperture); 0 for
// any other field.
std::int32_t ApertureNumberField(std::string_view field) {
    std::int32_t number = 0;
    // Reading stops at the first character that is no digit, so "12abc" counts as 12. Leading
    // blanks are not skipped, so " 12" gives 0.
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), number);
    (void)end;
    return error == std::errc() && number >= 4 && number <= kHighestGerberAperture ? number : 0;
}

// The text before the first comma; the rest after it.
std::string_view NextListField(std::string_view& list) {
    const std::size_t comma = list.find(',');
    const std::string_view field = list.substr(0, comma);
    // Without a comma the list becomes empty, which ends a caller's loop. "10,,12" gives "10", an
    // empty field and "12".
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    return field;
}

// "%d.%d" with each count 0 to 6.
bool ReadFormDigits(std::string_view value, COORD_FORMAT& format) {
    int integers = -1;
    int decimals = -1;
    const char* end = value.data() + value.size();
    auto [dot, e1] = std::from_chars(value.data(), end, integers);
    // The end test must come before the dot is read, since "3" alone leaves dot at the end of the
    // text.
    if (e1 != std::errc() || dot == end || *dot != '.') {
        return false;
    }
    auto [rest, e2] = std::from_chars(dot + 1, end, decimals);
    // The conversion accepts a minus sign, so negative counts have to be refused here. The format
    // is written only after both counts pass, and a refused value leaves it as it was.
    if (e2 != std::errc() || integers < 0 || integers > kMostFormatDigits || decimals < 0 ||
        decimals > kMostFormatDigits) {
        return false;
    }
    format.integers = static_cast<std::uint8_t>(integers);
    format.decimals = static_cast<std::uint8_t>(decimals);
    return true;
}

// A file name value: leading quotes and "=" skipped, then the text up to
// the first ";" or quote; empty when it begins with "-".
std::string_view CleanValueText(std::string_view value) {
    // For ="a.gbr";x the first two characters are skipped and the text is cut at the closing
    // quote, giving a.gbr. The result is a view into the caller's text.
    const std::size_t first = value.find_first_not_of("\"'=");
    value = first == std::string_view::npos ? std::string_view() : value.substr(first);
    if (value.starts_with('-')) {
        return {};
    }
    return value.substr(0, value.find_first_of(";'\""));
}

// "w,h" in whole inches: the job frame keeps its corner and takes that size.
// A size beyond the database's reach is ignored.
void SetFrameSizeInInches(std::string_view value) {
    const std::size_t comma = value.find(',');
    std::int64_t inches[2] = {0, 0};
    // Without a comma the second field is empty and fails to convert, so a lone width changes
    // nothing.
    const std::string_view fields[2] = {value.substr(0, comma), comma == std::string_view::npos
                                                                    ? std::string_view()
                                                                    : value.substr(comma + 1)};
    const std::int64_t unitsPerInch =
        std::llround(ImperialToDatabaseD(ResolutionFactor() * 10000.0));
    for (int i = 0; i < 2; ++i) {
        const auto [end, error] =
            std::from_chars(fields[i].data(), fields[i].data() + fields[i].size(), inches[i]);
        (void)end;
        // Dividing the reach, rather than multiplying the size, keeps a huge number from
        // overflowing before it is refused. Both sizes must pass before the frame is touched.
        if (error != std::errc() || inches[i] > kFrameReach / unitsPerInch ||
            inches[i] < -kFrameReach / unitsPerInch) {
            return;
        }
    }
    lRECT& frame = JobSideState().frame;
    // A size within reach can still pass it once the origin is added, so the sum is made in 64
    // bits and clamped before it is narrowed.
    const auto corner = [](std::int32_t origin, std::int64_t size) {
        return static_cast<std::int32_t>(std::clamp(origin + size, -kFrameReach, kFrameReach));
    };
    frame.maxx = corner(frame.minx, inches[0] * unitsPerInch);
    frame.maxy = corner(frame.miny, inches[1] * unitsPerInch);
}

// The plotter's addressing: eighth, half or quarter; others leave it.
void SetPlotterAddressing(char letter) {
    constexpr std::uint8_t kEighthAddressing = 4;
    constexpr std::uint8_t kHalfAddressing = 2;
    constexpr std::uint8_t kQuarterAddressing = 3;
    // The stored numbers are codes, not divisors: a quarter is 3 and an eighth is 4.
    switch (letter) {
    case 'E':
        JobSideState().plotterResolution = kEighthAddressing;
        return;
    case 'H':
        JobSideState().plotterResolution = kHalfAddressing;
        return;
    case 'Q':
        JobSideState().plotterResolution = kQuarterAddressing;
        return;
    default:
        return;
    }
}

} // namespace

// Drops the aperture list along with the mode. headerFormat_ is left alone, because the next
// "PAR." sets it afresh.
void GERBER_READER::EndCommentStatements() {
    commentMode_ = CommentMode::kPlain;
    apertureComments_.reset();
}

void GERBER_READER::ExamineMdaComment(std::string_view compact) {
    std::string text;
    if (!PercentCommentText(compact, text)) {
        return;
    }
    switch (commentMode_) {
    case CommentMode::kHeader:
        ReadMdaHeaderParameter(text);
        return;
    case CommentMode::kApertures:
        // Comes before Add, which may define an aperture; the two functions below that define
        // D-codes keep the same order.
        ResetDCodeSlotsAndFlush();
        switch (apertureComments_->Add(text)) {
        case APERTURE_COMMENT_LIST::Result::kEnd:
            // Destroys the list that has just answered, so apertureComments_ must not be used
            // after this.
            EndCommentStatements();
            return;
        case APERTURE_COMMENT_LIST::Result::kAborted:
            AbortFile();
        case APERTURE_COMMENT_LIST::Result::kMore:
            return;
        }
        return;
    case CommentMode::kPlain:
        break;
    }
    double unit = 0;
    if (text == "PAR.") {
        commentMode_ = CommentMode::kHeader;
        // Starts from the default each time, so a second header inherits nothing from an earlier
        // one.
        headerFormat_ = kMdaHeaderFormat;
    } else if (ParseApertureUnitsLine(text, unit)) {
        commentMode_ = CommentMode::kApertures;
        apertureComments_.emplace(apertures_, unit, false);
    }
}

void GERBER_READER::ReadMdaHeaderParameter(std::string_view text) {
    if (text == "EOP.") {
        EndCommentStatements();
        // A format marked as coming from a guess stays in force, and what the header gathered is
        // then not applied. Parameters that acted at once keep their effect.
        if ((format_.flags & kImportFormatFromGuess) == 0) {
            COORD_FORMAT format = headerFormat_;
            SetReaderMetric(format, (format.flags & kCoordMetric) != 0);
            SetReaderFormat(format);
        }
        return;
    }
    // A parameter without "=" is passed over and the header stays open.
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) {
        return;
    }
    const std::string_view value = text.substr(equals + 1);
    const char letter = FirstLetter(value);
    switch (LookUpMdaKeyword(text.substr(0, equals))) {
    case kMdaMode:
        SetFlag(headerFormat_, kCoordAbsolute, letter == 'A');
        return;
    case kMdaUnit:
        SetFlag(headerFormat_, kCoordMetric, letter == 'M');
        return;
    case kMdaZero:
        // Only "T" clears the flag; an empty or unknown value sets it.
        SetFlag(headerFormat_, kCoordLeadingZerosOmitted, letter != 'T');
        return;
    case kMdaForm:
        // A format the reader cannot take ends the header unapplied.
        if (!ReadFormDigits(value, headerFormat_)) {
            // Back in plain mode, the rest of the header is no longer read as parameters and its
            // "EOP." has no meaning.
            EndCommentStatements();
        }
        return;
    case kMdaExterior:
        DefineOutlineDCodes(value, 1);
        return;
    case kMdaInterior:
        DefineOutlineDCodes(value, kInteriorOutline);
        return;
    case kMdaImageType:
        SwitchImportLayerFlag(kLayerNegative, letter == 'N');
        return;
    case kMdaNext:
        QueueNextFile(value);
        return;
    case kMdaMerge:
        MergeLayerFlag(letter == 'S');
        return;
    case kMdaScaleX:
    case kMdaScaleY: {
        // The copy supplies the terminating null that strtod needs and a view lacks. Text that is
        // no number gives 0, which the range test refuses, as it does infinity and NaN.
        const double scale = std::strtod(std::string(value).c_str(), nullptr);
        if (scale > 0 && scale <= kCommentValueLimit) {
            ImportReaderPlacement().SetAxisScale(
                LookUpMdaKeyword(text.substr(0, equals)) == kMdaScaleX ? 0 : 1, scale);
        }
        return;
    }
    case kMdaFrameSize:
        SetFrameSizeInInches(value);
        return;
    case kMdaSubfile:
        DefineSubfileAperture(value);
        return;
    case kMdaAddressing:
        SetPlotterAddressing(letter);
        return;
    case kMdaMirror:
        // "B" sets both axes and "X" or "Y" sets one; any other letter clears both, so a later
        // statement can undo an earlier one.
        ImportReaderPlacement().SetMirror(letter == 'B' || letter == 'X' ? 1 : 0,
                                          letter == 'B' || letter == 'Y' ? 1 : 0);
        return;
    default:
        return;
    }
}

// Gives every usable number in the list the same outline shape. In "10,3,12" the 3 is below the
// lowest D-code allowed and is skipped, and 10 and 12 are defined.
void GERBER_READER::DefineOutlineDCodes(std::string_view list, std::int32_t kind) {
    const DC_SHAPE outline = MakeShape(kShapePolygon, 1, kind);
    while (!list.empty()) {
        const std::int32_t number = ApertureNumberField(NextListField(list));
        if (number == 0) {
            continue;
        }
        ResetDCodeSlotsAndFlush();
        // DefineCurrentAperture takes only the shape, so the number has to be set first. It stays
        // at the last one defined after the loop.
        apertures_.dcode = number;
        if (apertures_.DefineCurrentAperture(outline) == ApertureOutcome::kAborted) {
            AbortFile();
        }
        if (DIX_DESC* record = FindImportDCode(number)) {
            record->marks |= kDCodeOutlineMark;
        }
    }
}

// Takes "number,subfile,name": "20,5,logo" makes D-code 20 stand for subfile 5 with the name logo.
// The name is whatever follows the second comma, so it may itself contain commas.
void GERBER_READER::DefineSubfileAperture(std::string_view value) {
    const std::size_t first = value.find_first_not_of("\"'=");
    std::string_view fields =
        first == std::string_view::npos ? std::string_view() : value.substr(first);
    const std::int32_t number = ApertureNumberField(NextListField(fields));
    const std::string_view subfileField = NextListField(fields);
    // The 8-bit type sets the range: 256 fails to convert, and the statement is dropped before
    // anything is defined.
    std::uint8_t subfile = 0;
    const auto [end, error] =
        std::from_chars(subfileField.data(), subfileField.data() + subfileField.size(), subfile);
    (void)end;
    if (number == 0 || error != std::errc()) {
        return;
    }
    ResetDCodeSlotsAndFlush();
    apertures_.dcode = number;
    const DC_SHAPE placeholder = MakeShape(kShapeNamedCustom, ResolutionFactor() * 1000, 0);
    if (apertures_.DefineCurrentAperture(placeholder) == ApertureOutcome::kAborted) {
        AbortFile();
    }
    DIX_DESC* record = FindImportDCode(number);
    // The custom data is dereferenced next, so the record has to exist, be of the custom kind and
    // own such data.
    if (record == nullptr || record->shape.kind != kShapeCustom || !record->shape.custom) {
        return;
    }
    CUSTOM_SHAPE_DATA& data = *record->shape.custom;
    data.origin = kCustomKindSubfigure;
    data.subfile = subfile;
    const std::string_view name = CleanValueText(fields);
    // Without a name the placeholder keeps the one it was made with.
    if (!name.empty()) {
        data.name = name.substr(0, kCustomNameLimit);
    }
}

// Returns true only when the flag had to change, in which case the import has been moved off a
// used layer and the flag set there. MergeLayerFlag relies on this to know when to copy the
// layer's looks.
bool GERBER_READER::SwitchImportLayerFlag(std::uint8_t flag, bool on) {
    IMPORT_CONTEXT& context = ImportContext();
    // Steps back from a layer that is still empty, so that the flag is compared with the layer
    // painted before it. If "N" opened layer 5 after 4 and nothing was drawn, a following "P"
    // returns to 4, finds the flag already off and goes on there. The start layer itself is never
    // left this way.
    if (request_.startLayer != 0 && context.importLayer > request_.startLayer &&
        !LayerHasData(context.importLayer)) {
        SetImportLayer(context.importLayer - 1);
    }
    EndStepAndFlush();
    if (((LayerDesc(context.importLayer).cfg.state & flag) != 0) == on) {
        return false;
    }
    // Failing to advance leaves by exception before the flag is written, so layers already painted
    // keep their state.
    if (!AdvanceImportLayerIfUsed()) {
        throw QXT_EXCEPTION(std::string());
    }
    SetLayerFlagBits(context.importLayer, on, flag);
    return true;
}

// A scratch layer merged onto the paint before it shares that layer's
// colour, board layer and type.
void GERBER_READER::MergeLayerFlag(bool scratch) {
    // No change of flag means no new layer, and so nothing to copy. A change back from scratch
    // also copies from the layer before.
    if (!SwitchImportLayerFlag(kLayerScratch, scratch)) {
        return;
    }
    const int layer = ImportContext().importLayer;
    // The layer before the start layer is not part of this import, and layer 1 has none before it.
    if (layer <= 1 || layer <= request_.startLayer) {
        return;
    }
    const LYDESC& before = LayerDesc(layer - 1);
    LYDESC& desc = WritableLayerDesc(layer);
    SetLayerColor(desc, before.color);
    desc.cfg.bnum = before.cfg.bnum;
    SetLayerType(layer, before.cfg.type);
}

void GERBER_READER::QueueNextFile(std::string_view value) {
    const std::string_view name = CleanValueText(value);
    if (name.empty()) {
        return;
    }
    // Only the bare names are compared, so a file of the same name in another folder also counts
    // as a link to itself.
    if (EqualNoCase(GetFileNamePart(name), GetFileNamePart(file_.fileName))) {
        ReportError(kGerberNextLinkToItself);
        AbortFile();
    }
    const std::string given = ToNativeSeparators(name);
    std::string path = FindPathIgnoringCase(BuildPath(given, file_.fileName));
    // When the path as given is not found, its last part alone is tried against the current file's
    // path.
    if (path.empty()) {
        path = FindPathIgnoringCase(BuildPath(GetFileNamePart(given), file_.fileName));
    }
    // A file found in neither place is queued all the same, under the path as given.
    nextFiles_.push_back(path.empty() ? BuildPath(given, file_.fileName) : path);
}

bool GERBER_READER::StartNextFile() {
    if (nextFiles_.empty()) {
        return false;
    }
    // The latest entry is taken first: after links to a and then b, b is read before a, and links
    // queued while reading b also come before a.
    const std::string path = std::move(nextFiles_.back());
    nextFiles_.pop_back();
    const std::string canonical = CanonicalIncludePath(path);
    // Read before the reader's own fields change, so a failure here leaves it still describing the
    // current file.
    FILE_BYTES bytes = ReadChainedFile(path, canonical, "Linked files form a loop");
    // Must come before the assignments below, which overwrite both values. canonicalPath_ is moved
    // from here and set again two lines on.
    linkedFiles_.push_back({file_.fileName, std::move(canonicalPath_)});
    // A fresh shared buffer replaces the old one, so anything still holding the previous bytes
    // keeps them alive.
    bytes_ = std::make_shared<const FILE_BYTES>(std::move(bytes));
    canonicalPath_ = canonical;
    file_.fileName = path;
    file_.resumePosition = 0;
    if (file_.quiet == 0 && file_.parentText.empty()) {
        WorkingStatus("Reading Gerber file '%s'", path);
    }
    OpenGerberFile();
    endOfFile_ = false;
    // A header or aperture list left open by the previous file does not carry over, and a header
    // cut off this way is never applied.
    EndCommentStatements();
    ResetGerberReaderState();
    return true;
}

} // namespace kv
