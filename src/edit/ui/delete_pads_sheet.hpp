#pragma once

#include "edit/pads/pad_removal.hpp"
#include "foundation/ui/property_sheet.hpp"

#include <string>

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace kv {

class Job;

// "Removal Settings", the last page of "Delete Pads": which pads to remove,
// the pad gap and centre offset (dimensions in the display units), and
// whether removed pads are deleted or transferred. OK writes them into the
// settings. Controls "unused", "stacked", "centreOffsetPads", "padGap",
// "centreOffset", "deleting", "transferring".
class CDeletePadsDlg final : public CPropertyPage {
public:
    explicit CDeletePadsDlg(PAD_REMOVAL_SETTINGS& settings, QWidget* parent = nullptr);

    void OnOK() override;

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    PAD_REMOVAL_SETTINGS& settings_;
    bool unused_;
    bool stacked_;
    bool centreOffsetPads_;
    int removeBy_;
    std::string padGap_;
    std::string centreOffset_;
    QCheckBox* unusedBox_;
    QCheckBox* stackedBox_;
    QCheckBox* centreOffsetBox_;
    QLineEdit* padGapEdit_;
    QLineEdit* centreOffsetEdit_;
    QRadioButton* deleting_;
    QRadioButton* transferring_;
};

// Command 32854: the "Delete Pads" sheet (layers, options, removal
// settings), then the removal over the chosen layers. Cancel changes nothing.
void RunDeletePadsSheet(Job& job);

// Installs the special modules' sheets of this library (Delete Pads,
// Filleting, Trace/Pad Overlap, Generate Polygon Outlines, Snap To
// Padmaster) into the shell's seams.
void InstallPadEditCommands();

} // namespace kv
