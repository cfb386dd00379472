/*
 * Imports a netlist file into the job by reading its bytes twice. The first pass collects the
 * distinct apertures and the layer comments; the apertures then get D-codes, and the second pass
 * can place flashes and draws in the new-elements bank with the D-codes looked up. While the new
 * elements still sit in that bank, single-point nets are flagged, layers are set up and closed up,
 * and test points are added; the commit comes after all of this. Errors and cancels travel as
 * exceptions to ImportNetFile, which puts back the net names, D-codes and tools it remembered
 * before the first pass.
 */
#include "netlist/ipc356/netlist_import.hpp"

#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/dcode_generation.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/edit/edit_command_scope.hpp"
#include "board/edit/undo.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/element_properties.hpp"
#include "board/job.hpp"
#include "board/layers/separate_combine.hpp"
#include "board/store/board_database.hpp"
#include "board/store/net_names.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "board/walks/board_walks.hpp"
#include "board/walks/dbp_visitors.hpp"
#include "foundation/files/regular_files.hpp"
#include "foundation/layer_types.hpp"
#include "foundation/reporting/abort_guard.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "io/import/import_readers.hpp"
#include "io/import/import_services.hpp"
#include "job/file/job_side_state.hpp"
#include "job/settings/cam_settings.hpp"
#include "netlist/ipc356/net_info.hpp"
#include "netlist/ipc356/net_records.hpp"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

namespace kv {

namespace {

// Collecting, lookup and the D-code search share this tolerance, so a shape met in the second pass
// matches the entry the first pass made for it.
constexpr double kShapeTolerance = 0.1;
constexpr std::int32_t kLastDCode = 99999;
constexpr std::int32_t kNewApertureBase = 500;
constexpr int kLastLayer = 255;
constexpr std::uint32_t kLastTool = 255;
constexpr std::uint8_t kSignalType = 0;
constexpr std::uint8_t kDrillType = 2;
constexpr std::uint8_t kViaType = 3;
constexpr std::uint8_t kUpperPadsType = 5;
constexpr std::uint8_t kLowerPadsType = 6;
constexpr std::uint8_t kOtherType = 33;
constexpr std::uint8_t kTestPointColour = 14;

// One aperture of the file: the D-code number its records name (0 for
// none) and the D-code record it was given.
struct NET_APERTURE {
    DC_SHAPE shape;
    std::int32_t explicitDCode = 0;
    // Stays kNoDCode until NumberApertures has run, so the generating pass must not start before
    // that.
    std::uint32_t dcode = kNoDCode;
};

// The first pass: every distinct aperture and the layer comments.
class COLLECT_SINK : public NET_RECORD_SINK {
public:
    // A numbered shape needs an entry with the same number, while an unnumbered one is content
    // with any equal shape. The same circle read as 0, 10, 0 gives two entries, one without a
    // number and one with 10; read as 10, 0 it gives one. One number used with two shapes gives
    // two entries.
    void Collect(const DC_SHAPE& shape, std::int32_t dcode) override {
        const bool known =
            dcode == 0
                ? Find(shape) != nullptr
                : std::any_of(apertures.begin(), apertures.end(), [&](const NET_APERTURE& a) {
                      return a.explicitDCode == dcode &&
                             ShapesEqual(a.shape, shape, kShapeTolerance);
                  });
        if (!known) {
            apertures.push_back({shape, dcode, kNoDCode});
        }
    }
    void LayerComment(const NET_LAYER_COMMENT& comment) override { comments.push_back(comment); }

    // The last aperture equal within the tolerance; the one met last first,
    // since records of a kind come together.
    NET_APERTURE* Find(const DC_SHAPE& shape) {
        // The bound also covers the empty list, where last_ is still 0. The returned pointer holds
        // only until Collect adds another aperture, since push_back may move the vector.
        if (last_ < apertures.size() &&
            ShapesEqual(apertures[last_].shape, shape, kShapeTolerance)) {
            return &apertures[last_];
        }
        for (std::size_t i = apertures.size(); i-- > 0;) {
            if (ShapesEqual(apertures[i].shape, shape, kShapeTolerance)) {
                last_ = i;
                return &apertures[i];
            }
        }
        return nullptr;
    }

    std::vector<NET_APERTURE> apertures;
    std::vector<NET_LAYER_COMMENT> comments;
    // Explicit D-codes the job already had with another shape: records
    // naming them find their aperture by shape.
    std::set<std::int32_t> refusedDCodes;

private:
    // An index rather than a pointer, so it stays valid when the vector grows.
    std::size_t last_ = 0;
};

// The second pass: elements into the new-elements bank.
class GENERATE_SINK : public NET_RECORD_SINK {
public:
    // Keeps a reference to the collected apertures, which must outlive this sink.
    GENERATE_SINK(COLLECT_SINK& collected, int startLayer)
        : collected_(collected), startLayer_(startLayer) {}

    // The layer comes from the access argument and not from record.access, unlike in Draw. Finish
    // writes to the current element, so it may run only when one was really added.
    void Flash(const NET_RECORD& record, int access, const DC_SHAPE& shape, lPOINT at) override {
        Open(access, kFlash, shape, record.dcode);
        if (!AddFlashElement(at)) {
            return;
        }
        Finish(record);
    }
    void Draw(const NET_RECORD& record, const DC_SHAPE& shape, lPOINT a, lPOINT b) override {
        Open(record.access, kStraight, shape, record.dcode);
        if (!AddStraightElement({a, b})) {
            return;
        }
        Finish(record);
    }
    void TestPoint(bool primary, lPOINT at) override {
        (primary ? primaryPoints : secondaryPoints).push_back(at);
    }

    // With start layer 10, access 0 lands on 10 and access 3 on 13. The cap keeps the result a
    // valid index of target_; from start layer 250, access 5 and everything above it share layer
    // 255.
    int LayerOf(int access) const { return std::min(startLayer_ + access, kLastLayer); }

    // The layers this pass has opened. FlagSingleLocationNets walks just these, and the highest of
    // them ends the range that is compacted.
    SET_OF_SMALL_INTS layers;
    std::vector<lPOINT> primaryPoints;
    std::vector<lPOINT> secondaryPoints;

private:
    void Open(int access, std::uint8_t kind, const DC_SHAPE& shape, std::int32_t explicitDCode) {
        const int layer = LayerOf(access);
        // The question about existing data comes at most once for a layer, before the import opens
        // its first region there. Answering No abandons the whole import, not just this layer.
        if (!target_[static_cast<std::size_t>(layer)]) {
            target_[static_cast<std::size_t>(layer)] = true;
            layers.Set(layer, true);
            if (LayerHasData(layer) && !AskWarning(kWarnLayerHasData, kAskYesDefault, layer)) {
                throw ErrorGuardAbort{kWarnLayerHasData};
            }
        }
        std::uint32_t dcode = kNoDCode;
        // A refused number belongs to another shape, so using it here would draw the element with
        // the wrong aperture. Such records, those without a number and those whose number has no
        // D-code take the D-code that NumberApertures gave the equal shape.
        if (explicitDCode != 0 && !collected_.refusedDCodes.contains(explicitDCode)) {
            dcode = BoardDCodes().GetDCodeIndex(explicitDCode);
        }
        if (dcode == kNoDCode) {
            const NET_APERTURE* aperture = collected_.Find(shape);
            dcode = aperture != nullptr ? aperture->dcode : kNoDCode;
        }
        // Consecutive elements with the same layer, kind and D-code go into one region. The -1 in
        // layer_ forces the first opening. This relies on nothing else opening a region between
        // two calls of this sink during the pass.
        if (layer != layer_ || kind != kind_ || dcode != dcode_) {
            OpenRegion({kNewUnselectedBank, layer, 1}, kind, dcode);
            layer_ = layer;
            kind_ = kind;
            dcode_ = dcode;
        }
    }

    // Works on the element just added, so nothing may be added between the adding call and this
    // one. A record without a reference leaves the element's properties alone.
    static void Finish(const NET_RECORD& record) {
        *GetCurrentNetWord() = NetWordOfRecord(record);
        if (!record.reference.empty()) {
            if (EL_PROP_LIST* props = GetCurrentElementProps()) {
                SetComponentNameAndPin(Board().properties, *props, record.reference, record.pin);
            }
        }
    }

    COLLECT_SINK& collected_;
    int startLayer_;
    // One slot more than the last layer, so that layer 255 itself can be an index.
    std::array<bool, kLastLayer + 1> target_{};
    int layer_ = -1;
    std::uint8_t kind_ = 0;
    std::uint32_t dcode_ = kNoDCode;
};

// 1 + the largest n of the table's "N/C-n" names.
int FirstNoConnectNumber() {
    int largest = 0;
    for (const auto& [name, id] : NetNames().Entries()) {
        std::size_t at = 4;
        // At least one digit must follow the prefix, and the length limit of 13 characters leaves
        // at most nine digits, so stoi cannot overflow an int. "N/C-12" counts as 12, while
        // "N/C-12A" is passed over.
        if (name.rfind("N/C-", 0) == 0 && name.size() > at && name.size() < 14 &&
            name.find_first_not_of("0123456789", at) == std::string::npos) {
            largest = std::max(largest, std::stoi(name.substr(at)));
        }
    }
    // The result is at least 1, also for an empty table, which matters because a counter of 0 in
    // NET_FILE_STATE switches the renaming off.
    return largest + 1;
}

// Whether the job's D-code of that number has a shape of its own that the
// file's differs from.
bool DCodeTakenByOtherShape(DCODE_TABLE& dcodes, std::int32_t number, const DC_SHAPE& shape) {
    // A D-code whose x and y are both 0 counts as having no shape yet, so the file may define it.
    // A file shape of that kind never conflicts either.
    const DC_SHAPE* existing = dcodes.GetDCodeShape(number);
    const auto sized = [](const DC_SHAPE& s) { return s.x != 0 || s.y != 0; };
    return existing != nullptr && sized(*existing) && sized(shape) &&
           !ShapesEqual(*existing, shape, kShapeTolerance);
}

// The first tool neither defined nor used. Tools this import defined have
// no elements yet, so a tool merely unused may be one of them.
std::uint32_t FirstFreeTool(const NC_TOOL_TABLE& tools, const DCODE_TABLE& dcodes) {
    // Tool 0 is left out because 0 is the answer for no free tool.
    for (std::uint32_t tool = 1; tool <= kLastTool; ++tool) {
        if (IsNCToolUndefinedAndUnused(tools, dcodes, tool)) {
            return tool;
        }
    }
    return 0;
}

// The tool of a tool aperture: the number the file gives (defined when no
// element uses it yet), else the tool of that diameter, else a new one.
std::uint32_t ToolOfAperture(const DC_SHAPE& shape) {
    DCODE_TABLE& dcodes = BoardDCodes();
    NC_TOOL_TABLE& tools = BoardTools();
    // In a tool shape y carries the tool number and x the diameter; a y of 0 means the file gave
    // no number.
    std::uint32_t tool = static_cast<std::uint32_t>(shape.y);
    if (tool == 0) {
        tool = FindToolWithDiameter(tools, shape.x);
        if (tool != 0) {
            return tool;
        }
        tool = FirstFreeTool(tools, dcodes);
        if (tool == 0) {
            ReportError(kErrTooManyToolCodes);
            throw ErrorGuardAbort{kErrTooManyToolCodes};
        }
    } else if (!IsNCToolUnused(tools, dcodes, tool)) {
        // A tool already in use keeps its own definition, and the file's diameter is not applied
        // to it.
        return tool;
    }
    // Reached with a newly found free tool or with a numbered tool that no element uses. The type
    // is the low seven bits of the shape's data, so 0x82 would give type 2.
    DefineNCTool(tools, dcodes,
                 {.tool = tool,
                  .diameter = shape.x,
                  .type = static_cast<std::uint8_t>(shape.data & 0x7F),
                  .params = {}});
    return tool;
}

// D-codes for the collected apertures: an explicit number defines that
// D-code unless the job has it with another shape; new numbers follow the
// largest explicit one; tools get a tool number first.
void NumberApertures(COLLECT_SINK& collected) {
    DCODE_TABLE& dcodes = BoardDCodes();
    // The largest number must be known before the first new one is handed out, hence a loop of its
    // own ahead of the numbering.
    std::int32_t largestExplicit = 0;
    for (const NET_APERTURE& aperture : collected.apertures) {
        largestExplicit = std::max(largestExplicit, aperture.explicitDCode);
    }
    // With explicit numbers up to 620 the search for a new D-code is given 621, and with none it
    // is given 501. The outer minimum keeps it at 99999 when the file already uses that number.
    const std::int32_t next = std::min(std::max(kNewApertureBase, largestExplicit) + 1, kLastDCode);
    for (NET_APERTURE& aperture : collected.apertures) {
        // A copy, because a tool shape gets its tool number written into y below. The collected
        // shape stays as the file gave it, so the second pass can still find it by shape.
        DC_SHAPE shape = aperture.shape;
        const std::int32_t number = aperture.explicitDCode;
        if (number != 0 && !collected.refusedDCodes.contains(number)) {
            if (!DCodeTakenByOtherShape(dcodes, number, shape)) {
                if (!dcodes.SetDCodeShape(number, shape)) {
                    ReportError(kErrTooManyDCodes);
                    throw ErrorGuardAbort{kErrTooManyDCodes};
                }
                aperture.dcode = dcodes.GetDCodeIndex(number);
                continue;
            }
            // If the file uses number 30 for two different sized shapes, the first defines D-code
            // 30 and the second finds it taken. From then on 30 is refused for both, and the
            // second pass tells them apart by shape: the first still reaches D-code 30, the second
            // its own.
            collected.refusedDCodes.insert(number);
        }
        if (shape.kind == kShapeTool) {
            shape.y = static_cast<std::int32_t>(ToolOfAperture(shape));
        }
        aperture.dcode =
            FindOrCreateDCodeForShape(dcodes, shape, kGenEqualAnyFree, next, kShapeTolerance);
        if (aperture.dcode == kNoDCode) {
            ReportError(kErrTooManyToolCodes);
            throw ErrorGuardAbort{kErrTooManyToolCodes};
        }
    }
}

// A net whose flashes all lie at one point and that draws no trace connects
// nothing: its flashes become N/C.
void FlagSingleLocationNets(const SET_OF_SMALL_INTS& layers) {
    // Takes two walks over the new bank, because whether a net is single is known only after all
    // its elements on all layers have been seen. It has to run before the commit, while the new
    // elements are still in that bank.
    struct NET_PLACE {
        lPOINT at;
        bool single = true;
    };
    std::unordered_map<std::int32_t, NET_PLACE> places;
    places.reserve(NetNames().Count());
    const auto visit = [&places, &layers](bool flag) {
        for (int layer = 0; layers.Next(layer);) {
            const LAYER_ENTRY& entry =
                Board().banks[kNewUnselectedBank].entries[static_cast<std::size_t>(layer)];
            for (SUBLAYER* sub = entry.first; sub != nullptr; sub = sub->next) {
                for (REGION* region = sub->chain; region != nullptr; region = region->next) {
                    ForEachRecordData(region, [&](ELEMENT_RECORD& record) {
                        std::int32_t* word = GetRecordNetWord(region->kind, &record);
                        // Elements without a net word or without a net have nothing to flag and do
                        // not count as places.
                        if (word == nullptr || NetNumberOfWord(*word) == kNetNumberNone) {
                            return;
                        }
                        const std::int32_t id = NetNumberOfWord(*word);
                        // The second walk only sets flags. A net with flashes at (100,200) on two
                        // layers gets them flagged, while one more flash at (100,300) or a single
                        // trace leaves the net as it is.
                        if (flag) {
                            const auto it = places.find(id);
                            if (region->kind == kFlash && it != places.end() && it->second.single) {
                                *word |= kNetNoConnectFlag;
                            }
                            return;
                        }
                        // Records already marked N/C do not help decide whether a net connects
                        // something.
                        if ((*word & kNetNoConnectFlag) != 0) {
                            return;
                        }
                        // A draw has no single point, so it gets a placeholder; the test below
                        // clears single for it whatever the coordinates are.
                        const lPOINT at = region->kind == kFlash
                                              ? static_cast<FLASH_RECORD&>(record).point
                                              : lPOINT{0x7FFFFFFF, 0x7FFFFFFF};
                        const auto [it, added] = places.emplace(id, NET_PLACE{at});
                        if (region->kind != kFlash || (!added && it->second.at != at)) {
                            it->second.single = false;
                        }
                    });
                }
            }
        }
    };
    visit(false);
    visit(true);
}

// The board layer is clamped to 0 to 255 because it is stored in one byte. The layer is made
// visible and loses the negative, scratch and fill bits, while its other state bits are kept.
void SetLayer(int layer, std::uint8_t type, int boardLayer) {
    LYDESC& desc = WritableLayerDesc(layer);
    desc.cfg.type = type;
    desc.cfg.bnum = static_cast<std::uint8_t>(std::clamp(boardLayer, 0, kLastLayer));
    desc.cfg.state = static_cast<std::uint8_t>((desc.cfg.state | kLayerVisible) &
                                               ~(kLayerNegative | kLayerScratch | kLayerFill));
}

// Types, board layers and names of the new layers.
void SetImportedLayers(const NET_FILE_STATE& state, const COLLECT_SINK& collected,
                       const GENERATE_SINK& generated, int start, int upper, int lower) {
    const int highest = state.highestAccess;
    // A layer named by a comment takes its access number as board layer. When the file's state
    // says it has layer comments, they are the whole set-up and the default arrangement below is
    // skipped.
    for (const NET_LAYER_COMMENT& comment : collected.comments) {
        const int layer = generated.LayerOf(comment.access);
        SetLayer(layer, comment.type, comment.access);
        WritableLayerDesc(layer).name = comment.name;
    }
    if (state.layerComments) {
        return;
    }
    SetLayer(start, kDrillType, 0);
    // Copper accesses onto the board layers of the job's outer pads when
    // they leave room for all of them.
    const bool mapped = upper > 0 && lower > 0 && std::abs(upper - lower) >= highest;
    const int low = std::min(upper, lower);
    const int high = std::max(upper, lower);
    for (int access = 1; access <= highest; ++access) {
        // With outer pads on board layers 2 and 8 and a highest access of 4, accesses 1, 2 and 3
        // go to 2, 3 and 4, and access 4 goes to 8. Without the mapping the board layer is the
        // access number.
        const int boardLayer = !mapped ? access : access == highest ? high : access + low - 1;
        SetLayer(generated.LayerOf(access), kSignalType, boardLayer);
    }
    int index = 0;
    // Via layers follow the copper ones, in the ascending order of the set. A span stored as 401
    // is named "L1L4"; with a highest access of 4 and no mapping, the first span gets board layer
    // 5.
    for (const int span : state.viaSpans) {
        const int layer = generated.LayerOf(highest + 1 + index);
        SetLayer(layer, kViaType, (mapped ? high : highest) + index + 1);
        WritableLayerDesc(layer).name = FormatString("L%dL%d", span % 100, span / 100);
        ++index;
    }
    // Replaces the signal type set in the loop above, so it must come after it. Two accesses are
    // needed for the upper and the lower side to be different layers.
    if (highest >= 2) {
        WritableLayerDesc(generated.LayerOf(1)).cfg.type = kUpperPadsType;
        WritableLayerDesc(generated.LayerOf(highest)).cfg.type = kLowerPadsType;
    }
}

// The board layers of the job's own outer pad layers, 0 when none.
std::pair<int, int> OuterPadBoardLayers() {
    // If several layers with data have the same pad type, the highest one decides. A 0 on either
    // side makes SetImportedLayers fall back to the access numbers.
    std::pair<int, int> found{0, 0};
    for (int layer = 1; layer <= kLastLayer; ++layer) {
        const LAYER_CFG& cfg = LayerDesc(layer).cfg;
        if (LayerHasData(layer) && cfg.type == kUpperPadsType) {
            found.first = cfg.bnum;
        } else if (LayerHasData(layer) && cfg.type == kLowerPadsType) {
            found.second = cfg.bnum;
        }
    }
    return found;
}

// A layer with the new elements waiting for it: its elements of before are
// recorded as moved in the open undo step.
void MoveLayerWithNewElements(int dst, int src) {
    // The source entries are recorded before the move and the destination entries after it, so
    // that the undo step has both ends. The sublayers of the new banks are moved separately in
    // between and get no record here.
    for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
        RecordUndoLayerEntry(BankLayerEntry(bank, src), 1);
    }
    MoveLayer(dst, src);
    for (const std::uint32_t bank : {kNewUnselectedBank, kNewSelectedBank}) {
        MoveSublayers(BankLayerEntry(bank, dst), BankLayerEntry(bank, src));
    }
    for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
        RecordUndoLayerEntry(BankLayerEntry(bank, dst), 0);
    }
}

// The empty layers of the range go, the layers above them in the range
// moving down; done before the commit, so that the step records the new
// elements where they end. The number of layers removed.
int CompactImportedLayers(int first, int last) {
    // For layers 10 to 14 with 11 and 13 empty, 12 moves to 11 and 14 to 12, and the result is 2.
    // The target is always a layer found empty or already vacated, so no move lands on data.
    int to = first;
    int removed = 0;
    for (int layer = first; layer <= last; ++layer) {
        if (!LayerHasData(layer)) {
            // Takes back whatever set-up SetImportedLayers gave a layer that received no elements.
            InitLayerDescriptor(layer);
            ++removed;
            continue;
        }
        if (to != layer) {
            MoveLayerWithNewElements(to, layer);
        }
        ++to;
    }
    RecountBankTopLayers(kAllBanks);
    return removed;
}

// The extra test points on the free layers after the import's.
void PlaceTestPoints(GENERATE_SINK& generated, int after) {
    // Counts up only for a list that has points: after layer 12, both lists take 13 and 14, while
    // secondary points alone take 13.
    int layer = after;
    const std::pair<const std::vector<lPOINT>*, char> lists[] = {{&generated.primaryPoints, 'U'},
                                                                 {&generated.secondaryPoints, 'L'}};
    for (const auto& [points, side] : lists) {
        if (points->empty()) {
            continue;
        }
        // Stops at the first layer that is past the end or holds data, so existing elements are
        // never mixed with test points; the points not yet placed are left out.
        if (++layer > kLastLayer || LayerHasData(layer)) {
            return;
        }
        LYDESC& desc = WritableLayerDesc(layer);
        desc.name = FormatString("CP%c test points", side);
        desc.color = kTestPointColour;
        // Passes the layer's present board layer back in, so that only its type and state change.
        SetLayer(layer, kOtherType, desc.cfg.bnum);
        OpenRegion({kNewUnselectedBank, layer, 1}, kFlash,
                   FindOrCreateDCodeForShape(BoardDCodes(), MakeShape(kShapePolygon, 0, 0),
                                             kGenEqualAnyFree, kNewApertureBase, 0));
        for (const lPOINT at : *points) {
            AddFlashElement(at);
        }
    }
}

// "NNAMEk" names hand their ids to their long names.
void RenameAliases(const NET_FILE_STATE& state) {
    NET_NAME_TABLE& names = NetNames();
    for (const std::string& alias : state.aliases) {
        // The alias "12 LONG_SIGNAL" gives the key "12" and looks for the net "NNAME12". The
        // elements need no change, since they hold the id, which just gets another name.
        const std::size_t blank = alias.find(' ');
        const std::string key = alias.substr(0, blank);
        const std::size_t longAt = alias.find_first_not_of(' ', blank);
        if (blank == std::string::npos || longAt == std::string::npos) {
            continue;
        }
        const std::int32_t id = names.Find("NNAME" + key);
        // The file may define an alias for a net that no element uses; then there is no id to
        // rename.
        if (!IsNamedNetNumber(id)) {
            continue;
        }
        // The short name goes first, so that the id never stands under two names.
        names.Remove("NNAME" + key);
        names.Assign(alias.substr(longAt), id);
    }
}

// Returns only true; every failure leaves by an exception, which the caller turns into a clean-up.
bool ReadAndGenerate(std::string_view bytes, const std::string& name, int startLayer) {
    NET_FILE_STATE state;
    state.scale = DefaultNetFileScale();
    if ((CamSettings().Get(settings::kNetlistImportFlags) & settings::kNetlistRenameNoConnectBit) !=
        0) {
        state.noConnectCounter = FirstNoConnectNumber();
    }
    // Looked up before the import sets any layer types, as the new layers may get the same pad
    // types and would then be found instead of the job's own.
    const auto [upper, lower] = OuterPadBoardLayers();
    COLLECT_SINK collected;
    const std::string progressName = "\"" + name + "\"";
    ReadNetRecords(bytes, progressName, NetReadMode::kCollect, 0, 2, state, collected);
    NumberApertures(collected);
    // Ensures an upper and a lower access even if the file names fewer. It is done before the
    // second pass, which is given the same state.
    state.highestAccess = std::max(state.highestAccess, 2);
    // The second pass may change the state it is given, so the layer set-up and the aliases work
    // from the values as they stood after the first.
    const NET_FILE_STATE collectedState = state;
    GENERATE_SINK generated(collected, startLayer);
    ReadNetRecords(bytes, progressName, NetReadMode::kGenerate, 1, 2, state, generated);
    WorkingStatus("Finalizing '%s'", name);
    FlagSingleLocationNets(generated.layers);

    // The layers' set-up, their moves, the test-point layers and the new
    // elements are one undo step.
    const EditCommandScope step;
    // Must come before the first change to a layer descriptor, or undo could not bring the old
    // table back.
    RecordUndoLayerTable();
    SetImportedLayers(collectedState, collected, generated, startLayer, upper, lower);
    int last = startLayer;
    for (int layer = 0; generated.layers.Next(layer);) {
        last = std::max(last, layer);
    }
    // Each removed layer brings the end of the range down by one, so last then names the highest
    // layer still in use and the test points can follow it directly.
    last -= CompactImportedLayers(startLayer, last);
    PlaceTestPoints(generated, last);
    CommitNewElementsRedraw(false, true, false);
    RenameAliases(collectedState);
    return true;
}

} // namespace

bool ImportNetFile(Job& job, const std::string& path, const std::string& name, int startLayer) {
    const CurrentJobScope jobScope(job);
    const std::optional<FILE_BYTES> file = ReadRegularFileBytes(path);
    if (!file) {
        ReportReadError(path);
        return false;
    }
    const CWarningsScope warnings;
    const CBusyScope busy(2);
    const BankBytesScope banks;
    // Net names and tools are copied whole and restored by assignment. For D-codes only the
    // numbers are remembered, and the clean-up deletes those with a number that was not there
    // before.
    const NET_NAME_TABLE names = NetNames();
    std::set<std::int32_t> dcodesBefore;
    for (const DCODE_INDEX_ENTRY& entry : BoardDCodes().Index()) {
        dcodesBefore.insert(entry.number);
    }
    const NC_TOOL_TABLE toolsBefore = BoardTools();
    bool done = false;
    try {
        // A start layer of 0 becomes 1 and one of 300 becomes 255. Both exceptions caught below
        // leave done false, so they lead to the clean-up.
        done = ReadAndGenerate(file->View(), name, std::clamp(startLayer, 1, kLastLayer));
    } catch (const ErrorGuardAbort&) {
    } catch (const USER_CANCEL_EXCEPTION&) {
    }
    WorkingStatus();
    if (!done) {
        // Nothing of a failed import stays: its elements, net names,
        // D-codes and tools.
        ClearBankNoUndo(kNewUnselectedBank);
        NetNames() = names;
        BoardDCodes().DeleteDCodesNotInSet(dcodesBefore);
        BoardTools() = toolsBefore;
        return false;
    }
    SetREFStart(startLayer, name);
    ImportShellService().NotifyJobChanged(true, true);
    ImportShellService().RefreshNetsBar();
    StatusMessage("Net data imported from '%s'", name);
    return true;
}

// Must run before an import of these two kinds is asked for. The job is looked up when an importer
// is called, not here. The netlist importer shows the path as the name, and the net information
// importer ignores the layer.
void InstallNetlistImporter() {
    RegisterFileImporter(FileImporter::kNetlist, [](const std::string& path, int layer) {
        return ImportNetFile(CurrentJob(), path, path, layer);
    });
    RegisterFileImporter(FileImporter::kNetInfo, [](const std::string& path, int /*layer*/) {
        return AddNetInfoFromFile(CurrentJob(), path);
    });
}

} // namespace kv
