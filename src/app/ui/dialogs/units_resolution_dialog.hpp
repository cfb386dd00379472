#pragma once

#include <QDialog>
#include <string_view>
#include <vector>

class QComboBox;
class QRadioButton;

namespace kv {

// Fills an empty combo box with the unit names (once) and selects the index.
void FillUnitsCombo(QComboBox& combo, const std::vector<std::string_view>& names, int selected);

// "Units and Resolution": the display units (combo "units": "inch", "mil",
// "cm", "mm", "micron") and the database resolution (radios "resolution10nm"
// index 0, "resolution1nm" index 1). It only asks; its caller applies both.
class CUnitsAndResolutionDialog : public QDialog {
public:
    // The resolution starts at the database's; the units at the given index.
    CUnitsAndResolutionDialog(int unitsIndex, QWidget* parent);

    int ResolutionIndex() const { return resolutionIndex_; }
    int UnitsIndex() const { return unitsIndex_; }

    void accept() override;

private:
    QComboBox* units_;
    QRadioButton* resolution10nm_;
    QRadioButton* resolution1nm_;
    int resolutionIndex_;
    int unitsIndex_;
};

} // namespace kv
