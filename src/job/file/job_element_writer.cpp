/*
 * Writes the element section by putting ELEMENT_WRITER on the section walk, which decides what is
 * written and in which order. Each group becomes a header followed by its records, written
 * straight to the job's stream as the walk calls. Positions are moved by StepCopyOffset at the
 * moment of writing, so stored elements stay unchanged while the same region is written once per
 * copy. The job's version and writer options must be set beforehand, as they shape the headers and
 * decide on the net words.
 */
#include "board/store/board_database.hpp"
#include "job/file/job_element_records.hpp"
#include "job/file/job_element_walk.hpp"
#include "job/file/job_file.hpp"

#include <array>

namespace kv {

void WritePolygonRecord(BYTE_WRITER& out, const lPOLY& poly, lPOINT offset,
                        std::uint32_t markFlags) {
    // Other flags of the polygon stay out of the file; only these two and the caller's markFlags
    // are written.
    constexpr std::uint32_t kStoredPolyFlags = PF_ARCS | PF_OPEN;
    const auto shifted = [offset](lPOINT point) { return point + offset; };
    out.WriteU32(static_cast<std::uint32_t>(poly.used));
    out.WriteU32(static_cast<std::uint32_t>(poly.count));
    out.WriteU32((poly.flags & kStoredPolyFlags) | markFlags);
    // `used` counts words, not vertices, so the step depends on the entry: two plain points and
    // then an arc make 11 words, with the index going 0, 2, 4, 11.
    for (std::int32_t index = 0; index < poly.used;) {
        if (poly.IsArcEntry(index)) {
            const std::int32_t* w = poly.words + index;
            // Only the centre and the point in words 5 and 6 are moved; words 0, 3 and 4 go out as
            // stored.
            const lPOINT centre = shifted({w[1], w[2]});
            const lPOINT point = shifted({w[5], w[6]});
            for (const std::int32_t word :
                 {w[0], centre.x, centre.y, w[3], w[4], point.x, point.y}) {
                out.WriteI32(word);
            }
            index += static_cast<std::int32_t>(kJobArcEntryWords);
        } else {
            out.WritePoint(shifted(poly.PointOf(index)));
            index += 2;
        }
    }
}

namespace {

// Reads the offset at the time of the call, so it gives the right copy only while the walk is
// visiting it.
lPOINT Shifted(lPOINT point) {
    return point + StepCopyOffset;
}

void WritePolygon(BYTE_WRITER& out, const lPOLY& poly) {
    WritePolygonRecord(out, poly, StepCopyOffset);
}

// 36 bytes: the stated ends (relative to the centre for an arc), centre,
// radius, the quadrant mask padded to a word, and the edge flags.
void WriteLeadEdge(BYTE_WRITER& out, const lPOLY_EDGE& stored) {
    // The edge is moved in a copy, because the stored one is needed again at the next copy's
    // offset.
    lPOLY_EDGE edge = stored;
    edge.Translate(StepCopyOffset);
    for (const std::int32_t word : {edge.start.x, edge.start.y, edge.end.x, edge.end.y,
                                    edge.centre.x, edge.centre.y, edge.radius}) {
        out.WriteI32(word);
    }
    out.WriteU32(edge.mask);
    out.WriteU32(edge.flags);
}

void WriteRoutingPath(BYTE_WRITER& out, const ROUTING_PATH& path) {
    WritePolygon(out, path.path);
    out.WriteU32(path.tool);
    // Only the diameter lookup falls back to entry 0: tool 300 is still written as 300, followed
    // by the diameter of tool 0.
    const std::size_t tool = path.tool < 256 ? path.tool : 0;
    out.WriteI32(BoardTools().diameter[tool]);
    out.WriteI32(path.precedence);
    out.WriteU8(path.flags);
    WriteLeadEdge(out, path.leadIn);
    WriteLeadEdge(out, path.leadOut);
}

// Nothing is buffered, so the order of the walk's calls is the order of the bytes in the file.
class ELEMENT_WRITER final : public JOB_SECTION_VISITOR {
public:
    explicit ELEMENT_WRITER(JOB_FILE& job) : job_(job), out_(job.stream) {}

    void BeginStepRepeat(const SR_NODE& grid) override {
        // Count 1 opens the block and count 0 in EndStepRepeat closes it; the groups between the
        // two headers are its contents. Code, bank, layer and level stay 0.
        WriteJobGroupHeader(job_, {.count = 1, .kind = JobKindCode(kStepRepeat)});
        out_.WriteI32(grid.xCount);
        out_.WriteI32(grid.yCount);
        out_.WriteI32(grid.xStep);
        out_.WriteI32(grid.yStep);
        out_.WriteI32(grid.blockId);
    }

    void EndStepRepeat() override {
        WriteJobGroupHeader(job_, {.count = 0, .kind = JobKindCode(kStepRepeat)});
    }

    void TextBlock(const REGION& block, std::uint32_t childGroups) override {
        const auto& text = static_cast<const TEXT_BLOCK_NODE&>(*block.contents);
        // The child count goes out twice, as the header's count and again after the origin, so
        // both must come from the same value.
        WriteJobGroupHeader(job_, Header(block, childGroups, 0));
        out_.WriteI32(text.form.height);
        out_.WriteI32(text.form.width);
        out_.WriteF64(text.form.angle);
        out_.WriteU32(text.form.mirror ? 1U : 0U);
        out_.WriteI32(text.form.sizes[0]);
        out_.WriteI32(text.form.sizes[1]);
        out_.WritePoint(Shifted(text.origin));
        out_.WriteU32(childGroups);
        out_.WriteCountedString(text.fontName);
        out_.WriteCountedString(text.text);
    }

    void Group(const REGION& region, const std::vector<ELEMENT_RECORD*>& records) override {
        WriteJobGroupHeader(job_, Header(region, static_cast<std::uint32_t>(records.size()),
                                         GroupCode(region, records)));
        for (ELEMENT_RECORD* record : records) {
            Element(region.kind, *record);
            // The word is written for every element, with kNoNet where the kind keeps no net, so
            // that all elements of the section have the same layout after their data.
            if (job_.Has(kJobWriteNetIds)) {
                const std::int32_t* net = GetRecordNetWord(region.kind, record);
                out_.WriteI32(net != nullptr ? *net : kNoNet);
            }
        }
    }

private:
    static JOB_GROUP_HEADER Header(const REGION& region, std::uint32_t count, std::uint32_t code) {
        const POSITION position = GetRegionPosition(&region);
        // A negative sub-layer is written as 0, since the cast alone would turn it into a huge
        // level.
        return {.count = count,
                .code = code,
                .kind = JobKindCode(region.kind),
                .bank = position.bank,
                .layer = static_cast<std::uint32_t>(position.layer),
                .level = static_cast<std::uint32_t>(std::max(position.sublayer, 0))};
    }

    static std::uint32_t GroupCode(const REGION& region,
                                   const std::vector<ELEMENT_RECORD*>& records) {
        // Relies on the kinds drawn with a D-code having the lowest numbers, up to kArc.
        if (region.kind <= kArc) {
            return BoardDCodes().Record(region.dcode).number;
        }
        if (region.kind == kRoutingPath) {
            // The first record in file order is the last one of the stored chain. front() needs a
            // non-empty list, which holds because the walk passes over groups without records.
            return static_cast<const ROUTING_PATH_RECORD&>(*records.front()).path.tool;
        }
        return 0;
    }

    void Element(std::uint8_t kind, const ELEMENT_RECORD& record) {
        switch (kind) {
        case kFlash:
            out_.WritePoint(Shifted(static_cast<const FLASH_RECORD&>(record).point));
            break;
        case kStraight: {
            const END_PTS& segment = static_cast<const STRAIGHT_RECORD&>(record).segment;
            out_.WritePoint(Shifted(segment.start));
            out_.WritePoint(Shifted(segment.end));
            break;
        }
        case kArc: {
            const lARC& arc = static_cast<const ARC_RECORD&>(record).arc;
            // The ends are held relative to the centre, so only the centre takes the copy's
            // offset; moving all three would shift the ends twice.
            out_.WritePoint(arc.start);
            out_.WritePoint(arc.end);
            out_.WritePoint(Shifted(arc.centre));
            break;
        }
        case kRegionKind: {
            const lPOLYGROUP& group = static_cast<const REGION_RECORD&>(record).group;
            // The list keeps no length, and the count must stand before the polygons, so it is
            // walked twice.
            std::uint32_t polygons = 0;
            for (const lPOLY* poly = group.polys; poly != nullptr; poly = poly->next) {
                ++polygons;
            }
            out_.WriteU32(polygons);
            for (const lPOLY* poly = group.polys; poly != nullptr; poly = poly->next) {
                WritePolygon(out_, *poly);
            }
            break;
        }
        case kRoutingPath:
            WriteRoutingPath(out_, static_cast<const ROUTING_PATH_RECORD&>(record).path);
            break;
        default:
            break;
        }
    }

    JOB_FILE& job_;
    BYTE_WRITER& out_;
};

} // namespace

void WriteJobGroupHeader(JOB_FILE& job, const JOB_GROUP_HEADER& header) {
    BYTE_WRITER& out = job.stream;
    out.WriteU32(header.count);
    // The two layouts also differ in order: here the bank comes before the layer, in the older one
    // after it.
    if (job.version >= kFirstJobVersionWithLevels) {
        for (const std::uint32_t word :
             {header.code, header.kind, header.bank, header.layer, header.level}) {
            out.WriteU32(word);
        }
        return;
    }
    // The older layout narrows the code to 16 bits and kind, layer and bank to 8 each. With the
    // count that makes 4 + 2 + 3 = 9 bytes, and three zero bytes fill it up to 12.
    out.WriteU16(static_cast<std::uint16_t>(header.code));
    out.WriteU8(static_cast<std::uint8_t>(header.kind));
    out.WriteU8(static_cast<std::uint8_t>(header.layer));
    out.WriteU8(static_cast<std::uint8_t>(header.bank));
    const std::array<std::uint8_t, 3> unused{};
    out.Put(unused.data(), unused.size());
}

void WriteJobElements(JOB_FILE& job, const SET_OF_SMALL_INTS& layers) {
    ELEMENT_WRITER writer(job);
    WalkJobSection(job, layers, writer);
}

} // namespace kv
