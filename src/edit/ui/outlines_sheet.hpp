#pragma once

#include "edit/polygon_outlines.hpp"
#include "foundation/ui/property_sheet.hpp"

#include <string>

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace kv {

class Job;

// "Outlines Settings", the last page of "Outlines": whether traces are
// outlined too, the smallest aperture size outlined, the X and Y margins
// (shown as the user gave them, kept doubled) and whether outlines become
// polygons or F-trace contours. Controls "tracesAlso", "minimumSize",
// "xMargin", "yMargin", "polygons", "fTraces".
class COutlinesPage final : public CPropertyPage {
public:
    explicit COutlinesPage(OUTLINES_SETTINGS& settings, QWidget* parent = nullptr);

    void OnOK() override;

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    OUTLINES_SETTINGS& settings_;
    bool tracesAlso_;
    int output_;
    std::string minimumSize_;
    std::string xMargin_;
    std::string yMargin_;
    QCheckBox* tracesBox_;
    QLineEdit* minimumSizeEdit_;
    QLineEdit* xMarginEdit_;
    QLineEdit* yMarginEdit_;
    QRadioButton* polygons_;
    QRadioButton* fTraces_;
};

// Command 33092: the "Outlines" sheet (layers, options, outline settings);
// on OK the settings are recorded and the outlines generated over the chosen
// layers. Cancel changes nothing.
void RunOutlinesSheet(Job& job);

} // namespace kv
