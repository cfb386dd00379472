#pragma once

#include "edit/overlap/trace_pad_overlap.hpp"
#include "foundation/ui/property_sheet.hpp"

#include <array>
#include <string>

class QLineEdit;
class QRadioButton;

namespace kv {

class Job;

// "Operation", the last page of "Overlap": the element margin (a dimension
// in the display units) and the operation, one of the eleven choices. OK
// writes the margin, the operation and its variant bit into the settings.
// Controls "margin" and "choice0" .. "choice10".
class COverlapPage final : public CPropertyPage {
public:
    explicit COverlapPage(OVERLAP_SETTINGS& settings, QWidget* parent = nullptr);

    void OnOK() override;

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    OVERLAP_SETTINGS& settings_;
    int choice_;
    std::string margin_;
    QLineEdit* marginEdit_;
    std::array<QRadioButton*, kOverlapChoiceCount> choices_{};
};

// Trace/Pad Overlap (32851): the "Overlap" sheet (layers, options, operation)
// from the settings record, then the run of the chosen operation.
void RunOverlapSheet(Job& job);

} // namespace kv
