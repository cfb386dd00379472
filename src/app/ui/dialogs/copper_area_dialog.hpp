#pragma once

#include "foundation/containers/small_int_set.hpp"
#include "foundation/files/report_file.hpp"
#include "foundation/ui/dialog_exchange.hpp"
#include "view/navigate/copper_area.hpp"

#include <array>
#include <memory>

class QLabel;
class QLineEdit;
class QRadioButton;

namespace kv {

class CLayersSelect;
class CommandTable;
class Job;

// "Calculate Copper Area": the method ("1414" to "1416"), the board
// thickness ("1506", a dimension), the raster resolution ("1409", 0.005 to
// 20), the report file ("1530", not empty; "&Browse..." and "&View...") and
// the layers ("1063"), refilled for each method. OK stores the parameters.
class CCopperAreaDlg : public ExchangeDialog {
public:
    CCopperAreaDlg(Job& job, QWidget* parent = nullptr);
    ~CCopperAreaDlg() override;

    const SET_OF_SMALL_INTS& Layers() const { return layers_; }

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    void FillLayers(int method);
    int CheckedMethod() const;

    Job& job_;
    view::COPPER_AREA_PARAMS params_;
    SET_OF_SMALL_INTS layers_;
    std::array<QRadioButton*, 3> methods_{};
    QLineEdit* thickness_;
    QLineEdit* resolution_;
    QLineEdit* reportName_;
    std::unique_ptr<IReportNameField> reportField_;
    CLayersSelect* list_;
};

// The copper-area command: the dialog, then on OK the run over its layers
// with the report shown.
void CalculateCopperAreaCommand(Job& job, QWidget* parent);
// 32847 in the main frame's commands, always offered.
void AddCopperAreaCommand(CommandTable& commands, QWidget* parent);

} // namespace kv
