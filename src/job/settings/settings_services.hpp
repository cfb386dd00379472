#pragma once

#include "board/store/board_services.hpp"

namespace kv {

class CAM_SETTINGS;

// The board's questions to the settings answered from a settings record. The
// record holds no field for the undo-limit question (a dialog), the text
// fonts (the editing tools) or the transcode report's mode and path, so those
// keep the board's defaults; the Qt shell
// may derive from this to ask the undo question.
class RecordBoardSettings : public BoardSettingsServices {
public:
    explicit RecordBoardSettings(const CAM_SETTINGS& record) : record_(record) {}

    bool DropLayerPathOnImport() override;
    // The record's colour index of the layer; 1 where the record has none in
    // the palette's 1..15.
    std::uint8_t DefaultLayerColor(int layer) override;
    std::uint8_t LayerTypeColor(int type) override;
    // Entries 0..16; 0 beyond them.
    std::uint32_t PaletteColor(int index) override;
    SETTINGS_NUMBER_FORMAT NumberFormat(NumberFormatUse use) override;
    // The drill import's first new D-code.
    std::int32_t ToolDCodeStart() override;
    // The special modules' ToolsDestinationLayer, kept for the run.
    int SpecialModulesFirstLayer() override;
    bool ApplyComponentRotateMirror() override;

private:
    const CAM_SETTINGS& record_;
};

// The job library's layer of the composition root: the board's settings
// questions answered from the program's record (CamSettings()), and the job
// reader's check behind the foundation's IdentifyJobFile. The program's
// start-up calls it after InstallEngineServices; tests call it too.
// Idempotent.
void InstallSettingsServices();

} // namespace kv
