/*
 * Groups copper into nets, one board layer at a time, and writes the net and short-circuit files.
 * A run goes through cnl_init for the options, cnl_start, the D-code uses,
 * cnl_ready_for_board_data, cnl_build_layer_data for the board layers and cnl_extract_nets; steps
 * that need nets_ or ready_ fail when called too early. Calling cnl_extract_nets with two nulls
 * releases the working data, while the base name, drill layer and shorts stay for
 * cnl_export_net_list.
 */
#include "netlist/extract/contour_engine.hpp"

#include "board/store/board_database.hpp"
#include "board/store/net_names.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/progress.hpp"
#include "foundation/text/format.hpp"
#include "netlist/extract/contour_export.hpp"
#include "netlist/extract/contour_options.hpp"
#include "netlist/extract/extraction_shorts.hpp"
#include "netlist/extract/netlist_layer_types.hpp"
#include "netlist/extract/netlist_stackup.hpp"

#include <filesystem>
#include <system_error>

namespace kv {

namespace {

// Only these two uses connect copper across board layers; a hole with any other use joins nothing.
bool JoinsBoardLayers(DCodeUse use) {
    return use == DCodeUse::kPlatedHole || use == DCodeUse::kViaHole;
}

// The job's path without its extension.
std::string DefaultBaseName(const std::string& jobName) {
    // Only the last extension goes: "boards/main.v2.job" gives "boards/main.v2".
    std::filesystem::path path(jobName);
    return path.replace_extension().string();
}

} // namespace

CONTOUR_NET_ENGINE::CONTOUR_NET_ENGINE() = default;
CONTOUR_NET_ENGINE::~CONTOUR_NET_ENGINE() = default;

int CONTOUR_NET_ENGINE::cnl_init(CEX_APP_PARAMS& cex, CNL_PARAMS& params) {
    std::string base;
    std::string refusal;
    // An options text takes the place of the dialog. Without a text, the dialog is asked only if
    // one is installed and this is not an export run; a false answer from it ends the run.
    if (cex.optionsText != nullptr) {
        if (!ParseContourOptions(cex.optionsText, params, base, refusal)) {
            ErrorBoxText(refusal);
            return kCnlFailed;
        }
    } else if (const auto& dialog = ContourOptionsDialog();
               cex.runKind != kExportRun && dialog && !dialog(params)) {
        return kCnlFailed;
    }
    // This check follows both sources, so neither the text nor the dialog can bring these options
    // in.
    if ((params.options & (kCnlAdjacency | kCnlPhaseTest)) != 0) {
        ErrorBoxText("The netlist extraction does not write adjacency or phase test data");
        return kCnlFailed;
    }
    params_ = params;
    baseName_ = base.empty() ? DefaultBaseName(cex.jobName) : base;
    cex.macroText = ContourOptionsText(params);
    // The macro text names the file only when the options ask for an export or lloydDoyle is set.
    if ((params.options & kCnlExport) != 0 || cex.lloydDoyle) {
        cex.macroText += ", BaseFilename=" + baseName_;
    }
    return kCnlDone;
}

int CONTOUR_NET_ENGINE::cnl_start(CEX_APP_PARAMS& cex, CNL_PARAMS& params) {
    // Leftovers of an earlier run go first. This also empties uses_ and clears ready_, so D-code
    // uses have to be put after cnl_start, not before.
    cnl_extract_nets(nullptr, nullptr);
    params_ = params;
    cex.resultText.clear();
    const NETLIST_STACKUP drill = CheckShownDrillLayer();
    if (!drill.ok) {
        return kCnlFailed;
    }
    drillLayer_ = drill.drillLayer;
    // An export run leaves namedPads_ and shorts_ as they are. Other runs collect the pads now,
    // before the extraction can replace the names in the net words.
    if (cex.runKind != kExportRun) {
        // The words still hold the names of the last net information.
        namedPads_.Collect();
        shorts_.clear();
    }
    nets_ = std::make_unique<CONTOUR_NETS>();
    return kCnlDone;
}

int CONTOUR_NET_ENGINE::cnl_put_dcode_data(CEX_DCODE_DATA& data) {
    if (!nets_ || data.index < 0) {
        return kCnlFailed;
    }
    NoteDCodeUse(uses_, data.index, data.use);
    return kCnlDone;
}

void CONTOUR_NET_ENGINE::cnl_put_NC_data(const NC_TOOL_TABLE& /*tools*/) {}

int CONTOUR_NET_ENGINE::cnl_ready_for_board_data() {
    // Readiness depends on cnl_start having made nets_; without it cnl_build_layer_data and
    // cnl_extract_nets refuse to work.
    ready_ = nets_ != nullptr;
    return ready_ ? kCnlDone : kCnlFailed;
}

int CONTOUR_NET_ENGINE::cnl_build_layer_data(int boardLayer, lPOLYGROUP* groups, int count) {
    if (!ready_ || count < 0) {
        return kCnlFailed;
    }
    const int type = BoardLayerType(boardLayer);
    // Masks are not copper and make no nets. They are kept as trees, one for each side, for
    // IsEndPoint to search.
    if (type == kUpperMaskType || type == kLowerMaskType) {
        auto mask = std::make_unique<GRP_QT>(groups);
        mask->BuildTree();
        (type == kUpperMaskType ? upperMask_ : lowerMask_) = std::move(mask);
        return kCnlDone;
    }
    // Other board layers are passed over with success, so the caller may offer any type.
    if (!IsCopperLayerType(type)) {
        return kCnlDone;
    }
    for (const lPOLYGROUP* group = groups; group != nullptr; group = group->next) {
        // The group's tag holds its net word, and its first polygon's box stands for the extent. A
        // group without polygons has no box to read and is skipped.
        if (group->polys != nullptr) {
            nets_->NoteGroup(boardLayer, NetNumberOfWord(group->tag), group->polys->box);
        }
    }
    SET_OF_SMALL_INTS copper = LayersOfBoardLayer(boardLayer);
    // A board layer can also hold layers of other types; only its copper ones are recorded.
    copper.Filter([](int layer) { return IsCopperLayerType(LayerDesc(layer).cfg.type); });
    const bool combine = (params_.options & kCnlQuick) == 0;
    nets_->RecordBoardLayer(boardLayer, copper, PiercingHoleLayers(boardLayer, drillLayer_),
                            [this, combine](const REGION& region) {
                                // Tells whether a region connects board layers. With the quick
                                // option nothing does; otherwise routing paths do, and other
                                // regions go by the use noted for their D-code. A D-code beyond
                                // the noted ones joins nothing: with 20 entries in uses_, code 35
                                // gives false instead of reading past the end.
                                if (!combine) {
                                    return false;
                                }
                                if (region.kind == kRoutingPath) {
                                    return true;
                                }
                                return region.dcode < uses_.size() &&
                                       JoinsBoardLayers(uses_[region.dcode]);
                            });
    return kCnlDone;
}

bool CONTOUR_NET_ENGINE::cnl_progress_message(const std::string& text) {
    return DefaultProgressText(text);
}

// Without the mask option every point is an end point. With it, a point counts only inside a mask
// opening of its own side, so inner layers, and a side without a mask, have none.
bool CONTOUR_NET_ENGINE::IsEndPoint(int boardLayer, lPOINT at) const {
    if ((params_.options & kCnlMidpointsByMask) == 0) {
        return true;
    }
    const int type = BoardLayerType(boardLayer);
    const GRP_QT* mask = type == kUpperCopperType   ? upperMask_.get()
                         : type == kLowerCopperType ? lowerMask_.get()
                                                    : nullptr;
    return mask != nullptr && FindGroupContainingPoint(mask->Root(), at.x, at.y) != nullptr;
}

int CONTOUR_NET_ENGINE::cnl_extract_nets(CEX_APP_PARAMS* cex, CNL_PARAMS* params) {
    if (cex == nullptr && params == nullptr) {
        nets_.reset();
        upperMask_.reset();
        lowerMask_.reset();
        uses_.clear();
        ready_ = false;
        return kCnlDone;
    }
    // One null alone is no request to release: without cex the call fails, and params may be null.
    if (!ready_ || cex == nullptr) {
        return kCnlFailed;
    }
    // The end points must be marked while the masks are still held, as IsEndPoint searches them.
    nets_->MarkEndPoints([this](int boardLayer, lPOINT at) { return IsEndPoint(boardLayer, at); });
    netCount_ = nets_->Settle();
    // The shorts are read out before the pads they come from are cleared.
    shorts_ = namedPads_.Shorts();
    namedPads_.Clear();
    // Without the count the result text stays empty, as cnl_start left it.
    if ((params_.options & kCnlNoNetCount) == 0) {
        cex->resultText = FormatString("%d nets found", netCount_);
    }
    return kCnlDone;
}

int CONTOUR_NET_ENGINE::cnl_export_net_list(CEX_APP_PARAMS& cex, CNL_PARAMS& params) {
    const std::string path = baseName_ + ".ipc";
    if (!WriteContourNetFile(path, cex, (params.exportOptions & kCnlExportNetNumbers) != 0,
                             drillLayer_)) {
        cex.resultText = FormatString("The net file %s could not be written", path);
        return kCnlFailed;
    }
    const std::string shorts = ShortsFileOfBase(baseName_);
    // With no shorts, a file left by an earlier export is removed so that it cannot pass for the
    // present result. The error code keeps an absent file from throwing, and its value is ignored.
    if (shorts_.empty()) {
        std::error_code error;
        std::filesystem::remove(shorts, error);
    } else if (!WriteShortCircuitsFile(shorts, shorts_)) {
        cex.resultText = FormatString("The short-circuit file %s could not be written", shorts);
        return kCnlFailed;
    }
    return kCnlDone;
}

} // namespace kv
