#pragma once

#include "foundation/ui/property_sheet.hpp"

#include <cstdint>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace kv {

class CAM_SETTINGS;
class DispatchTable;
class Job;

// The option bits of the silkscreen clipping (the settings' kSilkOptions).
enum SilkOption : std::uint8_t {
    kSilkInsideFrame = 0x01,
    kSilkDeleteOriginals = 0x02,
    kSilkMilestone = 0x04,
};
enum SilkMethod : std::uint8_t {
    kSilkScratches = 0,
    kSilkClipTraces = 1,
};

// "Parameters" of the "Clip Silkscreen" sheet: the method, the delete-
// originals bit (clipping only), the shortest length and the clearance,
// stored into the settings on OK. Controls "scratches", "clipTraces",
// "deleteOriginals", "shortest", "clearance", "note".
class CSilkPage final : public CPropertyPage {
public:
    explicit CSilkPage(CAM_SETTINGS& settings, QWidget* parent = nullptr);

    void OnOK() override;

protected:
    void DoDataExchange(DialogExchange& exchange) override;
    void UpdateEnabling() override;

private:
    CAM_SETTINGS& settings_;
    int method_;
    bool deleteOriginals_;
    std::string shortestText_;
    std::string clearanceText_;
    QRadioButton* methods_[2];
    QCheckBox* deleteBox_;
    QLineEdit* shortestEdit_;
    QLineEdit* clearanceEdit_;
    QLabel* note_;
};

// The settings' method run on the silkscreen layer against the padmaster, as
// one undo step, recording its statement; the count, -1 when refused.
int RunSilkscreenClip(std::uint32_t silkLayer, std::uint32_t padLayer);
// Clip Silkscreen Traces (32852): the sheet, then the run.
void RunSilkscreenSheet(Job& job);
// The automation's ClipSilkscreen and ClipSilkscreenTraces.
void BindSilkscreenMembers(DispatchTable& table);
// Adds the command and binds the members.
void InstallSilkscreenCommands();

} // namespace kv
