#pragma once

#include "foundation/ui/dialog_exchange.hpp"
#include "generate/stencil/check_plot.hpp"

#include <optional>
#include <string>
#include <vector>

class QLineEdit;
class QWidget;

namespace kv {

// "Stencil Checkplot Options": the wall thickness (a length above 0) and the
// decimals of the file (0..3), from and into the settings. Controls "wall",
// "decimals".
class CDialogStencilCheckplot final : public ExchangeDialog {
public:
    explicit CDialogStencilCheckplot(QWidget* parent = nullptr);

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    std::string wallText_;
    int decimals_;
    QLineEdit* wallEdit_;
    QLineEdit* decimalsEdit_;
};

// The layers of the side a check plot works on; -1 for none.
struct CHECKPLOT_LAYERS {
    int stencil = -1;
    int paste = -1;
    int copper = -1;
};
// The upper side, else the lower, whose shown layers include a stencil and a
// paste layer (and perhaps copper); throws when neither side has both.
CHECKPLOT_LAYERS FindCheckPlotLayers();

// One use of the check-plot tool: the areas picked so far, their rows and
// labels.
class STENCIL_CHECKPLOT {
public:
    // Finds the side's layers, the labels' D-code (which new draws take) and
    // the layer "stencil-checkplot"; throws the program's exception.
    explicit STENCIL_CHECKPLOT(const CHECKPLOT_OPTIONS& options);

    // One picked area (its corners) and the text typed for it: its rows and
    // a label beside it on the plot layer, one undo step. False, with the
    // message shown and nothing added, when the area does not serve.
    bool CheckPlotArea(const std::string& label, const std::vector<lPOINT>& corners);
    // The rows into the file the user names; nothing without rows.
    void SaveCheckplotData();

    const std::vector<CHECKPLOT_ROW>& Rows() const { return rows_; }
    const CHECKPLOT_LAYERS& Layers() const { return layers_; }
    int PlotLayer() const { return plotLayer_; }
    std::string CsvText() const;

private:
    bool PlaceLabel(const std::string& label, const lRECT& area);

    CHECKPLOT_OPTIONS options_;
    CHECKPLOT_LAYERS layers_;
    std::vector<lRECT> labelBoxes_;
    std::vector<CHECKPLOT_ROW> rows_;
    int plotLayer_ = 0;
    std::int32_t dcodeNumber_ = 0;
};

// The options asked in the dialog and stored; none after Cancel.
std::optional<CHECKPLOT_OPTIONS> AskCheckPlotOptions(QWidget* parent);

// The check plot behind the view's check-point tool (34109): the options and
// the plot as it starts, each box the tool picks with its text an area, the
// file as it ends.
void InstallStencilCheckPlotTool();

} // namespace kv
