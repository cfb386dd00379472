#pragma once

#include "foundation/ui/property_sheet.hpp"
#include "geometry/primitives/point.hpp"

#include <functional>
#include <string>

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace kv {

struct CENTROID_VALUES;

// "Settings" of the "Centroid Data" sheet: the file's format, the height of
// the numbers drawn on the board, the first number and the sorted option,
// stored into the values on OK. Controls "format0", "format1", "textSize",
// "startNumber", "sorted".
class CCentroidPage final : public CPropertyPage {
public:
    explicit CCentroidPage(CENTROID_VALUES& values, QWidget* parent = nullptr);

    void OnOK() override;

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    CENTROID_VALUES& values_;
    int format_;
    std::string heightText_;
    std::uint32_t startNumber_;
    bool sorted_;
    QRadioButton* formats_[2];
    QLineEdit* heightEdit_;
    QLineEdit* startEdit_;
    QCheckBox* sortedBox_;
};

// The export origin page, which lives above this library, made for the
// cursor position the sheet opens with; OK leaves the choice in the export
// options.
using OriginPageMaker = std::function<CPropertyPage*(lPOINT cursor)>;

// Generate Centroid Data (32857): "Layer Selection", "Settings" and the
// origin page, then the numbering into the job's ".cen" file as one undo
// step.
void RunCentroidSheet(const OriginPageMaker& originPage);
// Adds the command to the main frame.
void InstallCentroidCommands(OriginPageMaker originPage);

} // namespace kv
