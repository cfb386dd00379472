/*
 * Replaces arc draws with straight chords or with arcs cut at the quadrant limits. Both public
 * conversions run their work under RunGuarded, inside an edit command: a walk over the selection
 * or over the active layers calls ARC_SPLITTER::Step on each arc, which adds the pieces and tells
 * the walk to delete the arc. Afterwards the new elements are committed and the result is
 * reported. Arcs are counted by the board's changeCount, pieces by the splitter, and the message
 * gives both.
 */
#include "convert/arc_draw_conversion.hpp"

#include "board/edit/edit_command_scope.hpp"
#include "board/edit/undo.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/selection_summary.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/outlines/area_filter.hpp"
#include "board/store/board_database.hpp"
#include "board/store/document_services.hpp"
#include "board/walks/selected_region_visits.hpp"
#include "board/walks/selection_walk.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/working_scope.hpp"
#include "foundation/text/format.hpp"
#include "geometry/arcs/arc_split.hpp"
#include "geometry/arcs/poly_edge.hpp"

#include <algorithm>
#include <string>

namespace kv {

namespace {

constexpr auto kMacroConvertArcsToChords = static_cast<MacroStatementCode>(138);
constexpr auto kMacroSelectedArcsToQuadrants = static_cast<MacroStatementCode>(191);

// Indexed by the method number, so the order must follow the kChordBy values, with the sagitta
// name last.
constexpr const char* kMethodNames[] = {"Length", "Angle", "Bounded angle", "Sagitta"};

// The statement's length and angle: the two fields the method reads, the
// chord angle beside the lengths of the other methods.
void RecordChordStatement(const ARC_CHORD_PARAMS& params) {
    // The clamp keeps the index inside kMethodNames; a method above the last one is recorded as
    // sagitta.
    const std::uint8_t method = std::min<std::uint8_t>(params.method, kChordBySagitta);
    // These defaults serve the length and angle methods; the two branches below swap in the fields
    // of the others.
    std::int32_t length = params.chordLength.ToDatabaseSize();
    double angle = params.chordAngle;
    if (method == kChordByBoundedAngle) {
        length = params.minChordLength.ToDatabaseSize();
        angle = params.desiredAngle;
    } else if (method == kChordBySagitta) {
        length = params.sagitta.ToDatabaseSize();
    }
    FileService().RecordMacroStatementCode(kMacroConvertArcsToChords,
                                           {std::string(kMethodNames[method]), length, angle});
}

// One run's step over the current arc and its piece count.
class ARC_SPLITTER {
public:
    // Keeps a reference to params, which must outlive the splitter.
    ARC_SPLITTER(ArcDrawSplit split, const ARC_CHORD_PARAMS& params)
        : split_(split), params_(params) {}

    // The walk calls this with an arc as the current element; the cast to ARC_RECORD depends on
    // that. The return value decides the arc's fate: ACT_DELETE once its pieces are added,
    // ACT_KEEP if it needs no split.
    ACT_V Step() {
        // The walk names the element's place; its geometry is the record's.
        const ELEMENT_REC& current = Board().currentElement;
        // Copied by value, like the fields below, because adding the first piece changes which
        // element is current.
        const lARC arc = static_cast<const ARC_RECORD*>(Board().currentDbp.element)->arc;
        ELEMENT_REC piece;
        piece.dcode = current.dcode;
        piece.layer = current.layer;
        piece.sublayer = current.sublayer;
        if (split_ == ArcDrawSplit::Quadrants) {
            const std::vector<lARC> pieces = QuadrantArcPieces(arc);
            // An arc that already lies in one quadrant, such as one from 10 to 80 degrees, is left
            // alone, with no undo record and no new piece.
            if (pieces.size() < 2) {
                return ACT_KEEP;
            }
            // Adding makes the new record current: the undo goes first.
            RecordUndoCurrentElement(1);
            piece.kind = kArc;
            for (const lARC& quadrant : pieces) {
                piece.arc = quadrant;
                AddElementFromRecord(piece, true);
                ++pieces_;
            }
            return ACT_DELETE;
        }
        // The chord split has no early exit: each arc that gets here is replaced, however few
        // chords come out.
        RecordUndoCurrentElement(1);
        piece.kind = kStraight;
        ArcToChordsWithParams(lPOLY_EDGE{arc, EF_ARC}, params_, [&](const END_PTS& chord) {
            piece.segment = chord;
            AddElementFromRecord(piece, true);
            ++pieces_;
        });
        return ACT_DELETE;
    }

    std::int32_t Pieces() const { return pieces_; }

    std::string Message(std::int32_t arcs) const {
        return CountTextLower(arcs, "arc", true, false) +
               FormatString(split_ == ArcDrawSplit::Chords ? " converted to %d chords"
                                                           : " broken into %d quadrant arcs",
                            pieces_);
    }

private:
    ArcDrawSplit split_;
    const ARC_CHORD_PARAMS& params_;
    std::int32_t pieces_ = 0;
};

const char* Title(ArcDrawSplit split) {
    return split == ArcDrawSplit::Chords ? "Arcs to chords" : "Arcs to quadrants";
}

// The cancel check comes before the macro record, so a run that the user stops leaves no statement
// behind. Here only the quadrant split is recorded.
std::int32_t SplitSelectedArcs(ArcDrawSplit split, const ARC_CHORD_PARAMS& params) {
    if (!CheckSelectionStepRepeat()) {
        return -1;
    }
    if (split == ArcDrawSplit::Quadrants) {
        FileService().RecordMacroStatementCode(kMacroSelectedArcsToQuadrants, {});
    }
    ARC_SPLITTER splitter(split, params);
    // Stays -1 until the walk has run to its end, so a broken-off run cannot be taken for one that
    // found no arcs.
    std::int32_t arcs = -1;
    const CWorkingScope working(Title(split), false, false);
    EditCommandScope command;
    command.Run([&] {
        // Zeroed so that the count read after the walk belongs to this run alone.
        Board().changeCount = 0;
        if (!ForEachSelectedElement(
                [](REGION& region) { return region.kind == kArc ? ACT_KEEP : ACT_STOP; },
                [&splitter] { return splitter.Step(); })) {
            return false;
        }
        arcs = Board().changeCount;
        CommitNewElements(true, false);
        if (arcs > 0) {
            DocumentService().NotifyJobChanged(false, true);
        }
        return true;
    });
    // A count of 0 is reported as well; only -1 stays silent.
    if (arcs >= 0) {
        InfoBoxText(splitter.Message(arcs));
    }
    return arcs;
}

// Differs from the run over the selection in its report, which goes to the status line, and in its
// macro record, which is written for chords only.
std::int32_t SplitActiveArcs(ArcDrawSplit split, const ARC_CHORD_PARAMS& params,
                             const lRECT& frame) {
    if (split == ArcDrawSplit::Chords) {
        RecordChordStatement(params);
    }
    ARC_SPLITTER splitter(split, params);
    std::int32_t arcs = -1;
    const CWorkingScope working(Title(split), false, false);
    EditCommandScope command;
    command.Run([&] {
        Board().changeCount = 0;
        ComputeActiveLayerRange();
        KIND_ACTION_TABLE table{};
        // The other entries stay empty, so arcs are the only kind that reaches Step.
        table[kArc] = [&splitter] { return splitter.Step(); };
        // Must stay alive until the walk is over, since the walk is told to use the area filter.
        const AreaFilterScope area(&frame, kAreaWhole);
        if (!ForEachActiveLayer(table, {.areaFilter = true})) {
            return false;
        }
        arcs = Board().changeCount;
        CommitNewElementsTo(true, true, false);
        if (arcs > 0) {
            DocumentService().NotifyJobChanged(false, true);
        }
        return true;
    });
    // Quadrants get their own text for 0, because arcs may have been found that needed no split.
    if (arcs == 0) {
        SetStatusText(split == ArcDrawSplit::Chords
                          ? "No arcs converted"
                          : "All active arcs are quandrant arcs. No arcs converted");
    } else if (arcs > 0) {
        SetStatusText(splitter.Message(arcs));
    }
    return arcs;
}

} // namespace

// Counts the selection by kind and looks only at the arcs; other kinds beside them do no harm.
bool SelectionHoldsArcs() {
    KindCounts counts{};
    CountSelectedByKind(counts);
    if (counts[kArc] == 0) {
        InfoBox("Selection does not contain any arcs");
        return false;
    }
    return true;
}

std::int32_t ConvertSelectedArcs(ArcDrawSplit split, const ARC_CHORD_PARAMS& params) {
    std::int32_t arcs = -1;
    // The outer arcs is assigned only when the run returns, so an exception on the way leaves it
    // at -1.
    RunGuarded([&] { arcs = SplitSelectedArcs(split, params); });
    return arcs;
}

std::int32_t ConvertActiveArcs(ArcDrawSplit split, const ARC_CHORD_PARAMS& params,
                               const lRECT& frame) {
    std::int32_t arcs = -1;
    RunGuarded([&] { arcs = SplitActiveArcs(split, params, frame); });
    return arcs;
}

} // namespace kv
