#include "io/dpf/extended_gerber_records.hpp"

#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/custom_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/import_dcodes.hpp"
#include "board/dcodes/shape_builder.hpp"
#include "board/dcodes/shape_primitive_adders.hpp"
#include "board/dcodes/shape_primitives.hpp"
#include "board/dcodes/transcoding.hpp"
#include "board/edit/element_moves.hpp"
#include "board/edit/region_copies.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_storage.hpp"
#include "board/store/text_block_services.hpp"
#include "board/tables/text_font_table.hpp"
#include "board/walks/board_extents.hpp"
#include "board/walks/traversal.hpp"
#include "foundation/numbers/leading_numbers.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/abort_guard.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/text/base64.hpp"
#include "foundation/text/keywords.hpp"
#include "foundation/text/macro_args.hpp"
#include "foundation/text/strings.hpp"
#include "geometry/polygon/interacting_clusters.hpp"
#include "geometry/primitives/range_checks.hpp"
#include "io/gerber/read/comment_records.hpp"
#include "io/import/import_context.hpp"
#include "io/import/import_sink.hpp"
#include "io/import/import_text.hpp"
#include "io/placement/reader_placement.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <string>

namespace kv {

namespace {

// The DPF side writes a text's height times these; they are taken back here.
constexpr double kTextBlockSizeRatio = 0.8421;
constexpr double kTextSizeRatio = 1.02;
constexpr int kDmplFontIndex = 3;
constexpr double kDefaultTextBlockHeightMils = 100;
// The stroke width of a text is its height divided by this.
constexpr std::int32_t kTextStrokeDivisor = 11;
// The coordinate range of the element store.
constexpr double kLargestTextHeight = 1'000'000'000;

char At(std::string_view record, std::size_t position) {
    return position <= record.size() && position >= 1 ? record[position - 1] : '\0';
}

// From the position (counted from 1) on; empty past the end.
std::string_view From(std::string_view record, std::size_t position) {
    return position - 1 < record.size() ? record.substr(position - 1) : std::string_view();
}

std::string Decoded(std::string text) {
    Base64DecodeInPlace(text);
    return text;
}

std::int32_t RoundedLength(double value) {
    const double bounded = std::clamp(value, static_cast<double>(std::numeric_limits<int>::min()),
                                      static_cast<double>(std::numeric_limits<int>::max()));
    return static_cast<std::int32_t>(std::lround(bounded));
}

// Outlines paint, holes clear, each polygon as found.
void AddComplexPolygons(const lPOLYGROUP* list, CUSTOM_SHAPE_BUILDER& builder) {
    for (const lPOLYGROUP* g = list; g != nullptr; g = g->next) {
        if (g->polys != nullptr) {
            AddSinglePolygonPrimitive(builder, *g->polys, kPrimPaint);
        }
    }
    for (const lPOLYGROUP* g = list; g != nullptr; g = g->next) {
        for (const lPOLY* hole = g->polys != nullptr ? g->polys->next : nullptr; hole != nullptr;
             hole = hole->next) {
            AddSinglePolygonPrimitive(builder, *hole, kPrimScratch);
        }
    }
}

// x, y and size: the position through the import placement, the height in
// database units with the DPF side's ratio taken back. False when the text
// cannot be placed.
bool ParseTextPlacement(TEXT_BLOCK_NODE& text, MACRO_ARGS& fields, double ratio) {
    const int x = LeadingInt(fields.PopField());
    const int y = LeadingInt(fields.PopField());
    const int size = LeadingInt(fields.PopField());
    const READER_PLACEMENT& placement = ImportReaderPlacement();
    text.origin = placement.TransformPoint({x, y});
    const double height = placement.coordinateScale * size / ratio;
    text.form.height = RoundedLength(height);
    text.form.sizes = {0, 0};
    return IsValidPoint(text.origin) && height >= 0 && height <= kLargestTextHeight;
}

void ParseTextOrientation(TEXT_BLOCK_NODE& text, MACRO_ARGS& fields) {
    const double angle = LeadingDouble(fields.PopField());
    text.form.angle = std::isfinite(angle) ? std::fmod(angle, 360.0) : 0.0;
    const std::string mirror = fields.PopField();
    text.form.mirror = !mirror.empty() && mirror[0] == 'X';
}

// The reading of the file ends as a Gerber error does.
[[noreturn]] void EndReading() {
    throw ErrorGuardAbort{kErrSilent};
}

} // namespace

EXTENDED_GERBER_RECORDS::~EXTENDED_GERBER_RECORDS() {
    try {
        FinishExtendedGerberRecords();
    } catch (...) {
        // A text block whose font failed stays as it is; the blocks go.
        textBlock_ = nullptr;
        FinishExtendedGerberRecords();
    }
}

void EXTENDED_GERBER_RECORDS::RejectRecord(std::string_view text) {
    ReportError(kErrSystemError, std::string(text));
    EndReading();
}

void EXTENDED_GERBER_RECORDS::HandleExtendedGerberRecord(std::string_view comment) {
    std::string text(TrimSpace(comment));
    if (!text.empty()) {
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    }
    constexpr std::string_view kNetName = "Netname=";
    if (text.size() >= kNetName.size() && EqualNoCase(text.substr(0, kNetName.size()), kNetName)) {
        SetImportNetName(std::string_view(text).substr(kNetName.size()));
        return;
    }
    const std::optional<std::string_view> record = StripQXTMarker(text);
    if (!record || record->empty()) {
        return;
    }
    switch ((*record)[0]) {
    case 'A':
        ApertureRecord(*record);
        break;
    case 'B':
        BlockRecord(*record);
        break;
    case 'C':
        if (!ImportAborted()) {
            MergeQueuedImportRegions();
        }
        break;
    case 'T':
        TextRecord(*record);
        break;
    case 'V':
        switch (At(*record, 2)) {
        case 'S':
            OpenTextBlock(*record);
            break;
        case 'T':
            SetTextBlockText(*record);
            break;
        case 'E':
            EndTextBlockRecord();
            break;
        default:
            RejectRecord(*record);
        }
        break;
    default:
        RejectRecord(*record);
    }
}

// The region polygons read since the last elements become the aperture of
// the D-code, and never elements.
void EXTENDED_GERBER_RECORDS::ApertureRecord(std::string_view record) {
    const int number = LeadingInt(From(record, 5));
    GroupListPtr polygons;
    TakeQueuedImportRegions(polygons);
    CUSTOM_SHAPE_BUILDER builder("<COMPLEX>");
    ForEachInteractingCluster(std::move(polygons), [&builder](const lPOLYGROUP* cluster) {
        AddComplexPolygons(cluster, builder);
    });
    DC_SHAPE shape = MakeShape(kShapeUndefined, 0, 0);
    if (!FinishCustomShape(builder, shape)) {
        return;
    }
    BoardDCodes().currentNumber = static_cast<std::uint32_t>(number);
    if (!TranscodeImportedShape(ImportTranscoding(), shape, true, 0.0)) {
        EndReading();
    }
}

void EXTENDED_GERBER_RECORDS::UpdateBlockTarget() {
    SetImportBlockTarget(blocks_.empty() ? nullptr : blocks_.back().get());
}

void EXTENDED_GERBER_RECORDS::BlockRecord(std::string_view record) {
    FlushPendingImportElement();
    switch (At(record, 4)) {
    case 'S': {
        auto entry = std::make_unique<LAYER_ENTRY>();
        entry->layer = static_cast<std::uint32_t>(ImportContext().importLayer);
        entry->bank = &Board().banks[Board().insertBank];
        blocks_.push_back(std::move(entry));
        UpdateBlockTarget();
        break;
    }
    case 'F':
        PlaceBlockCopy(record);
        break;
    case 'E':
        EndBlock(record);
        break;
    default:
        RejectRecord(record);
    }
}

// A copy of the innermost block at the offset, in the block around it or
// in the layer. The offset is placed as the block's elements were (scale,
// mirror, rotation), without the placement's own offset.
void EXTENDED_GERBER_RECORDS::PlaceBlockCopy(std::string_view record) {
    SetImportBlockTarget(nullptr);
    const std::string_view numbers = From(record, 6);
    if (blocks_.empty() || numbers.empty() || numbers[0] != 'X') {
        RejectRecord(record);
    }
    const LeadingNumber x = ReadLeadingDouble(numbers.substr(1));
    const std::string_view afterX = numbers.substr(1 + x.length);
    if (x.length == 0 || afterX.empty() || afterX[0] != 'Y') {
        RejectRecord(record);
    }
    const LeadingNumber y = ReadLeadingDouble(afterX.substr(1));
    if (y.length == 0 || x.outOfRange || y.outOfRange ||
        std::abs(x.value) > std::numeric_limits<int>::max() ||
        std::abs(y.value) > std::numeric_limits<int>::max()) {
        RejectRecord(record);
    }
    const lPOINT offset = ImportReaderPlacement().TransformVector(
        {static_cast<std::int32_t>(x.value), static_cast<std::int32_t>(y.value)});
    LAYER_ENTRY& block = *blocks_.back();
    LAYER_ENTRY& destination =
        blocks_.size() >= 2 ? *blocks_[blocks_.size() - 2]
                            : BankLayerEntry(Board().insertBank, ImportContext().importLayer);
    const MoveOffsetScope keep;
    Board().moveOffset = offset;
    MoveLayerEntryElements(block);
    for (const SUBLAYER* s = block.first; s != nullptr; s = s->next) {
        SUBLAYER* into = FindOrAddSublayer(destination, (s->number & 1) == 0 ? -2 : -1);
        CountNode(*into, true);
        CopyRegionChain(*into, s->chain);
        CountNode(*into, false);
    }
    RecountBankTopLayer(*destination.bank);
    Board().moveOffset = lPOINT{-offset.x, -offset.y};
    MoveLayerEntryElements(block);
}

// A text block still open may lie in the block, which goes with its end.
void EXTENDED_GERBER_RECORDS::EndBlock(std::string_view record) {
    if (blocks_.empty() || textBlock_ != nullptr) {
        RejectRecord(record);
    }
    const std::unique_ptr<LAYER_ENTRY> block = std::move(blocks_.back());
    blocks_.pop_back();
    SetImportBlockTarget(nullptr);
    SetTallyTarget(nullptr);
    CountLayerEntryElements(*block, true);
    ClearLayerEntry(*block);
    UpdateBlockTarget();
}

// A text of the program's label font at the record's place.
void EXTENDED_GERBER_RECORDS::TextRecord(std::string_view record) {
    MACRO_ARGS fields(",");
    fields.text = std::string(TrimSpace(From(record, 6)));
    TEXT_BLOCK_NODE text;
    text.fontName = "<Unknown>";
    text.text = Decoded(fields.PopField());
    if (!ParseTextPlacement(text, fields, kTextSizeRatio)) {
        RejectRecord(record);
    }
    text.fontName = TextFontTable()[kDmplFontIndex].name;
    ParseTextOrientation(text, fields);
    const double mil = UnitsToDatabaseFactor(kUnitsMil);
    const double mils =
        std::round(static_cast<double>(text.form.height / kTextStrokeDivisor) / mil);
    const std::int32_t width = RoundedLength(mils * mil);
    if (!AddImportedText(text, width)) {
        EndReading();
    }
}

void EXTENDED_GERBER_RECORDS::OpenTextBlock(std::string_view record) {
    FlushPendingImportElement();
    if (At(record, 3) != ':') {
        return;
    }
    if (textBlock_ != nullptr) {
        RejectRecord(record);
    }
    MACRO_ARGS fields(",");
    fields.text = std::string(From(record, 4));
    SetImportDCodeIndexOrAbort(static_cast<std::int32_t>(CurrentImportDCode()));
    REGION* block = NewImportTextBlock();
    auto& text = static_cast<TEXT_BLOCK_NODE&>(*block->contents);
    if (!ParseTextPlacement(text, fields, kTextBlockSizeRatio)) {
        DeleteRegion(block);
        RejectRecord(record);
    }
    fields.PopField();
    text.fontName = Decoded(fields.PopField());
    ParseTextOrientation(text, fields);
    textBlock_ = block;
    SetImportContentTarget(block->contents.get());
}

void EXTENDED_GERBER_RECORDS::SetTextBlockText(std::string_view record) {
    if (At(record, 3) != ':') {
        return;
    }
    if (textBlock_ == nullptr) {
        RejectRecord(record);
    }
    static_cast<TEXT_BLOCK_NODE&>(*textBlock_->contents).text =
        Decoded(std::string(From(record, 4)));
}

void EXTENDED_GERBER_RECORDS::EndTextBlockRecord() {
    if (textBlock_ != nullptr) {
        SetImportContentTarget(nullptr);
        CloseTextBlock();
    }
}

// A block without elements is built from its font (100 mils high when no
// height was given); one with elements keeps them, and without a height
// takes the smaller side of their extent.
void EXTENDED_GERBER_RECORDS::CloseTextBlock() {
    REGION* block = std::exchange(textBlock_, nullptr);
    auto& text = static_cast<TEXT_BLOCK_NODE&>(*block->contents);
    if (CountElementsInChainUpTo(text, 1) == 0) {
        if (text.form.height == 0) {
            text.form.height =
                RoundedLength(kDefaultTextBlockHeightMils * UnitsToDatabaseFactor(kUnitsMil));
        }
        TextBlockService().BuildTextBlockGeometry(*block);
    } else if (text.form.height == 0) {
        const lRECT box = GetRegionChainExtent(text, true, false);
        text.form.height = std::min(box.maxx - box.minx, box.maxy - box.miny);
    }
    // Later elements open their own REGION rather than land in the block.
    Board().currentDbp.region = nullptr;
    SetTallyTarget(nullptr);
}

// Nothing is flushed: the reading has ended, and after a failure the sink
// holds only what the failed file left.
void EXTENDED_GERBER_RECORDS::FinishExtendedGerberRecords() {
    Board().overrideSublayer = nullptr;
    Board().overrideLayerEntry = nullptr;
    Board().currentDbp = {nullptr, nullptr};
    if (textBlock_ != nullptr) {
        CloseTextBlock();
    }
    while (!blocks_.empty()) {
        const std::unique_ptr<LAYER_ENTRY> block = std::move(blocks_.back());
        blocks_.pop_back();
        SetTallyTarget(nullptr);
        CountLayerEntryElements(*block, true);
        ClearLayerEntry(*block);
    }
}

} // namespace kv
