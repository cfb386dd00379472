/*
 * Reads the elements of a job file as a run of groups and adds them to the board. ReadJobElements
 * resets the shared state and calls ReadGroup until it reports the end; a plain group opens a
 * region and adds its elements to it, while step-and-repeat and text blocks call ReadGroup again
 * for their contents. Coordinates are scaled first and, on import, moved afterwards. An element's
 * fields are read in full before it is judged, so a dropped one leaves the stream at its property
 * records, which Finish then takes. Groups go into the board's current region, so the order of the
 * calls matters.
 */
#include "board/dcodes/import_dcodes.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/stroke_text.hpp"
#include "board/routing/routing_leads.hpp"
#include "board/routing/routing_path.hpp"
#include "board/store/board_database.hpp"
#include "board/store/net_names.hpp"
#include "board/store/text_block_services.hpp"
#include "board/tables/text_font_table.hpp"
#include "foundation/reporting/abort_guard.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "geometry/arcs/arc_fit.hpp"
#include "geometry/primitives/exact.hpp"
#include "geometry/primitives/range_checks.hpp"
#include "job/file/job_dcode_records.hpp"
#include "job/file/job_element_records.hpp"
#include "job/file/job_element_walk.hpp"
#include "job/file/job_file.hpp"
#include "job/file/job_property_records.hpp"
#include "job/file/job_records.hpp"
#include "job/file/job_table_state.hpp"
#include "job/file/job_tool_records.hpp"
#include "job/settings/job_scale.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

namespace kv {
namespace {

// ReadGroup refuses higher codes, which also keeps the lookup in StoreKind within its table.
constexpr std::uint32_t kLastKindCode = 7;
constexpr std::uint32_t kStepRepeatCode = 3;
constexpr std::uint32_t kTextBlockCode = 5;
constexpr std::uint32_t kRoutingPathCode = 6;
constexpr std::int32_t kReplacementDCode = 9999;
constexpr std::uint32_t kReplacementTool = 255;
// Cleared on the whole D-code table before the read, then set on each D-code that a flash,
// straight or arc group names.
constexpr std::uint32_t kUsedDCodeMark = 32;
constexpr std::int32_t kMaxTextHeight = 1000000000;

// The store's kind of a file kind code (0 to 7).
std::uint8_t StoreKind(std::uint32_t code) {
    // The position in this table is the code in the file, so reordering it would change how files
    // are read.
    constexpr std::uint8_t kinds[] = {kFlash,      kStraight,  kArc,         kStepRepeat,
                                      kRegionKind, kTextBlock, kRoutingPath, kComponent};
    return kinds[code];
}

// Pops the block level pushed for a step-and-repeat block, however the read
// of its contents ends.
class BLOCK_LEVEL_SCOPE {
public:
    // The destructor pops the level even when an exception leaves the block. Copying is deleted
    // because a second object would pop a second level.
    BLOCK_LEVEL_SCOPE(const SR_PTR& level, std::int32_t id) { PushBlockLevel(level, id); }
    ~BLOCK_LEVEL_SCOPE() { PopBlockLevel(); }
    BLOCK_LEVEL_SCOPE(const BLOCK_LEVEL_SCOPE&) = delete;
    BLOCK_LEVEL_SCOPE& operator=(const BLOCK_LEVEL_SCOPE&) = delete;
};

// Files new groups into a text block's children while it lives.
class TEXT_BLOCK_SCOPE {
public:
    // The earlier target is kept and put back, so a scope inside another returns to the outer
    // one's children.
    explicit TEXT_BLOCK_SCOPE(NODE* children) : saved_(Board().overrideSublayer) {
        Board().overrideSublayer = children;
    }
    ~TEXT_BLOCK_SCOPE() { Board().overrideSublayer = saved_; }
    TEXT_BLOCK_SCOPE(const TEXT_BLOCK_SCOPE&) = delete;
    TEXT_BLOCK_SCOPE& operator=(const TEXT_BLOCK_SCOPE&) = delete;

private:
    NODE* saved_;
};

// Goes down into step-and-repeat and text blocks, so nested ids count too. A chain without blocks
// gives 0.
std::int32_t HighestBlockId(const REGION* chain) {
    std::int32_t highest = 0;
    for (const REGION* region = chain; region != nullptr; region = region->next) {
        if (region->kind == kStepRepeat) {
            const auto& grid = static_cast<const SR_NODE&>(*region->contents);
            highest = std::max({highest, grid.blockId, HighestBlockId(grid.chain)});
        } else if (region->kind == kTextBlock) {
            highest = std::max(highest, HighestBlockId(region->contents->chain));
        }
    }
    return highest;
}

// A block id no block of the job holds yet.
std::int32_t NextGroupId() {
    std::int32_t highest = 0;
    for (const ELEMENT_BANK& bank : Board().banks) {
        for (const LAYER_ENTRY& entry : bank.entries) {
            for (const SUBLAYER* sublayer = entry.first; sublayer != nullptr;
                 sublayer = sublayer->next) {
                highest = std::max(highest, HighestBlockId(sublayer->chain));
            }
        }
    }
    return highest + 1;
}

class ELEMENT_READER {
public:
    explicit ELEMENT_READER(JOB_FILE& job)
        : job_(job), import_(job.Has(kJobImport)), netIds_(job.Has(kJobElementsCarryNetIds)) {}

    // False at the end of the file or at a step-and-repeat end header.
    bool ReadGroup() {
        // Tested before the header is read, since a file may end cleanly after any group.
        if (job_.stream.Remaining() == 0) {
            return false;
        }
        const JOB_GROUP_HEADER header = ReadHeader();
        if (header.kind > kLastKindCode) {
            JobFatalError(job_, kErrJobCorrupt);
        }
        switch (header.kind) {
        case kStepRepeatCode:
            // For this kind a count of 0 marks the end of a block. It ends the loop in StepRepeat;
            // outside a block it ends the whole read.
            if (header.count == 0) {
                return false;
            }
            StepRepeat();
            return true;
        case kTextBlockCode:
            TextBlock(header);
            return true;
        case kRoutingPathCode:
            // Routing paths are not accepted in a low-resolution job, which counts as corrupt with
            // one.
            if (job_.LowRes()) {
                JobFatalError(job_, kErrJobCorrupt);
            }
            break;
        default: // the plain groups, polygons (4) among them
            break;
        }
        // An empty group opens no region and its code is not checked.
        if (header.count != 0) {
            OpenGroupRegion(header);
            for (std::uint32_t i = 0; i < header.count; ++i) {
                Element(StoreKind(header.kind));
            }
        }
        return true;
    }

private:
    // Since levels came in, a header is six u32, 24 bytes; before that it is 12 bytes with 3 of
    // them skipped. The older form has the layer before the bank, the newer one the bank before
    // the layer, and the older one leaves the level at its default.
    JOB_GROUP_HEADER ReadHeader() {
        JOB_STREAM& in = job_.stream;
        JOB_GROUP_HEADER header;
        header.count = in.ReadU32();
        if (job_.version >= kFirstJobVersionWithLevels) {
            header.code = in.ReadU32();
            header.kind = in.ReadU32();
            header.bank = in.ReadU32();
            header.layer = in.ReadU32();
            header.level = in.ReadU32();
            return header;
        }
        header.code = in.ReadU16();
        header.kind = in.ReadU8();
        header.layer = in.ReadU8();
        header.bank = in.ReadU8();
        in.Skip(3);
        return header;
    }

    void StepRepeat() {
        JOB_STREAM& in = job_.stream;
        SR_PTR level{};
        level.xCount = in.ReadI32();
        level.yCount = in.ReadI32();
        // The step is a distance, so it is scaled but not moved by the import offset. Braces
        // guarantee that x is read before y.
        const lPOINT step = Scaled({in.ReadI32(), in.ReadI32()});
        level.xStep = step.x;
        level.yStep = step.y;
        const std::int32_t fileId = in.ReadI32();
        // Blocks with the same id in the file share one id in the job. Only the first of them asks
        // for a new one.
        auto [it, added] = JobTableState(job_).groupIds.try_emplace(fileId, 0);
        if (added) {
            // NextGroupId sees only blocks already in the store, so ids given out earlier in this
            // read are added on top. With 4 as the highest stored id the first new one is 5; if
            // that block is not stored yet, the next is 5 + 1 = 6.
            it->second = NextGroupId() + static_cast<std::int32_t>(freshIds_++);
        }
        level.ownerWords = {it->second, 0};
        const JOB_NESTING_LEVEL nesting(job_);
        const BLOCK_LEVEL_SCOPE block(level, it->second);
        // Ends at the block's end header or at the end of the file.
        while (ReadGroup()) {
        }
    }

    // Reads the block's own fields, links its region, then takes its strokes from the child groups
    // or, if none are stored, has them built. Bad fields are collected into one question instead
    // of a message each.
    void TextBlock(const JOB_GROUP_HEADER& header) {
        ++job_.elementCount;
        JOB_STREAM& in = job_.stream;
        auto text = std::make_unique<TEXT_BLOCK_NODE>();
        text->form.height = ScaledLength(in.ReadI32());
        text->form.width = ScaledLength(in.ReadI32());
        text->form.angle = in.ReadF64();
        text->form.mirror = (in.ReadU32() & 1U) != 0;
        // Unlike the height and the width, these two are taken unscaled.
        const lPOINT sizes{in.ReadI32(), in.ReadI32()};
        text->origin = Moved(Scaled(in.ReadPoint()));
        in.ReadU32();
        text->fontName = in.ReadCountedString();
        text->text = in.ReadCountedString();
        bool valid = !text->fontName.empty();
        // A height or aspect of 0 would scale a font's glyphs by 0.
        const FONT_SPEC font = ParseFontSpec(text->fontName);
        // A width of 0 passes if the font name itself gives an aspect above 0.
        if (IsTextFontName(font.name) &&
            (text->form.height == 0 || (text->form.width == 0 && !(font.aspect > 0)))) {
            valid = false;
        }
        // Tested after scaling, so a height that only the job's factor takes over the limit is
        // caught as well.
        if (text->form.height < 0 || text->form.height > kMaxTextHeight) {
            text->form.height = 0;
            valid = false;
        }
        if (text->form.width < 0 || text->form.width > kMaxTextHeight) {
            text->form.width = 0;
            valid = false;
        }
        if (!IsValidPoint(sizes)) {
            valid = false;
        } else {
            text->form.sizes = {sizes.x, sizes.y};
        }
        if (!IsValidPoint(text->origin)) {
            text->origin = {0, 0};
            valid = false;
        }
        // On yes the block is loaded with the out-of-range values set to 0; on no the read ends.
        if (!valid && !AskWarning(kWarnInvalidTextParameters, kAskYesDefault, job_.stream.Name())) {
            throw ErrorGuardAbort{kErrSilent};
        }
        const POSITION position = Position(header);
        REGION* block = InitRegion(kTextBlock, kNoDCode);
        text->type = kTextBlockNode;
        text->ownerRegion = block;
        // The node's ownership passes to the region in the next step; this pointer stays usable
        // for the children and the properties.
        NODE* children = text.get();
        block->contents = std::move(text);
        LinkRegionAtHead(*GetTargetSublayer(position.bank, position.layer, position.sublayer),
                         block);
        // The properties stand right after the block's own fields, before its child groups, and
        // must be read there.
        ReadJobElementProperties(job_, &static_cast<TEXT_BLOCK_NODE&>(*children).props);
        if (header.count != 0) {
            const JOB_NESTING_LEVEL nesting(job_);
            const TEXT_BLOCK_SCOPE scope(children);
            // The count is one of child groups here, not of elements.
            for (std::uint32_t i = 0; i < header.count && ReadGroup(); ++i) {
            }
            block->dcode = StrokeDCode(*children);
            return;
        }
        BuildStrokes(*block);
    }

    // The file keeps no D-code for a text block; its strokes have it, and a
    // later rebuild draws with it.
    static std::uint32_t StrokeDCode(const NODE& children) {
        // Takes the D-code of the first flash, straight or arc child; other kinds carry none that
        // could serve.
        for (const REGION* child = children.chain; child != nullptr; child = child->next) {
            if (child->kind == kFlash || child->kind == kStraight || child->kind == kArc) {
                return child->dcode;
            }
        }
        return kNoDCode;
    }

    // A text block stored without its strokes gets them from its text; one
    // whose font cannot draw it is left out, so that the rest of the job
    // still loads.
    void BuildStrokes(REGION& block) {
        // An empty text has nothing to draw, so its block is removed without a message.
        if (static_cast<const TEXT_BLOCK_NODE&>(*block.contents).text.empty()) {
            DeleteRegion(&block);
            return;
        }
        if (TextBlockService().BuildTextBlockGeometry(block)) {
            return;
        }
        DeleteRegion(&block);
        // One message for the whole read, however many blocks are left out.
        if (!warnedStrokes_) {
            warnedStrokes_ = true;
            MessageOfKindText(2,
                              FormatString("\"%s\" holds text blocks without their strokes.\n"
                                           "Their fonts cannot draw them: they are left out",
                                           job_.stream.Name()),
                              platform::BoxIcon::Exclamation);
        }
    }

    // Turns the header's bank, layer and level into a place on the board. The file's own values
    // are checked first, then the layer again after the import offset: layer 250 with an offset of
    // 10 gives 260 and ends the read.
    POSITION Position(const JOB_GROUP_HEADER& header) {
        if (header.bank > kSelectedBank) {
            JobFatalError(job_, kErrJobCorrupt);
        }
        // Elements live on layers 1 to 255; layer 0 has no banks.
        if (header.layer < 1 || header.layer > 255) {
            JobFatalError(job_, import_ ? kErrLayerAbove255 : kErrJobCorrupt);
        }
        std::int32_t layer = static_cast<std::int32_t>(header.layer);
        if (import_) {
            layer += JobImportParameters().layerOffset;
            if (layer < 1 || layer > 255) {
                JobFatalError(job_, kErrLayerAbove255);
            }
        }
        std::uint32_t bank = header.bank;
        // The bank was checked above, so WorkBankOf gets only valid ones.
        if (job_.Has(kJobIntoWorkBanks)) {
            bank = WorkBankOf(bank);
        }
        return {bank, layer, static_cast<std::int32_t>(header.level)};
    }

    // A code too large for a signed number turns negative and fails the lower limit. D3 is below
    // the limit of 4, so after a yes the group is drawn with D9999.
    std::int32_t ClampDCode(std::uint32_t code) {
        const auto number = static_cast<std::int32_t>(code);
        if (number >= kLowestJobDCode && number <= kHighestJobDCode) {
            return number;
        }
        if (!ContinueAfterError("It will be replaced with D9999", kErrInvalidDCodeNumber, number)) {
            throw ErrorGuardAbort{kErrSilent};
        }
        return kReplacementDCode;
    }

    // Accepts 1 to 255; 0 or 256 becomes 255 if the user agrees, otherwise the read ends.
    std::uint32_t ClampTool(std::uint32_t tool) {
        if (tool >= 1 && tool <= kReplacementTool) {
            return tool;
        }
        if (!ContinueAfterError("It will be replaced with T255", kErrInvalidToolNumber,
                                static_cast<std::int32_t>(tool))) {
            throw ErrorGuardAbort{kErrSilent};
        }
        return kReplacementTool;
    }

    // Settles what the group draws with, then opens its region. Region kinds without a D-code or a
    // tool keep kNoDCode.
    void OpenGroupRegion(const JOB_GROUP_HEADER& header) {
        const POSITION position = Position(header);
        const std::uint8_t kind = StoreKind(header.kind);
        std::uint32_t dcode = kNoDCode;
        if (kind <= kArc) {
            const std::int32_t number = ClampDCode(header.code);
            DCODE_TABLE& table = BoardDCodes();
            if (import_) {
                // The import call leaves its result in the table's current index, which is read
                // back below. On load a D-code missing from the table is added instead.
                if (!SetImportDCodeIndex(number)) {
                    throw ErrorGuardAbort{kErrSilent};
                }
                dcode = table.currentIndex;
            } else if (!table.FindOrAddDCode(dcode, number)) {
                throw ErrorGuardAbort{kErrSilent};
            }
            table.Record(dcode).marks |= kUsedDCodeMark;
        } else if (kind == kRoutingPath) {
            dcode = ClampTool(header.code);
            // The tool is brought into range before it is mapped, so the mapping sees only 1 to
            // 255.
            dcode = import_ ? MapImportedTool(job_, dcode) : dcode;
        }
        // The group before may have lost all its elements; its empty region goes before a new one
        // is opened.
        DiscardCurrentRegionIfEmpty();
        OpenRegion(position, kind, dcode);
    }

    // A factor of exactly 1.0 returns the point untouched.
    lPOINT Scaled(lPOINT point) const {
        return job_.scale == 1.0 ? point : ScalePointByJobFactor(job_.scale, point);
    }
    std::int32_t ScaledLength(std::int32_t length) const {
        return job_.scale == 1.0 ? length : ScaleIntByJobFactor(job_.scale, length);
    }
    // Only an import has an offset. Points stored relative to a centre must not pass through here,
    // or they would be shifted twice.
    lPOINT Moved(lPOINT point) const {
        if (!import_) {
            return point;
        }
        const lPOINT offset = JobImportParameters().offset;
        return {point.x + offset.x, point.y + offset.y};
    }
    // The offset itself is not scaled: with a factor that doubles and an offset of 50, a stored
    // 100 becomes 250, not 300.
    lPOINT ReadPoint() { return Moved(Scaled(job_.stream.ReadPoint())); }

    // Without net ids in the file nothing is read, as there is no word to take. Otherwise the
    // number in the word is looked up and replaced; a net not in the map keeps its word.
    std::int32_t ReadNet() {
        if (!netIds_) {
            return kNoNet;
        }
        const std::int32_t net = job_.stream.ReadI32();
        const auto it = job_.importedNetIds.find(NetNumberOfWord(net));
        return it != job_.importedNetIds.end() ? WithNetNumber(net, it->second) : net;
    }

    // Hands the result of the test back unchanged, so callers can chain it with the adding call.
    // The warning appears once, however many elements fail.
    bool CoordinatesValid(bool valid) {
        if (!valid && !JobTableState(job_).warnedCoordinates) {
            JobTableState(job_).warnedCoordinates = true;
            AskWarning(kWarnCoordinatesExceed, kInformOnly, job_.stream.Name());
        }
        return valid;
    }

    void Element(std::uint8_t kind) {
        ++job_.elementCount;
        bool added = false;
        switch (kind) {
        case kFlash: {
            const lPOINT point = ReadPoint();
            const std::int32_t net = ReadNet();
            // An invalid point stops the chain before the adding call; the net has already been
            // read by then.
            added = CoordinatesValid(IsValidPoint(point)) && AddFlashElement(point);
            Finish(added, kind, net);
            return;
        }
        case kStraight: {
            END_PTS segment{};
            segment.start = ReadPoint();
            segment.end = ReadPoint();
            const std::int32_t net = ReadNet();
            added = CoordinatesValid(IsValidPoint(segment.start) && IsValidPoint(segment.end)) &&
                    AddStraightElement(segment);
            Finish(added, kind, net);
            return;
        }
        case kArc:
            ArcElement();
            return;
        case kRegionKind:
            PolygonElement();
            return;
        case kRoutingPath:
            RoutingPathElement();
            return;
        default:
            // Code 7 gets this far, since the header check and StoreKind let it through, but its
            // elements cannot be read.
            JobFatalError(job_, kErrJobCorrupt);
        }
    }

    // Sets the net word and the properties of the element just added; a
    // dropped one has its property records passed over.
    void Finish(bool added, std::uint8_t kind, std::int32_t net) {
        if (!added) {
            // The records are in the file whether or not the element was kept, so they have to be
            // read either way.
            ReadJobElementProperties(job_, nullptr);
            return;
        }
        // The adding calls leave the new element as the current one, so this must run before
        // anything else is added.
        ELEMENT_RECORD* record = Board().currentDbp.element;
        // Kinds without a net word give null and drop the value.
        if (std::int32_t* word = GetRecordNetWord(kind, record)) {
            *word = net;
        }
        ReadJobElementProperties(job_, GetRecordPropertyList(kind, record));
    }

    void ArcElement() {
        // The two ends are stored relative to the centre, as the radius in SettleArc shows, so
        // they are only scaled and the centre alone takes the offset.
        lARC arc{};
        arc.start = Scaled(job_.stream.ReadPoint());
        arc.end = Scaled(job_.stream.ReadPoint());
        arc.centre = ReadPoint();
        const std::int32_t net = ReadNet();
        bool added = false;
        try {
            SettleArc(arc);
            added = CoordinatesValid(IsValidRect(arc.BBox())) && AddArcElement(arc);
        } catch (const BadArcError&) {
            added = false;
        }
        Finish(added, kArc, net);
    }

    // An arc whose ends one radius holds keeps the centre it was saved
    // with: fitting it again could move a large one's centre on every load,
    // the fit improving on its own result. Its radius is then the one that
    // fit gave it, the rounded mean of the ends' exact distances.
    static void SettleArc(lARC& arc) {
        // The fit runs on a copy, so the saved centre is still there when the ends turn out to
        // agree. If the fit fails or they do not agree, the fitted arc is taken instead.
        lARC fitted = arc;
        if (!fitted.InitArc(false) || !arc.EndsConsistent()) {
            arc = fitted;
            return;
        }
        // Lengths of 500 and 501 have the mean 500.5, which lround takes to 501.
        arc.radius = static_cast<std::int32_t>(
            std::lround((LengthL(arc.start.x, arc.start.y) + LengthL(arc.end.x, arc.end.y)) / 2));
        // The early return takes the fitted arc whole; here the saved one needs its mask worked
        // out.
        arc.ComputeQuadrantMask();
    }

    // Reads a word count, an unused word, flags and the vertex words. Null means a polygon without
    // words or with a bad vertex; all its words are taken first, so the stream stands at what
    // follows.
    std::unique_ptr<lPOLY> ReadPolygon() {
        JOB_STREAM& in = job_.stream;
        const std::uint32_t used = in.ReadU32();
        in.ReadU32();
        const std::uint32_t flags = in.ReadU32();
        // Checked before the vector is made, so a false count cannot ask for a huge allocation.
        // The 64-bit product keeps a count near the 32-bit limit from wrapping.
        in.CheckLength(static_cast<std::uint64_t>(used) * 4);
        std::vector<std::int32_t> words(used);
        for (std::int32_t& word : words) {
            word = in.ReadI32();
        }
        if (used == 0) {
            return nullptr;
        }
        for (std::size_t i = 0; i < words.size();) {
            std::int32_t* at = words.data() + i;
            // An arc entry has its mark in word 0, the centre in 1 and 2, the radius in 3 and its
            // point from 5. A mark with too few words left is taken as a plain point, which the
            // check below refuses.
            const bool arc = at[0] == ARC_MARK && i + kJobArcEntryWords <= words.size();
            std::int32_t* point = arc ? at + 5 : at;
            if (arc) {
                const lPOINT centre = Moved(Scaled({at[1], at[2]}));
                at[1] = centre.x;
                at[2] = centre.y;
                // The radius is a length, so it gets no offset.
                at[3] = ScaledLength(at[3]);
            } else if (i + 2 > words.size()) {
                // A single word is left where a point needs two.
                return nullptr;
            }
            const lPOINT moved = Moved(Scaled({point[0], point[1]}));
            // The polygon would take a point on the arc mark (as read, or
            // scaled up to it) for the start of an arc entry.
            if (!CoordinatesValid(IsValidPoint(moved))) {
                return nullptr;
            }
            point[0] = moved.x;
            point[1] = moved.y;
            i += arc ? kJobArcEntryWords : 2;
        }
        auto poly = std::make_unique<lPOLY>();
        poly->SetVertexWords(words, 0);
        // Of the stored flags only the open one is kept; arcs and box are worked out again from
        // the changed words.
        poly->flags = flags & PF_OPEN;
        poly->RecomputeHasArcs();
        poly->RecomputeBBox();
        return poly;
    }

    void PolygonElement() {
        const std::uint32_t count = job_.stream.ReadU32();
        // Each polygon takes at least 12 bytes.
        job_.stream.CheckLength(static_cast<std::uint64_t>(count) * 12);
        auto group = std::make_unique<lPOLYGROUP>();
        for (std::uint32_t i = 0; i < count; ++i) {
            std::unique_ptr<lPOLY> poly = ReadPolygon();
            // Later degenerate polygons are left out as holes. The first goes in unchecked, and
            // the test of the whole group below decides on it.
            if (poly == nullptr || (group->polys != nullptr && lPOLY::IsDegenerate(poly.get()))) {
                continue;
            }
            group->AddHole(poly.release());
        }
        const std::int32_t net = ReadNet();
        bool added = false;
        // Degeneracy is tested first, because the box is reached through the group's first
        // polygon.
        if (!lPOLYGROUP::IsDegenerate(group.get()) &&
            CoordinatesValid(IsValidRect(group->polys->box))) {
            group->tag = net;
            added = AddRegionElement(group.release());
        }
        Finish(added, kRegionKind, net);
    }

    // A stored lead edge, scaled and moved as the path is.
    lPOLY_EDGE ReadLeadEdge() {
        JOB_STREAM& in = job_.stream;
        lPOLY_EDGE edge{};
        edge.start = in.ReadPoint();
        edge.end = in.ReadPoint();
        edge.centre = in.ReadPoint();
        edge.radius = ScaledLength(in.ReadI32());
        edge.mask = static_cast<std::uint8_t>(in.ReadU32());
        edge.flags = in.ReadU32();
        // An arc edge has its ends relative to the centre, so only the centre is moved; a straight
        // edge has absolute ends and its centre stays as read. The question can be asked only once
        // the mask and flags are in.
        if (edge.IsArc()) {
            edge.start = Scaled(edge.start);
            edge.end = Scaled(edge.end);
            edge.centre = Moved(Scaled(edge.centre));
        } else {
            edge.start = Moved(Scaled(edge.start));
            edge.end = Moved(Scaled(edge.end));
        }
        return edge;
    }

    // Reads the polygon, the tool data, both leads and the net before any test, since a refused
    // path must still use up its bytes.
    void RoutingPathElement() {
        JOB_STREAM& in = job_.stream;
        std::unique_ptr<lPOLY> poly = ReadPolygon();
        const std::uint32_t tool = in.ReadU32();
        in.ReadI32();
        const std::int32_t precedence = in.ReadI32();
        const std::uint8_t flags = in.ReadU8();
        LEAD_EDGES leads;
        leads.leadIn = ReadLeadEdge();
        leads.leadOut = ReadLeadEdge();
        const std::int32_t net = ReadNet();
        bool added = false;
        // Unlike a bad tool in the group header, which can be replaced by 255, one here drops the
        // path.
        if (tool < 1 || tool > kReplacementTool) {
            const std::string detail = FormatString(
                "Illegal tool number in routing path (T%d).\nRouting path will be ignored.",
                static_cast<std::int32_t>(tool));
            AskWarning(kWarnCorruptedDetail, kInformOnly, job_.stream.Name(), detail);
        } else if (poly != nullptr && poly->count >= 2 &&
                   CoordinatesValid(IsValidRect(poly->box))) {
            auto record = std::make_unique<ROUTING_PATH_RECORD>();
            ROUTING_PATH& path = record->path;
            MakeRoutingPath(path, *poly, import_ ? MapImportedTool(job_, tool) : tool, precedence,
                            flags);
            path.net = net;
            // The leads are not stored in the board as read: a specification is derived from the
            // file's edges against the compensated path and the tool diameter, and RebuildLeads
            // then draws them from it. The path and its tool must be set before.
            LeadSpecFromEdges(path.lead, leads, GetCompensatedPath(path), GetToolDiameter(path));
            RebuildLeads(path);
            AddRecordToCurrentRegion(record.release());
            added = true;
        }
        Finish(added, kRoutingPath, net);
    }

    JOB_FILE& job_;
    bool import_;
    bool netIds_;
    // Counts the ids handed out in this read; StepRepeat adds it so that no two new blocks get the
    // same one.
    std::uint32_t freshIds_ = 0;
    bool warnedStrokes_ = false;
};

} // namespace

void ReadJobElements(JOB_FILE& job) {
    job.elementCount = 0;
    // Ids matched in an earlier read must not be reused for this file's blocks.
    JobTableState(job).groupIds.clear();
    BoardDCodes().ClearDCodeFlagBits(kUsedDCodeMark);
    ELEMENT_READER reader(job);
    while (reader.ReadGroup()) {
    }
    // The last group has no successor to clear its empty region away, so it is done here.
    DiscardCurrentRegionIfEmpty();
    // Comes last, as the groups use the table state for block ids and for the coordinate warning.
    EndJobTableState();
}

} // namespace kv
