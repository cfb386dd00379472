#pragma once

#include "foundation/containers/small_int_set.hpp"
#include "geometry/polygon/polygon_set.hpp"
#include "job/settings/net_extract_params.hpp"
#include "netlist/extract/contour_nets.hpp"
#include "netlist/extract/contour_shorts.hpp"
#include "netlist/extract/handoff_records.hpp"

#include <memory>
#include <string>
#include <vector>

namespace kv {

struct NC_TOOL_TABLE;

// What the engine's calls answer.
enum ContourEngineAnswer : int {
    kCnlDone = 0,
    kCnlFailed = 1,
    kCnlCancelled = 8,
};

// This program's contour netlist engine (docs/contour-netlist-engine.md),
// behind the call sequence the extraction hands the board through. Nets
// come from the groups stamped on the elements as each board layer arrives;
// the words are written when the nets are extracted. One object per run,
// on the UI thread.
class CONTOUR_NET_ENGINE {
public:
    CONTOUR_NET_ENGINE();
    ~CONTOUR_NET_ENGINE();
    CONTOUR_NET_ENGINE(const CONTOUR_NET_ENGINE&) = delete;
    CONTOUR_NET_ENGINE& operator=(const CONTOUR_NET_ENGINE&) = delete;

    // The options from the options text, or else from the options dialog
    // (Cancel answers nonzero); macroText gets them as "key=value, ...".
    // Refused options answer nonzero with the reason in resultText.
    int cnl_init(CEX_APP_PARAMS& cex, CNL_PARAMS& params);
    int cnl_start(CEX_APP_PARAMS& cex, CNL_PARAMS& params);
    int cnl_put_dcode_data(CEX_DCODE_DATA& data);
    // The D-code uses already say which tool shapes join board layers, and
    // rout paths are never stamped: the tools are not needed.
    void cnl_put_NC_data(const NC_TOOL_TABLE& tools);
    int cnl_ready_for_board_data();
    // The groups of the board layer, numbered in their tags, and stamped on
    // the elements that lie on them. Mask board layers give the openings
    // that make a pad an end point with IdentifyMidpoints=Mask.
    int cnl_build_layer_data(int boardLayer, lPOLYGROUP* groups, int count);
    // The status text, with the user's chance to stop (false).
    static bool cnl_progress_message(const std::string& text);
    // The nets numbered and written into the words; both null releases the
    // run's data.
    int cnl_extract_nets(CEX_APP_PARAMS* cex, CNL_PARAMS* params);
    // The IPC-D-356 file of the nets (see WriteContourNetFile), named after
    // BaseFilename or the job, and beside it the short-circuit file when a
    // net joined pads of different names (an earlier one removed when none
    // did).
    int cnl_export_net_list(CEX_APP_PARAMS& cex, CNL_PARAMS& params);

private:
    bool IsEndPoint(int boardLayer, lPOINT at) const;

    CNL_PARAMS params_;
    std::string baseName_;
    int drillLayer_ = 0;
    bool ready_ = false;
    // The use of each D-code by its index in the table.
    std::vector<DCodeUse> uses_;
    std::unique_ptr<CONTOUR_NETS> nets_;
    // The soldermask openings of the upper and the lower side, borrowed.
    std::unique_ptr<GRP_QT> upperMask_;
    std::unique_ptr<GRP_QT> lowerMask_;
    int netCount_ = 0;
    // Taken when an extraction starts, told when its nets are settled; both
    // outlive the release so that the export that follows writes them.
    NAMED_PADS namedPads_;
    std::vector<lPOINT> shorts_;
};

} // namespace kv
