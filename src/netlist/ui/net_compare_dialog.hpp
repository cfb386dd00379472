#pragma once

#include "foundation/containers/small_int_set.hpp"
#include "foundation/files/report_file.hpp"
#include "foundation/ui/dialog_exchange.hpp"

#include <memory>

class QCheckBox;
class QLineEdit;

namespace kv {

class CBoardLayerSelect;

// "Compare Netlists": the board layers to compare (starting with the default
// set), the four compare options, the tolerance and the report file.
// "&Compare" stores them all; "&Map NUT" ends the dialog with kMapNutResult
// and stores nothing, so the mapping runs with the board layers the dialog
// started with.
class CNetCompareDlg : public ExchangeDialog {
public:
    static constexpr int kMapNutResult = 1765;

    explicit CNetCompareDlg(QWidget* parent = nullptr);
    ~CNetCompareDlg() override;

    const SET_OF_SMALL_INTS& BoardLayers() const { return boardLayers_; }

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    SET_OF_SMALL_INTS boardLayers_;
    CBoardLayerSelect* list_;
    QCheckBox* onlyNut_;
    QCheckBox* padCenter_;
    QCheckBox* mismatchedNcs_;
    QCheckBox* inconsistencies_;
    QLineEdit* tolerance_;
    QLineEdit* reportName_;
    std::unique_ptr<IReportNameField> reportField_;
};

} // namespace kv
