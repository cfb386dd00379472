/*
 * Gives a few command ids a common on/off interface over options stored in three places: bits of
 * one settings byte, the selection command values and the layers list options. Reading and writing
 * both pick the place by testing the id, and a toggle reads, inverts and writes back. Also here
 * are the id list of the job-loaded rule and a guard that stops an operation while layers hold
 * elements.
 */
#include "app/frame/document_options.hpp"

#include "app/document/selection_commands.hpp"
#include "app/frame/layers_list_options.hpp"
#include "app/frame/selection_all.hpp"
#include "app/menus/command_ids.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/reporting/messages.hpp"
#include "job/settings/cam_settings.hpp"

#include <array>

namespace kv {

namespace {

// An id added here also needs a branch in both SetDocumentOption and DocumentOptionOn, unless
// ImportOptionBit covers it.
constexpr std::array<int, 5> kOptionIds = {kCmdImportDiscardPaths, kCmdImportSetsCurrentFolder,
                                           kCmdTreatAsScratch, kCmdConfirmDelete,
                                           kCmdConfirmLayerDrag};

// The import options bit of the id; 0 for the other options.
std::uint8_t ImportOptionBit(int id) {
    switch (id) {
    case kCmdImportDiscardPaths:
        return kImportDiscardPathsBit;
    case kCmdImportSetsCurrentFolder:
        return kImportSetsCurrentFolderBit;
    case kCmdTreatAsScratch:
        // Defined with the settings, yet it shares the byte with the two bits from this module's
        // header, so the three must stay distinct.
        return settings::kBlankoutsScratchBit;
    default:
        return 0;
    }
}

void SetDocumentOption(int id, bool on) {
    if (const std::uint8_t bit = ImportOptionBit(id); bit != 0) {
        const std::uint8_t bits = CamSettings().Get(settings::kImportOptions);
        // Rewrites the whole byte with one bit changed: switching 0x08 off in 0x28 leaves 0x20.
        // The operators work in int, hence the cast back.
        CamSettings().Set(settings::kImportOptions,
                          static_cast<std::uint8_t>(on ? bits | bit : bits & ~bit));
    } else if (id == kCmdConfirmDelete) {
        SelectionCommandValues().confirmDelete = on;
    } else if (id == kCmdConfirmLayerDrag) {
        SetLayersListOption(kLayersListAskBeforeInsertBit, on);
    }
}

constexpr std::array kJobLoadedRuleIds = {
    32841, 32858, 32928, 33002, 33040, 33065, 33101, 33114, 33180, 33355, 33474, 33530, 33540,
    33567, 33620, 33644, 33645, 33647, 33648, 33653, 33677, 33725, 33726, 33740, 33746, 33774,
    33786, 33787, 33803, 33811, 33812, 33813, 33814, 33816, 33838, 33850, 33858, 33859, 33860,
    33862, 33885, 33896, 33911, 33924, 33933, 33955, 33964, 33968, 33981, 34005, 34016, 34031,
    34040, 34042, 34044, 34075, 34084, 34108, 34111, 34112, 34121};

} // namespace

std::span<const int> JobLoadedRuleIds() {
    // The span points into a constant of static lifetime, so callers may hold on to it.
    return {kJobLoadedRuleIds.data(), kJobLoadedRuleIds.size()};
}

std::span<const int> DocumentOptionIds() {
    return {kOptionIds.data(), kOptionIds.size()};
}

bool DocumentOptionOn(int id) {
    if (const std::uint8_t bit = ImportOptionBit(id); bit != 0) {
        return (CamSettings().Get(settings::kImportOptions) & bit) != 0;
    }
    if (id == kCmdConfirmDelete) {
        return SelectionCommandValues().confirmDelete;
    }
    // An id that is none of the options reads as off, and SetDocumentOption ignores it.
    return id == kCmdConfirmLayerDrag && LayersListOption(kLayersListAskBeforeInsertBit);
}

void ToggleDocumentOption(int id) {
    const bool on = !DocumentOptionOn(id);
    SetDocumentOption(id, on);
    // The other options are toggled without any macro statement from here.
    if (id == kCmdImportDiscardPaths) {
        FileService().RecordMacroStatementCode(kMacroImportDiscardPaths, {on});
    }
}

bool RefuseWhenDataLoaded() {
    // True tells the caller to stop, and the user has already seen the message by then.
    if (!AnyLayerHoldsElements()) {
        return false;
    }
    ErrorBoxText("This operation can only be done when no data is loaded. Do \"File > New\"");
    return true;
}

} // namespace kv
