#pragma once

#include "edit/flash/drawn_pads_library_run.hpp"
#include "edit/flash/shape_library.hpp"
#include "foundation/ui/property_sheet.hpp"

#include <string>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QTreeWidget;

namespace kv {

class CLayersCombo;

// "Old Shapes": the mode ("mode") and the first transfer layer
// ("transferLayer").
class COldShapesPage final : public CPropertyPage {
public:
    COldShapesPage(DRAWN_PADS_SETUP& setup, QWidget* parent = nullptr);

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    DRAWN_PADS_SETUP& setup_;
    QComboBox* mode_;
    CLayersCombo* transferLayer_;
};

// "Options": the option bits as boxes and the insert choice, the milestone
// box and the tolerance ("tolerance"), checked as a dimension.
class CDToFOptionsPage final : public CPropertyPage {
public:
    CDToFOptionsPage(DRAWN_PADS_SETUP& setup, QWidget* parent = nullptr);

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    DRAWN_PADS_SETUP& setup_;
    QCheckBox* insideFrame_;
    QCheckBox* rotated_;
    QRadioButton* unmodified_;
    QRadioButton* rotatedSame_;
    QRadioButton* filleted_;
    QCheckBox* outlines_;
    QCheckBox* dimensions_;
    QCheckBox* centres_;
    QCheckBox* milestone_;
    QLineEdit* tolerance_;
    std::string toleranceText_;
};

// "Pad D Code": the D-code 10..99999 ("dcode") and "&This one" or "&First
// unused after this one".
class CPadDCodePage final : public CPropertyPage {
public:
    CPadDCodePage(DRAWN_PADS_SETUP& setup, QWidget* parent = nullptr);

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    DRAWN_PADS_SETUP& setup_;
    QLineEdit* dcode_;
    QRadioButton* thisOne_;
    QRadioButton* firstUnused_;
};

// "Library": the library as a list ("library") kept in step with it: Add
// (Insert), Delete (Delete), Toggle Active (Space or a double click), the
// old and new shape as a file or a D-code for the selected rows, and the
// same three commands in the list's context menu. Its edits stay whether the
// sheet ends with OK or Cancel.
class CDToFShapesPage final : public CPropertyPage {
public:
    CDToFShapesPage(SHAPE_LIBRARY& library, QWidget* parent = nullptr);

    void AddEntry();
    void DeleteSelected();
    void ToggleSelected();

protected:
    void DoDataExchange(DialogExchange& exchange) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Fill();
    void ShowRow(int row);
    std::vector<int> SelectedRows() const;
    void SetShapeOfSelected(bool old, bool file);

    SHAPE_LIBRARY& library_;
    QTreeWidget* list_;
};

// Convert Drawn Pads: Single Shape... (33065, Ctrl+Shift+P), Conversion
// Library... (33063), Shape File ▸ Autorecord (33142), Store... (33064),
// Load... (33074), Parameters File ▸ Save... (33072), Restore... (33073).
void InstallDrawnPadsLibraryCommands();

} // namespace kv
