/*
 * Matches the nets of two groups of layers in one job, NUT and REF, by the REF pads that each NUT
 * pad meets. It then reports shorts, opens and N/C mismatches, or in mapping mode writes the REF
 * net words into the NUT elements. CompareNetlists creates the job's error list and runs one
 * NET_COMPARE_RUN, whose steps fill members that later steps read: layers, tree_ with the REF
 * pads, then the NUT pads sorted by net id. MatchNets turns each NUT net into a maps_ entry, an
 * error or both, and FindOpens groups maps_ by REF net. A failing step throws, which
 * CompareNetlists turns into nutNets -1.
 */
#include "netlist/compare/net_compare.hpp"

#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/shape_polygons.hpp"
#include "board/elements/element_descriptor.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/net_names.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/dbp_visitors.hpp"
#include "board/walks/region_visitors.hpp"
#include "foundation/files/report_file.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "job/file/job_side_state.hpp"
#include "netlist/compare/compare_errors.hpp"
#include "netlist/compare/compare_options.hpp"
#include "netlist/compare/compare_pads.hpp"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <span>

namespace kv {

namespace {

// Codes given to Fail, which reports them with their arguments and ends the run.
constexpr int kErrNoNetlistInfo = 118;
constexpr int kErrNoRefData = 119;
constexpr int kErrShortedNet = 161;
constexpr int kErrNoLayersPicked = 162;
constexpr int kErrOpenWhenMapping = 186;
constexpr int kErrTwoDrillLayers = 191;

// Values of LAYER_CFG::type that steer the layer choice. Drill layers are moved to board layer 0,
// and the two pad types supply the board layers for automatic mapping.
constexpr int kTypeDrillPads = 1;
constexpr int kTypeDrill = 2;
constexpr int kTypeUpperPads = 5;
constexpr int kTypeLowerPads = 6;
constexpr int kTypePlatedDrill = 135;

constexpr const char* kCouldNotMatch =
    "Could not match the nets.\nThese could be different boards or they may not be properly "
    "aligned.";

// Ends the run: the REF holds two overlapping pads of different nets.
struct REF_INCONSISTENCY {
    std::string text;
};

// Ends the run after a failure already reported.
struct RUN_FAILED {};

// Nets are compared by this id, but the whole word is stored, because IsNoConnect needs its flag
// and RenameNutNets copies it to the elements.
std::int32_t IdOf(std::int32_t word) {
    return NetNumberOfWord(word);
}

bool IsNoConnect(std::int32_t word) {
    return (word & kNetNoConnectFlag) != 0;
}

std::string PadText(const NCMP_EL& pad) {
    const lPOINT centre = pad.box.Centre();
    return FormatString("At %s in layer #%d: %s",
                        FormatPointInUnits(centre.x, centre.y, " ", false), pad.layer,
                        NetNumberText(IdOf(pad.net)));
}

// The REF nets one NUT net touches, in first-seen order.
struct NET_COUNT {
    // The word of the first match seen for this net; later matches with the same id only raise the
    // count.
    std::int32_t refWord;
    std::int32_t count;
};

// The outcome for one NUT net that met at least one REF net. MatchNets handles each NUT id once,
// so no two entries share a nutWord id. With several set the net was a short, and refWord is only
// one of the REF nets it met.
struct NET_MAP {
    std::int32_t nutWord;
    std::int32_t refWord;
    bool several;
};

// A NUT pad matched to a REF net, kept to explain a short by its holes.
struct HOLE_SLOT {
    std::optional<NCMP_EL> pad;
};

// The layers that may take part: visible, positive, not scratch, holding
// elements, of a net type.
bool LayerTakesPart(int layer) {
    const LAYER_CFG& cfg = LayerDesc(layer).cfg;
    return (cfg.state & kLayerVisible) != 0 &&
           (cfg.state & (kLayerNegative | kLayerScratch)) == 0 && LayerHasData(layer) &&
           IsNetCompareLayerType(cfg.type);
}

class NET_COMPARE_RUN {
public:
    NET_COMPARE_RUN(Job& job, NetCompareMode mode, const SET_OF_SMALL_INTS& boardLayers,
                    ReportFile& report)
        : job_(job), mode_(mode), options_(NetCompareOptions()), boardLayers_(boardLayers),
          report_(report), refStart_(static_cast<int>(JobSideState().referenceJobLayer)) {
        // -1 stands for a layer that takes no part; the two Pick steps overwrite it for the layers
        // they accept.
        boardOf_.fill(-1);
        nutBoards_.base = -1;
        refBoards_.base = -1;
    }

    // False when it failed (reported).
    void Run() {
        // The order matters: the REF choice depends on the drill layer and board layers found on
        // the NUT side, and CollectNutPads needs the box of the tree that BuildRefTree makes.
        PickNutLayers();
        PickRefLayers();
        AskAboutNutOnlyBoardLayers();
        BuildRefTree();
        CollectNutPads();
        if (nutPads_.empty() && noConnectPads_.empty()) {
            Fail(kErrNoNetlistInfo, "NUT");
        }
        // MatchNets walks runs of equal ids and HasSinglePad searches by halving, so both need
        // this order. Being stable, the sort keeps the visiting order within a net, and the first
        // pad's word then stands for the whole net.
        std::stable_sort(nutPads_.begin(), nutPads_.end(), [](const NCMP_EL& a, const NCMP_EL& b) {
            return IdOf(a.net) < IdOf(b.net);
        });
        report_.Write("*** Mapped nets (NUT: REF) ***\n");
        MatchNets();
        // MatchNets deletes the error list when nothing could be matched and sets result.errors
        // itself, so a null list here must leave that count alone.
        if (mode_ == NetCompareMode::kCompare && Errors() != nullptr) {
            if ((options_.bits & kMismatchedNCs) != 0) {
                FindNoConnectOpens();
            }
            result.errors = static_cast<std::int32_t>(Errors()->errors.size());
        }
    }

    NETCMP_RESULT result;

private:
    // Looked up afresh at each use, because the list can be deleted during the run.
    NETCMP_ERRORS* Errors() { return CurrentNetCompareErrors(job_); }

    // Reports first and then throws, so the catch in CompareNetlists has nothing more to show. It
    // does not return, and callers rely on that to go on without a check.
    template <typename... A>
    [[noreturn]] void Fail(int code, const A&... args) {
        ReportError(code, args...);
        throw RUN_FAILED{};
    }

    // Accepts the NUT layers below refStart_ whose board layer was asked for, and gives each the
    // board layer it counts as. Also finds the drill layer and the board layers of the upper and
    // lower pads, which decide in PickRefLayers whether layers are paired by type.
    void PickNutLayers() {
        int drill = 0;
        for (int layer = 1; layer < refStart_ && layer <= 255; ++layer) {
            const LAYER_CFG& cfg = LayerDesc(layer).cfg;
            if (!boardLayers_.IsMember(cfg.bnum) || !LayerTakesPart(layer)) {
                continue;
            }
            int boardLayer = cfg.bnum;
            // A drill-pads layer serves as the drill layer only while none is known. A later one
            // keeps its own board layer.
            if (cfg.type == kTypeDrillPads && drill == 0) {
                drill = layer;
                boardLayer = 0;
            } else if (cfg.type == kTypeDrill || cfg.type == kTypePlatedDrill) {
                // A real drill layer may replace a drill-pads layer but not another drill layer.
                // With type 1 on layer 3 and type 2 on layer 7, drillLayer_ becomes 7 and both
                // layers count as board layer 0; a further drill layer 9 would end the run.
                if (drill != 0 && LayerDesc(drill).cfg.type != kTypeDrillPads) {
                    Fail(kErrTwoDrillLayers, drill, layer);
                }
                drill = layer;
                boardLayer = 0;
            } else if (cfg.type == kTypeUpperPads) {
                // With more than one such layer, the last one visited decides.
                upperPadsBoard_ = cfg.bnum;
            } else if (cfg.type == kTypeLowerPads) {
                lowerPadsBoard_ = cfg.bnum;
            }
            boardOf_[static_cast<std::size_t>(layer)] = boardLayer;
            nutBoards_.Set(boardLayer, true);
            nutLayers_.Set(layer, true);
        }
        if (!nutLayers_.HasAny()) {
            Fail(kErrNoLayersPicked, "NUT");
        }
        // Stays 0 when no drill layer was found, which switches off automatic mapping and the
        // search for shorting holes.
        drillLayer_ = drill;
        Errors()->nutLayers = nutLayers_;
    }

    // Pairs REF layers with the NUT's board layers. When the NUT has a drill layer, upper pads and
    // lower pads, the pairing goes by layer type and a REF layer's own board number is ignored;
    // otherwise only REF layers whose board number the NUT also uses are taken.
    void PickRefLayers() {
        const bool autoMap = drillLayer_ != 0 && upperPadsBoard_ >= 0 && lowerPadsBoard_ >= 0;
        const int highest = std::max(HighestUsedLayer(), 0);
        for (int layer = std::max(refStart_, 1); layer <= highest; ++layer) {
            if (!LayerTakesPart(layer)) {
                continue;
            }
            const LAYER_CFG& cfg = LayerDesc(layer).cfg;
            int boardLayer = cfg.bnum;
            if (autoMap) {
                if (cfg.type == kTypeDrillPads || cfg.type == kTypeDrill ||
                    cfg.type == kTypePlatedDrill) {
                    boardLayer = 0;
                } else if (cfg.type == kTypeUpperPads) {
                    // If the NUT's upper pads are on board layer 4 and the REF's on 1, the REF
                    // layer counts as 4 here, so that pads of both sides meet on the same number.
                    boardLayer = upperPadsBoard_;
                } else if (cfg.type == kTypeLowerPads) {
                    boardLayer = lowerPadsBoard_;
                } else {
                    // Under automatic mapping, REF layers of other types are left out, even where
                    // their board number exists in the NUT.
                    continue;
                }
            } else if (!nutBoards_.IsMember(boardLayer)) {
                continue;
            }
            boardOf_[static_cast<std::size_t>(layer)] = boardLayer;
            refBoards_.Set(boardLayer, true);
            refLayers_.Set(layer, true);
        }
        if (!refLayers_.HasAny()) {
            Fail(kErrNoLayersPicked, "REF");
        }
        autoMap_ = autoMap;
        Errors()->refLayers = refLayers_;
    }

    // Warns of board layers with no REF partner and lets the user stop. Declining ends the run
    // like a failure, without a further message.
    void AskAboutNutOnlyBoardLayers() {
        SET_OF_SMALL_INTS only = nutBoards_;
        only.Subtract(refBoards_);
        // Board layer 0 holds the drill layers and is not reported as a layer of its own.
        only.Set(0, false);
        if (!only.HasAny()) {
            return;
        }
        const char* fate = !autoMap_ && refBoards_.IsMember(0)
                               ? "They will be checked only against board layer 0 of REF"
                               : "They will be ignored";
        if (!AskContinueFormatted("The following board layers exist only in NUT:\n%s\n%s",
                                  only.RangesText(), fate)) {
            throw RUN_FAILED{};
        }
    }

    template <typename Fn>
    void VisitPads(const SET_OF_SMALL_INTS& layers, bool quiet, Fn&& fn) {
        layers.ForEach([&](int layer) {
            VisitComparePads(layer, quiet, [&](REGION* region, FLASH_RECORD& flash) {
                fn(layer, region, flash);
            });
        });
    }

    // Reads the REF pads that carry a net and files them in tree_. All pads are gathered before
    // the first insertion, because the tree is built for a fixed box around them.
    void BuildRefTree() {
        // Outlines are made during the walk, while the aperture's polygons
        // are cached; the tree needs the box of all pads first.
        std::vector<NCMP_EL> pads;
        bool anyFlash = false;
        lRECT box = kEmptyRect;
        DCODE_TABLE& dcodes = *job_.board.dcodes;
        VisitPads(refLayers_, false, [&](int layer, REGION* region, FLASH_RECORD& flash) {
            // Set before the net test, so that a REF without flashes and one whose flashes have no
            // net give different errors.
            anyFlash = true;
            if (IdOf(flash.net) == kNetNumberNone) {
                return;
            }
            const lRECT shape = GetShapeBox(dcodes.Record(region->dcode).shape, true);
            // The box is widened evenly about the flash point, and the +1 rounds odd extents up. A
            // shape from -5 to 4 gives (4 + 5 + 1) / 2 = 5, so the box reaches from 5 below the
            // point to 5 above it.
            const std::int32_t halfWidth = (shape.maxx - shape.minx + 1) / 2;
            const std::int32_t halfHeight = (shape.maxy - shape.miny + 1) / 2;
            box.Include(lRECT{flash.point.x - halfWidth, flash.point.y - halfHeight,
                              flash.point.x + halfWidth, flash.point.y + halfHeight});
            pads.push_back(
                MakeComparePad(region, flash, boardOf_[static_cast<std::size_t>(layer)], layer));
        });
        if (!anyFlash) {
            Fail(kErrNoRefData, refStart_);
        }
        if (pads.empty()) {
            Fail(kErrNoNetlistInfo, "REF");
        }
        tree_.emplace(box);
        const bool checkOverlaps = (options_.bits & kREFInconsistencies) != 0;
        for (NCMP_EL& pad : pads) {
            // Checked before its own insertion, a pad is never compared with itself, and each pair
            // comes up once.
            if (checkOverlaps) {
                CheckAgainstStored(pad);
            }
            tree_->Insert(std::move(pad));
        }
    }

    // Overlapping pads of other nets in the pad's cell, on a meeting board
    // layer, stop the run, unless both are N/C. Pads of different cells are
    // not compared: a pad across a cell's centre lines is filed above the
    // pads it may touch.
    void CheckAgainstStored(const NCMP_EL& pad) {
        tree_->VisitSameCell(pad, [&](const NCMP_EL& stored) {
            // Cheap tests come first and the polygon intersection last. A pad without an outline
            // cannot be judged and is passed over.
            if (!BoardLayersMeet(stored.boardLayer, pad.boardLayer) ||
                IdOf(stored.net) == IdOf(pad.net) ||
                (IsNoConnect(stored.net) && IsNoConnect(pad.net)) || !pad.outline ||
                !stored.outline ||
                !PolyGroupListsIntersect(pad.outline.get(), stored.outline.get())) {
                return false;
            }
            const char* how = pad.box.Centre() == stored.box.Centre() ? "Stacked" : "Overlapping";
            throw REF_INCONSISTENCY{FormatString("REF netlist is inconsistent.\n%s elements with "
                                                 "different netlist info:\n  (1) %s\n  (2) %s\n"
                                                 "Cannot continue processing.",
                                                 how, PadText(pad), PadText(stored))};
        });
    }

    // Gathers the NUT pads that have a net and whose flash point lies in the tree's box. Pads
    // beyond the REF's extent are dropped here, so a net lying wholly outside is neither counted
    // nor reported as unmatched.
    void CollectNutPads() {
        const lRECT& box = tree_->Box();
        VisitPads(nutLayers_, false, [&](int layer, REGION* region, FLASH_RECORD& flash) {
            const std::int32_t id = IdOf(flash.net);
            if (id == kNetNumberNone || !box.ContainsPoint(flash.point)) {
                return;
            }
            NCMP_EL pad =
                MakeComparePad(region, flash, boardOf_[static_cast<std::size_t>(layer)], layer);
            if (IsNoConnect(flash.net)) {
                // An N/C pad that also has a net number of its own goes into both lists: it is
                // matched as a net and looked at again in FindNoConnectOpens. The copy has to be
                // made before the move below.
                noConnectPads_.push_back(pad);
                if (id != kNetNumberNoConnect) {
                    nutPads_.push_back(std::move(pad));
                }
            } else {
                nutPads_.push_back(std::move(pad));
            }
        });
    }

    bool ByCentre() const { return (options_.bits & kUsePadCenter) != 0; }
    std::int32_t Tolerance() const {
        return static_cast<std::int32_t>(options_.tolerance.ToDatabase());
    }

    // Goes through the sorted pads one net at a time, then finishes according to the mode: a
    // compare looks for opens, while mapping renames only if there are none.
    void MatchNets() {
        std::size_t begin = 0;
        while (begin < nutPads_.size()) {
            const std::int32_t id = IdOf(nutPads_[begin].net);
            std::size_t end = begin;
            // Hits and hole slots belong to one net and must start empty. slotRefId_ can keep its
            // old value, as it is read only after slot 0 has been filled again.
            counts_.clear();
            slots_ = {};
            ++result.nutNets;
            for (; end < nutPads_.size() && IdOf(nutPads_[end].net) == id; ++end) {
                MatchPad(nutPads_[end]);
            }
            EndNutNet(nutPads_[begin].net);
            begin = end;
        }
        if (mode_ == NetCompareMode::kCompare) {
            // Unmatched nets are counted only while kFlagOnlyNUT is on, so the empty maps_ catches
            // the same case with that option off.
            if (result.unmatched == result.nutNets || maps_.empty()) {
                report_.Write(std::string("\n") + kCouldNotMatch + "\n");
                ErrorBoxText(kCouldNotMatch);
                DeleteNetCompareErrors(job_);
                // The list is gone, so this 1 is what tells the caller that the compare ended with
                // an error; it also keeps CompareNetlists from deleting the list again.
                result.errors = 1;
                return;
            }
            FindOpens();
            return;
        }
        // Several NUT nets on one REF net would all receive the same word and be merged by the
        // renaming, so mapping stops before any element is changed.
        if (FindOpens()) {
            Fail(kErrOpenWhenMapping);
        }
        RenameNutNets();
    }

    // Adds each REF match of the pad to counts_, and remembers up to two drill-layer pads that met
    // different REF nets, for FindShortCauses to use.
    void MatchPad(const NCMP_EL& pad) {
        for (const NCMP_EL& match : FindRefMatches(*tree_, pad, ByCentre(), Tolerance(), true)) {
            const std::int32_t refId = IdOf(match.net);
            const auto at =
                std::find_if(counts_.begin(), counts_.end(),
                             [refId](const NET_COUNT& c) { return IdOf(c.refWord) == refId; });
            if (at == counts_.end()) {
                counts_.push_back({match.net, 1});
            } else {
                ++at->count;
            }
            // Only pads on board layer 0 can point to a hole, and only when there is a drill layer
            // to search.
            if (drillLayer_ == 0 || pad.boardLayer != 0) {
                continue;
            }
            // Slot 0 takes the first match and slot 1 the first match with another REF net. Pads
            // hitting REF nets 5, 5 and 8 leave the first and third pads in the slots; one pad
            // that meets both nets fills both.
            if (!slots_[0].pad) {
                slots_[0].pad = pad;
                slotRefId_ = refId;
            } else if (!slots_[1].pad && refId != slotRefId_) {
                slots_[1].pad = pad;
            }
        }
    }

    // The text is written before the error is moved into the list, after which it can no longer be
    // read.
    void PrintAndKeep(ERROR_DESC error) {
        report_.Write(ErrorReportText(error));
        Errors()->errors.push_back(std::move(error));
    }

    // Decides one net from counts_: no hits make it unmatched, one REF net makes it mapped, and
    // several make it a short. Every net with a hit enters maps_, shorts included, so that
    // FindOpens can see it.
    void EndNutNet(std::int32_t nutWord) {
        if (counts_.empty()) {
            if (mode_ == NetCompareMode::kCompare && (options_.bits & kFlagOnlyNUT) != 0) {
                ++result.unmatched;
                PrintAndKeep({NetCompareErrorKind::kUnmapped, {nutWord}, {}});
                report_.NewLine();
            }
            return;
        }
        // An N/C net that meets only N/C nets is no short, however many they are; it is mapped to
        // the first one seen.
        const bool allNoConnect =
            IsNoConnect(nutWord) &&
            std::all_of(counts_.begin(), counts_.end(),
                        [](const NET_COUNT& c) { return IsNoConnect(c.refWord); });
        if (counts_.size() == 1 || allNoConnect) {
            const std::int32_t refWord = counts_.front().refWord;
            // A connected NUT net on an N/C REF net is reported in place of the plain mapping
            // line, but the mapping is still kept below.
            if ((options_.bits & kMismatchedNCs) != 0 && !IsNoConnect(nutWord) &&
                IsNoConnect(refWord)) {
                ERROR_DESC error{NetCompareErrorKind::kNoConnectShort, {nutWord, refWord}, {}};
                error.causes.emplace_back(IdOf(nutWord), IdOf(refWord), ELEMENT_REC());
                PrintAndKeep(std::move(error));
            } else {
                report_.Write(" " + NetNumberText(IdOf(nutWord)) + ": " +
                              NetNumberText(IdOf(refWord)));
            }
            maps_.push_back({nutWord, refWord, false});
            report_.NewLine();
            return;
        }
        if (mode_ == NetCompareMode::kMapNUT) {
            // A shorted net has no single REF net to be renamed to, so mapping cannot continue.
            Fail(kErrShortedNet);
        }
        // REF nets with the fewest hits come first, both in the error and as the mapped net. Hits
        // of 9 on net A and 1 on net B give the order B, A.
        std::stable_sort(counts_.begin(), counts_.end(),
                         [](const NET_COUNT& a, const NET_COUNT& b) { return a.count < b.count; });
        ERROR_DESC error{NetCompareErrorKind::kShort, {nutWord}, {}};
        for (const NET_COUNT& c : counts_) {
            error.nets.push_back(c.refWord);
        }
        FindShortCauses(error);
        maps_.push_back({nutWord, counts_.front().refWord, true});
        PrintAndKeep(std::move(error));
        report_.NewLine();
    }

    // The NUT elements of the short's net that touch two of its REF nets;
    // failing those, the drill holes where its pads met two REF nets.
    void FindShortCauses(ERROR_DESC& error) {
        // Relies on the layout EndNutNet builds: the NUT word first, then the REF words.
        const std::int32_t nutId = IdOf(error.nets[0]);
        const auto isShortRef = [&](std::int32_t refId) {
            return std::any_of(error.nets.begin() + 1, error.nets.end(),
                               [refId](std::int32_t word) { return IdOf(word) == refId; });
        };
        const lRECT& box = tree_->Box();
        DCODE_TABLE& dcodes = *job_.board.dcodes;
        nutLayers_.ForEach([&](int layer) {
            const int boardLayer = boardOf_[static_cast<std::size_t>(layer)];
            // Elements are held in two banks by selection state, so both are searched; otherwise
            // the result would depend on what the user has selected.
            for (std::uint32_t bank = kUnselectedBank; bank <= kSelectedBank; ++bank) {
                VisitLayerEntryRegions(
                    job_.board.banks[bank].entries[static_cast<std::size_t>(layer)], false, true,
                    false, [&](REGION* region) {
                        ForEachRecordData(region, [&](ELEMENT_RECORD& record) {
                            const std::int32_t* word = GetRecordNetWord(region->kind, &record);
                            if (word == nullptr || IdOf(*word) != nutId) {
                                return;
                            }
                            const END_PTS ends = EndPoints(region->kind, record);
                            if (!box.ContainsPoint(ends.start) || !box.ContainsPoint(ends.end)) {
                                return;
                            }
                            std::vector<std::int32_t> touched;
                            // Places the element's aperture outline at one end point and notes the
                            // REF nets of this short that it touches. Only end points are tried,
                            // not the stretch between them, and at most two different nets are
                            // kept.
                            const auto probe = [&](lPOINT at) {
                                NCMP_EL probePad;
                                probePad.boardLayer = boardLayer;
                                GroupListPtr outline;
                                ShapeToPolyGroups(outline, dcodes.Record(region->dcode).shape,
                                                  true);
                                if (!outline) {
                                    return;
                                }
                                TranslatePolyGroupList(outline.get(), at);
                                probePad.box = PolyGroupListBBox(outline.get());
                                probePad.outline =
                                    std::shared_ptr<const lPOLYGROUP>(std::move(outline));
                                for (const NCMP_EL& match :
                                     FindRefMatches(*tree_, probePad, false, 0, false)) {
                                    const std::int32_t refId = IdOf(match.net);
                                    if (touched.size() < 2 && isShortRef(refId) &&
                                        std::find(touched.begin(), touched.end(), refId) ==
                                            touched.end()) {
                                        touched.push_back(refId);
                                    }
                                }
                            };
                            probe(ends.start);
                            // The second end is needed only if the first did not already give two
                            // nets, and not when both ends coincide, as they do for a flash.
                            if (touched.size() < 2 && ends.end != ends.start) {
                                probe(ends.end);
                            }
                            if (touched.size() == 2) {
                                ELEMENT_REC rec;
                                LoadElementRecord({region, &record}, rec);
                                // The smaller id goes first, so elements bridging the same two
                                // nets give the same pair whichever end was probed first.
                                error.causes.emplace_back(std::min(touched[0], touched[1]),
                                                          std::max(touched[0], touched[1]), rec);
                                DestroyElementRecord(rec);
                            }
                        });
                        return true;
                    });
            }
        });
        // Holes are a fallback for when no single element bridges two nets, and they need the pads
        // that MatchPad put in the slots.
        if (!error.causes.empty() || !slots_[0].pad || drillLayer_ == 0) {
            return;
        }
        VisitComparePads(drillLayer_, true, [&](REGION* region, FLASH_RECORD& flash) {
            if (error.causes.size() >= 2) {
                return;
            }
            for (int slot = 1; slot >= 0; --slot) {
                std::optional<NCMP_EL>& pad = slots_[static_cast<std::size_t>(slot)].pad;
                // A hole belongs to a slot when its flash point equals the pad's centre exactly.
                // The slot is then emptied, so each one explains at most one hole and a short gets
                // no more than two.
                if (pad && pad->box.Centre() == flash.point) {
                    pad.reset();
                    ELEMENT_REC rec;
                    LoadElementRecord({region, &flash}, rec);
                    // The ids are -1 because a hole is not tied to a particular pair of REF nets
                    // here.
                    error.causes.emplace_back(-1, -1, rec);
                    DestroyElementRecord(rec);
                    return;
                }
            }
        });
    }

    // For an arc these are the ends of the curve, and for a flash both ends are its point, which
    // lets FindShortCauses treat all three kinds alike.
    static END_PTS EndPoints(std::uint8_t kind, ELEMENT_RECORD& record) {
        switch (kind) {
        case kFlash: {
            const lPOINT p = static_cast<FLASH_RECORD&>(record).point;
            return {p, p};
        }
        case kStraight:
            return static_cast<STRAIGHT_RECORD&>(record).segment;
        case kArc: {
            const lARC& arc = static_cast<ARC_RECORD&>(record).arc;
            return {arc.start, arc.end};
        }
        default:
            return {{0, 0}, {0, 0}};
        }
    }

    // Needs nutPads_ sorted by net id, as Run leaves it.
    bool HasSinglePad(std::int32_t nutId) const {
        const auto range = std::equal_range(nutPads_.begin(), nutPads_.end(), nutId, PadIdLess{});
        return range.second - range.first == 1;
    }

    // equal_range calls the comparison with pad and id in either order, hence both overloads.
    struct PadIdLess {
        bool operator()(const NCMP_EL& pad, std::int32_t id) const { return IdOf(pad.net) < id; }
        bool operator()(std::int32_t id, const NCMP_EL& pad) const { return id < IdOf(pad.net); }
    };

    // Tells whether a mapping can by itself make its group an open. Shorted nets do not count. A
    // mapping to an N/C REF net counts only with kMismatchedNCs on, and only if the NUT net is not
    // N/C and has more than one pad.
    bool MapCounts(const NET_MAP& map) const {
        if (map.several) {
            return false;
        }
        return !(IsNoConnect(map.refWord) &&
                 ((options_.bits & kMismatchedNCs) == 0 || IsNoConnect(map.nutWord) ||
                  HasSinglePad(IdOf(map.nutWord))));
    }

    // Groups of NUT nets mapped to one REF net; true when one was reported.
    bool FindOpens() {
        // Brings the NUT nets of one REF net together; the stable sort keeps them in ascending NUT
        // id within the group.
        std::stable_sort(maps_.begin(), maps_.end(), [](const NET_MAP& a, const NET_MAP& b) {
            return IdOf(a.refWord) < IdOf(b.refWord);
        });
        bool found = false;
        std::size_t i = 0;
        while (i < maps_.size()) {
            std::size_t end = i + 1;
            while (end < maps_.size() && IdOf(maps_[end].refWord) == IdOf(maps_[i].refWord)) {
                ++end;
            }
            const auto group = std::span<const NET_MAP>(maps_).subspan(i, end - i);
            i = end;
            if (group.size() < 2) {
                continue;
            }
            const auto counting = std::count_if(group.begin(), group.end(),
                                                [this](const NET_MAP& m) { return MapCounts(m); });
            if (counting == 0) {
                continue;
            }
            if (!found) {
                report_.Write("\n **ERROR** Open(s) found\nList is of the form: NUT nets : "
                              "corresponding REF net\n");
                found = true;
            }
            ERROR_DESC error{NetCompareErrorKind::kOpen, {group.front().refWord}, {}};
            for (const NET_MAP& map : group) {
                // A single counting net would make an open with only one NUT net, so the whole
                // group is listed then. If NUT nets 4 and 9 map to REF net 12 and only 4 counts,
                // the error holds 12, 4, 9; if a net 7 also counts, it holds 12, 4, 7.
                if (counting == 1 || MapCounts(map)) {
                    error.nets.push_back(map.nutWord);
                }
            }
            PrintAndKeep(std::move(error));
        }
        return found;
    }

    // Finds NUT pads marked N/C that lie on a connected REF net. Each such REF net gives one
    // error, which gains a net and a cause for every match, so nets[1] goes with causes[0] and so
    // on.
    void FindNoConnectOpens() {
        std::vector<ERROR_DESC> opens;
        std::map<std::int32_t, std::size_t> byRefId;
        for (const NCMP_EL& pad : noConnectPads_) {
            for (const NCMP_EL& match :
                 FindRefMatches(*tree_, pad, ByCentre(), Tolerance(), false)) {
                if (IsNoConnect(match.net)) {
                    continue;
                }
                // Stores an index, not a reference, since opens can move its elements as it grows.
                const auto [at, added] = byRefId.try_emplace(IdOf(match.net), opens.size());
                if (added) {
                    opens.push_back({NetCompareErrorKind::kNoConnectOpen, {match.net}, {}});
                }
                ERROR_DESC& error = opens[at->second];
                error.nets.push_back(pad.net);
                ELEMENT_REC point;
                point.point = pad.box.Centre();
                error.causes.emplace_back(IdOf(pad.net), IdOf(match.net), point);
            }
        }
        if (opens.empty()) {
            return;
        }
        // The list keeps the order in which the REF nets were first met, while the report below
        // follows ascending REF id through the map.
        for (const ERROR_DESC& error : opens) {
            Errors()->errors.push_back(error);
        }
        report_.Write("\n\nOpen N/Cs in NUT:\n");
        for (const auto& [id, index] : byRefId) {
            report_.Write(ErrorReportText(opens[index]));
        }
    }

    // Replaces the net word of every NUT element whose net was mapped, draws as well as pads.
    // Elements of unmatched nets keep their word.
    void RenameNutNets() {
        // FindOpens left maps_ in REF order; the lookup below needs NUT order.
        std::stable_sort(maps_.begin(), maps_.end(), [](const NET_MAP& a, const NET_MAP& b) {
            return IdOf(a.nutWord) < IdOf(b.nutWord);
        });
        nutLayers_.ForEach([&](int layer) {
            for (std::uint32_t bank = kUnselectedBank; bank <= kSelectedBank; ++bank) {
                VisitLayerEntryRegions(
                    job_.board.banks[bank].entries[static_cast<std::size_t>(layer)], false, true,
                    true, [&](REGION* region) {
                        ForEachRecordData(region, [&](ELEMENT_RECORD& record) {
                            std::int32_t* word = GetRecordNetWord(region->kind, &record);
                            if (word == nullptr) {
                                return;
                            }
                            const auto at =
                                std::lower_bound(maps_.begin(), maps_.end(), IdOf(*word),
                                                 [](const NET_MAP& m, std::int32_t id) {
                                                     return IdOf(m.nutWord) < id;
                                                 });
                            if (at != maps_.end() && IdOf(at->nutWord) == IdOf(*word)) {
                                *word = at->refWord;
                                // Counts the elements written, including those whose word was
                                // already the same.
                                ++result.changed;
                            }
                        });
                        return true;
                    });
            }
        });
    }

    Job& job_;
    NetCompareMode mode_;
    NET_COMPARE_OPTIONS options_;
    SET_OF_SMALL_INTS boardLayers_;
    ReportFile& report_;
    // First REF layer: the NUT is searched below it, the REF from it upwards.
    int refStart_;
    // The board layer each taking-part layer counts as for this run.
    std::array<int, 256> boardOf_{};
    SET_OF_SMALL_INTS nutLayers_;
    SET_OF_SMALL_INTS refLayers_;
    SET_OF_SMALL_INTS nutBoards_;
    SET_OF_SMALL_INTS refBoards_;
    int drillLayer_ = 0;
    int upperPadsBoard_ = -1;
    int lowerPadsBoard_ = -1;
    bool autoMap_ = false;
    std::optional<REF_PAD_TREE> tree_;
    std::vector<NCMP_EL> nutPads_;
    std::vector<NCMP_EL> noConnectPads_;
    std::vector<NET_COUNT> counts_;
    std::vector<NET_MAP> maps_;
    std::array<HOLE_SLOT, 2> slots_{};
    std::int32_t slotRefId_ = kNetNumberNone;
};

} // namespace

// Failures do not leave through exceptions of the caught kinds; they show as nutNets -1 with
// errors 0. The error list survives only a finished compare that found errors.
NETCMP_RESULT CompareNetlists(Job& job, NetCompareMode mode, const SET_OF_SMALL_INTS& boardLayers,
                              ReportFile& report) {
    const CurrentJobScope jobScope(job);
    const CBusyWorkingScope busy;
    const CWarningsScope warnings;
    // Must exist before the run starts, as the layer steps already write to it. Any list from an
    // earlier compare is replaced.
    job.netCompare.Get().errors = std::make_unique<NETCMP_ERRORS>();
    NET_COMPARE_RUN run(job, mode, boardLayers, report);
    bool done = false;
    try {
        run.Run();
        done = true;
    } catch (const RUN_FAILED&) {
    } catch (const REF_INCONSISTENCY& e) {
        report.Write(" **ERROR** " + e.text);
        ErrorBoxText(e.text);
    } catch (const USER_CANCEL_EXCEPTION&) {
    } catch (const QXT_EXC_BASE& e) {
        HandleException(e);
    } catch (const std::exception& e) {
        HandleStdException(e);
    }
    NETCMP_RESULT result = run.result;
    // A run that stopped midway may have counted some nets already; overwriting the counts keeps
    // those partial figures from being taken for a result.
    if (!done) {
        result.nutNets = -1;
        result.errors = 0;
    }
    // Also reached after a mapping that succeeded, since only a compare sets the count. The list
    // is dropped even if errors were stored before a failure.
    if (result.errors == 0) {
        DeleteNetCompareErrors(job);
    }
    return result;
}

} // namespace kv
