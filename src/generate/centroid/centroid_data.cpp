/*
 * Numbers the flashed pads of chosen layers, appending a line per pad to a text file and drawing a
 * rectangle and the number on the board. WriteCentroidData prepares the D-codes, opens the file,
 * lets the writer walk the layers, closes the file and only then commits. The drawn marks wait in
 * the work banks until that commit, so a failure can discard them together. Lines already appended
 * and the advanced nextNumber are not rolled back. The values object is shared between runs, which
 * is how numbering continues from one run to the next.
 */
#include "generate/centroid/centroid_data.hpp"

#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/dcode_generation.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/flash_pads.hpp"
#include "board/elements/stroke_text.hpp"
#include "board/elements/text_block_geometry.hpp"
#include "board/store/board_database.hpp"
#include "board/walks/read_pass.hpp"
#include "foundation/element_banks.hpp"
#include "foundation/files/text_files.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/format.hpp"
#include "geometry/primitives/point_ops.hpp"
#include "geometry/primitives/rect_outline.hpp"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace kv {

namespace {

constexpr double kDefaultTextHeightMils = 18;
constexpr std::int32_t kTextDCodeStart = 100;
constexpr std::int32_t kMarkerDCodeStart = 101;
// The width of the marker lines, database units of an inch database: the
// rectangle is this much smaller than the pad, so its outer edge is the pad's.
constexpr std::int32_t kMarkerGap = 80;
constexpr const char* kNumberFont = "DMPL";

// What is needed to write a pad later, once sorting has separated it from its region.
struct PAD_AT {
    lPOINT point;
    std::uint32_t bank;
    std::int32_t layer;
    std::int32_t sublayer;
};

// One run: the file, the D-codes and the marker size of the D-code group
// being numbered, and the pads kept for sorting.
class CENTROID_WRITER {
public:
    CENTROID_WRITER(CENTROID_VALUES& values, const CENTROID_RUN& run)
        : values_(values), run_(run) {}

    // Must run before NumberLayers, which relies on the two D-codes, on gap_ and on the text
    // height being set.
    bool MakeDCodes() {
        const std::int32_t height = CentroidTextHeight(values_);
        gap_ = ImperialToDatabase(kMarkerGap);
        // The stroke is an eighteenth of the text height, so a height of 1800 gives 100. Heights
        // under 18 would divide to 0, hence the minimum of 1.
        return FindOrCreateDCode(BoardDCodes(), textDCode_,
                                 MakeShape(kShapeRound, std::max(1, height / 18), 0),
                                 kGenEqualAnyFree, kTextDCodeStart, false) &&
               FindOrCreateDCode(BoardDCodes(), markerDCode_, MakeShape(kShapeRound, gap_, 0),
                                 kGenEqualAnyFree, kMarkerDCodeStart, false);
    }

    // False when a line could not be written or a number drawn.
    bool NumberLayers(std::FILE* file) {
        file_ = file;
        for (int layer = 0; run_.layers.Next(layer);) {
            if (layer < 1) {
                continue;
            }
            for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
                for (SUBLAYER* s = BankLayerEntry(bank, layer).first; s != nullptr; s = s->next) {
                    for (REGION* r = s->chain; r != nullptr; r = r->next) {
                        // The point is left empty here; NumberRegion fills it in for each flash.
                        if (r->kind == kFlash && !NumberRegion(*r, {{}, bank, layer, s->number})) {
                            return false;
                        }
                    }
                }
            }
            // Writes the pads of the layer's last region, which no following region would flush
            // before the next layer starts.
            if (!FlushSorted()) {
                return false;
            }
        }
        return true;
    }

    int Written() const { return written_; }
    bool WriteFailed() const { return writeFailed_; }

private:
    bool NumberRegion(const REGION& region, PAD_AT pad) {
        // The kept pads belong to the previous region and are drawn with its marker size, so they
        // must go out before marker_ is overwritten below.
        if (!FlushSorted()) {
            return false;
        }
        const SHAPE_EXTENT extent = GetShapeExtent(RegionShape(region), true);
        // With a gap of 80, a pad of 600 by 400 gets a centre line of 520 by 320; the line adds 40
        // on each side and its outer edge is 600 by 400 again. A pad no higher than the gap gets 0
        // by 0, which WriteRecord takes as no rectangle.
        marker_ = extent.height - gap_ >= 1 ? lPOINT{extent.width - gap_, extent.height - gap_}
                                            : lPOINT{0, 0};
        for (const ELEMENT_RECORD* e = region.records; e != nullptr; e = e->next) {
            // The cast holds because NumberLayers passes only kFlash regions.
            pad.point = static_cast<const FLASH_RECORD*>(e)->point;
            if (values_.sorted) {
                kept_.push_back(pad);
            } else if (!WriteRecord(pad)) {
                return false;
            }
        }
        return true;
    }

    // Does nothing when sorting is off, since kept_ is then empty. Sorting stays within one
    // region, so pads of different D-code groups are not mixed.
    bool FlushSorted() {
        std::sort(kept_.begin(), kept_.end(), [](const PAD_AT& a, const PAD_AT& b) {
            return ComparePoints(a.point, b.point) < 0;
        });
        for (const PAD_AT& pad : kept_) {
            if (!WriteRecord(pad)) {
                return false;
            }
        }
        kept_.clear();
        return true;
    }

    bool WriteRecord(const PAD_AT& pad) {
        // With a destination the marks keep their pad's selection state.
        const bool toDestination = run_.destination != 0;
        // For example, an unselected pad on layer 1 with destination 30 is marked unselected on
        // layer 30; with destination 0 its marks are selected on layer 1. The sub-layer is the
        // pad's own in both cases.
        const POSITION at{
            toDestination && pad.bank == kUnselectedBank ? kNewUnselectedBank : kNewSelectedBank,
            toDestination ? static_cast<std::int32_t>(run_.destination) : pad.layer, pad.sublayer};
        if (marker_.y != 0) {
            OpenRegion(at, kStraight, markerDCode_);
            const lRECT box = lRECT::CentredBox(marker_.x, marker_.y).Translated(pad.point);
            for (const END_PTS& side : RectangleOutlineSegments(box)) {
                AddStraightElement(side);
            }
        }
        // Only the written line is relative to the origin; the marks are drawn at the pad's board
        // position.
        const lPOINT relative{pad.point.x - run_.origin.x, pad.point.y - run_.origin.y};
        if (!WriteTextToStream(file_,
                               CentroidLine(values_.format, values_.nextNumber, relative) + "\n")) {
            writeFailed_ = true;
            return false;
        }
        if (!DrawNumber(at, pad.point)) {
            return false;
        }
        // Advanced only after both the line and the drawing used it, so the number in the file and
        // the one on the board agree.
        ++values_.nextNumber;
        ++written_;
        return true;
    }

    // The number's strokes centred on the pad.
    bool DrawNumber(const POSITION& at, lPOINT centre) {
        TEXT_BLOCK_NODE text;
        text.text = FormatString("%u", values_.nextNumber);
        text.fontName = kNumberFont;
        text.form.height = values_.textHeight;
        std::vector<END_PTS> strokes;
        lRECT box = kEmptyRect;
        // The strokes are collected first because their centre is known only when the box holds
        // them all. Nothing is opened in the work banks if the text cannot be stroked.
        if (!StrokeTextBlock(ProgramTextEngine(), text, [&](const END_PTS& stroke) {
                strokes.push_back(stroke);
                box.IncludePoint(stroke.start.x, stroke.start.y);
                box.IncludePoint(stroke.end.x, stroke.end.y);
            })) {
            return false;
        }
        // A box from x 0 to 100 and a pad at x 500 give a shift of 450.
        const lPOINT shift{centre.x - (box.minx + box.maxx) / 2,
                           centre.y - (box.miny + box.maxy) / 2};
        OpenRegion(at, kStraight, textDCode_);
        for (const END_PTS& stroke : strokes) {
            AddStraightElement({stroke.start + shift, stroke.end + shift});
        }
        return true;
    }

    CENTROID_VALUES& values_;
    const CENTROID_RUN& run_;
    // Borrowed: WriteCentroidData opens and closes it.
    std::FILE* file_ = nullptr;
    // Tells a failed write, which the caller reports, from a number that could not be drawn.
    bool writeFailed_ = false;
    std::uint32_t textDCode_ = 0;
    std::uint32_t markerDCode_ = 0;
    std::int32_t gap_ = 0;
    lPOINT marker_{0, 0};
    std::vector<PAD_AT> kept_;
    int written_ = 0;
};

} // namespace

CENTROID_VALUES& CentroidValues() {
    static CENTROID_VALUES values;
    return values;
}

// Any height of 0 or less counts as unset, and the default is stored back so that later readers of
// the field see it.
std::int32_t CentroidTextHeight(CENTROID_VALUES& values) {
    if (values.textHeight <= 0) {
        values.textHeight = MilsToDbUnits(kDefaultTextHeightMils);
    }
    return values.textHeight;
}

std::string CentroidLine(std::uint8_t format, std::uint32_t number, lPOINT at) {
    if (format == kCentroidUniversalFormat) {
        const std::int32_t unit = 10 * ResolutionFactor();
        // With rounded quotients of 150 and -20, number 7 starts "0007> +00150 -00020". The widths
        // are minimums, so larger values make the line longer rather than being cut.
        return FormatString("%04u> %+06d %+06d +00000 +00000 +00000 +00000 +00000 D O", number,
                            RoundedDivide(at.x, unit), RoundedDivide(at.y, unit));
    }
    return FormatString("(%u) %s", number, FormatPointInUnits(at.x, at.y, " ", false).c_str());
}

int WriteCentroidData(CENTROID_VALUES& values, const CENTROID_RUN& run) {
    CENTROID_WRITER writer(values, run);
    if (!writer.MakeDCodes()) {
        return -1;
    }
    std::FILE* file = OpenFileOrReport(run.path, "a");
    if (file == nullptr) {
        return -1;
    }
    const bool numbered = writer.NumberLayers(file);
    // Closed even after a failed run, and before the result is judged, because buffered text may
    // fail to reach the disk only at this point.
    const bool closed = CloseFileOrReport(run.path, file);
    if (!numbered || !closed) {
        // A failed close has had its own report, so the write error is added only when closing
        // worked.
        if (closed && writer.WriteFailed()) {
            ReportWriteError(run.path);
        }
        INSPECT_DATABASE::DiscardWorkBanks();
        return -1;
    }
    // No pad means no marks in the work banks, so there is nothing to commit or discard.
    if (writer.Written() == 0) {
        ReportError(kErrNoPadsFound);
        return 0;
    }
    CommitNewElements(true, false);
    InfoBox("Centroid data added to file '%s'", run.path);
    return writer.Written();
}

} // namespace kv
