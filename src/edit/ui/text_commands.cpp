/*
 * Connects the text commands and the Add Text tool to their dialogs. A TEXT_ENTRY is the common
 * form: it is filled either from a summary of the selected blocks or from the settings and the
 * run's text state, edited in place by CTextEntry, and written back to its source by the matching
 * StoreTextEntry. Changing text then applies the summary to the selection, while the tool and the
 * location setup record a macro statement. InstallTextCommands hooks all of this into the program.
 */
#include "edit/ui/text_commands.hpp"

#include "app/document/module_engines.hpp"
#include "app/menus/command_ids.hpp"
#include "app/ui/commands/command_extensions.hpp"
#include "app/ui/commands/command_table.hpp"
#include "app/ui/commands/tool_commands.hpp"
#include "board/edit/edit_command_scope.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/stroke_text.hpp"
#include "board/elements/text_block_geometry.hpp"
#include "board/job.hpp"
#include "board/store/document_services.hpp"
#include "board/tables/text_font_table.hpp"
#include "edit/remembered_options.hpp"
#include "edit/text/custom_font.hpp"
#include "edit/text/text_selection.hpp"
#include "edit/ui/location_setup_dialog.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/format.hpp"
#include "job/settings/cam_settings.hpp"
#include "view/selection/pick_state.hpp"

#include <QDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <string>

namespace kv {

namespace {

// Shown in the font box in place of a font name when the selected blocks do not share one.
constexpr const char* kSeveralFonts = "<Several>";

// A one-line question whose answer is remembered for the run; false on
// Cancel.
bool AskLine(QWidget* parent, const char* caption, std::string& value) {
    // value supplies the first text and takes the answer; on Cancel it is not touched.
    QInputDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("askLine"));
    dialog.setWindowTitle(QString::fromUtf8(caption));
    dialog.setLabelText(QString::fromUtf8(caption));
    dialog.setTextValue(QString::fromStdString(value));
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    value = dialog.textValue().toStdString();
    return true;
}

void ChangeTextByDialog(QWidget* parent) {
    // The same summary is used from start to end: it fills the entry, takes the edited values back
    // and tells ChangeSelectedText what to apply.
    TEXT_SUMMARY summary = SummariseSelectedText();
    TEXT_ENTRY entry = TextEntryFromSummary(summary);
    CTextEntry dialog(entry, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    StoreTextEntry(entry, summary);
    ChangeSelectedText(summary);
}

void SelectTextByDialog(QWidget* parent) {
    // A reference into the remembered options, so an accepted answer is kept for the next call.
    // That holds for an empty one too, though it ends the command without a search.
    std::string& expression = RememberedOptions().text.regex;
    if (!AskLine(parent, "Regex to Match", expression) || expression.empty()) {
        return;
    }
    const int selected = SelectTextByRegex(expression);
    // Zero and positive counts are reported; a negative result ends the command without a message.
    if (selected == 0) {
        SetStatusText("Not found");
    } else if (selected > 0) {
        ShowCountMessage(selected, "text block", "added to selection", false);
    }
}

// The tool's dialog: OK stores the values and records them.
bool RunAddTextDialog(QWidget& parent) {
    CAM_SETTINGS& settings = CamSettings();
    TEXT_TOOL_STATE& state = RememberedOptions().text;
    TEXT_ENTRY entry = TextEntryFromSettings(
        settings, state, view::GetInsertDCodeNumber(CurrentJob(), view::ThePickState()));
    CTextEntry dialog(entry, &parent);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    StoreTextEntry(entry, settings, state);
    const auto fonts = TextFontTable();
    // The statement is made from the accepted entry. An aspect of 1.5 without mirroring gives
    // "AspectRatio=1.5" and "Mirrored=No". The font name is copied into a std::string to get a
    // terminated text, and that temporary lives until the whole call is over, so the c_str()
    // pointers stay valid while the string is formatted.
    FileService().RecordMacroStatementCode(
        kMacroSetTextParameters,
        {FormatString(
            "Height=%s, Font=%s, AspectRatio=%.10g, Angle=%.10g, Mirrored=%s, "
            "CharSpacing=%s, LineSpacing=%s",
            FormatLengthDouble(entry.height).c_str(),
            std::string(
                fonts[static_cast<std::size_t>(entry.font < kExtraFontEntry ? entry.font : 0)].name)
                .c_str(),
            entry.aspect, entry.angle, entry.mirrored ? "Yes" : "No",
            FormatLengthDouble(entry.charSpacing).c_str(),
            FormatLengthDouble(entry.lineSpacing).c_str())});
    return true;
}

void LocationSetupByDialog(QWidget* parent) {
    CAM_SETTINGS& settings = CamSettings();
    TEXT_TOOL_STATE& state = RememberedOptions().text;
    LOCATION_SETUP setup = LocationSetupFromSettings(settings, state);
    CInsLocDlg dialog(setup, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // Stored first, because LocationSetupOptions below is given the settings as well and so finds
    // the new values there.
    StoreLocationSetup(setup, settings, state);
    FileService().RecordMacroStatementCode(kMacroSetTextParameters,
                                           {LocationSetupOptions(setup, settings)});
}

void DownloadCustomFont(int index) {
    // Declared outside the block so that it is still there after the command scope has ended; the
    // status text is set only then.
    std::string path;
    {
        EditCommandScope command;
        command.Run([&] {
            path = DownloadFontToLayers(index, ProgramTextEngine());
            // The new elements are committed before the document is told that the job changed, and
            // both happen inside the command.
            CommitNewElementsRedraw(false, true, true);
            DocumentService().NotifyJobChanged(true, false);
            return true;
        });
    }
    if (!path.empty()) {
        SetStatusText("Font downloaded from: " + path);
    }
}

void AddTextCommands(CommandTable& commands, QWidget* parent) {
    // Unlike the other commands here, this one has no condition, as it works on settings and not
    // on the selection.
    commands.SetHooks(kCmdLocationSetup, {[parent] { LocationSetupByDialog(parent); }, {}, {}});
    commands.SetHooks(kCmdChangeText,
                      {[parent] { ChangeTextByDialog(parent); }, SelectionHoldsTableFontText, {}});
    commands.SetHooks(kCmdReplaceTextWithStrokes,
                      {[] { ReplaceSelectedTextWithStrokes(); }, SelectionHoldsTableFontText, {}});
    // The format is a reference to the remembered one, so OK both keeps it and applies it. An
    // empty format is passed on, whereas the regex command stops at an empty answer.
    commands.SetHooks(kCmdChangeDatePart, {[parent] {
                                               std::string& format =
                                                   RememberedOptions().text.dateFormat;
                                               if (AskLine(parent, "Date Format", format)) {
                                                   ChangeDatePart(format);
                                               }
                                           },
                                           SelectionHoldsTableFontText,
                                           {}});
    commands.SetHooks(kCmdSelectTextByRegex,
                      {[parent] { SelectTextByDialog(parent); }, UnselectedHoldsTextBlock, {}});
}

} // namespace

TEXT_ENTRY TextEntryFromSummary(const TEXT_SUMMARY& summary) {
    const TEXT_BLOCK_NODE& text = summary.text;
    // The stored font name carries the aspect ratio with it. The two are split here, and
    // FormatFontSpec joins them again in StoreTextEntry.
    const FONT_SPEC font = ParseFontSpec(text.fontName);
    TEXT_ENTRY entry;
    entry.change = true;
    entry.same = summary.mask;
    entry.text = text.text;
    entry.height = text.form.height;
    entry.charSpacing = text.form.sizes[0];
    entry.lineSpacing = text.form.sizes[1];
    entry.aspect = font.aspect;
    entry.angle = text.form.angle;
    entry.mirrored = text.form.mirror;
    entry.dcode = summary.dcodeNumber;
    entry.grouped = true;
    const int index = FindTextFont(font.name);
    // The mask is tested before the index: the summary holds one font name even when the blocks
    // differ, and that name may well be in the table. With a shared table font extraFont stays
    // empty, so the dialog adds no extra entry.
    if ((summary.mask & kSameFont) == 0) {
        entry.extraFont = kSeveralFonts;
        entry.font = kExtraFontEntry;
    } else if (index < 0) {
        entry.extraFont = font.name;
        entry.font = kExtraFontEntry;
    } else {
        entry.font = index;
    }
    return entry;
}

TEXT_ENTRY TextEntryFromSettings(const CAM_SETTINGS& settings, const TEXT_TOOL_STATE& state,
                                 std::int32_t dcode) {
    const std::int32_t flags = settings.Get(settings::kTextToolSetting);
    TEXT_ENTRY entry;
    entry.text = state.defaultText;
    // The height is kept as a DIM_UNITS and has to be converted, while the two spacings are taken
    // as they are.
    entry.height = settings.Get(settings::kTextHeight).ToDatabase();
    entry.charSpacing = settings.Get(settings::kTextCharSpacing);
    entry.lineSpacing = settings.Get(settings::kTextLineSpacing);
    entry.aspect = settings.Get(settings::kTextAspectRatio);
    entry.angle = state.angle;
    const int font = settings.Get(settings::kTextFontIndex);
    // Only table fonts are valid for new text: 23 stays 23, while 24 and above become font 0.
    // StoreTextEntry applies the same rule when it saves.
    entry.font = font < kExtraFontEntry ? font : 0;
    entry.dcode = dcode;
    entry.mirrored = (flags & settings::kTextFlagMirrored) != 0;
    entry.grouped = (flags & settings::kTextFlagGrouped) != 0;
    return entry;
}

void StoreTextEntry(const TEXT_ENTRY& entry, CAM_SETTINGS& settings, TEXT_TOOL_STATE& state) {
    // The stored height is read first and then given the new value, so SetFromDatabase works on
    // the existing DIM_UNITS and not on a fresh one.
    DIM_UNITS height = settings.Get(settings::kTextHeight);
    height.SetFromDatabase(entry.height);
    settings.Set(settings::kTextHeight, height);
    settings.Set(settings::kTextCharSpacing, entry.charSpacing);
    settings.Set(settings::kTextLineSpacing, entry.lineSpacing);
    settings.Set(settings::kTextAspectRatio, entry.aspect);
    settings.Set(settings::kTextFontIndex,
                 static_cast<std::uint8_t>(entry.font < kExtraFontEntry ? entry.font : 0));
    // Read, changed and written back so that the other flags survive. With mirrored on and grouped
    // off, one bit is set, one is cleared and the rest stay.
    std::int32_t flags = settings.Get(settings::kTextToolSetting);
    flags =
        entry.mirrored ? flags | settings::kTextFlagMirrored : flags & ~settings::kTextFlagMirrored;
    flags =
        entry.grouped ? flags | settings::kTextFlagGrouped : flags & ~settings::kTextFlagGrouped;
    settings.Set(settings::kTextToolSetting, flags);
    // These three last for the run only and do not go to the settings. The D-code is not read back
    // by TextEntryFromSettings, which gets it from its caller.
    state.angle = entry.angle;
    state.defaultText = entry.text;
    state.dcodeNumber = entry.dcode;
}

void StoreTextEntry(const TEXT_ENTRY& entry, TEXT_SUMMARY& summary) {
    TEXT_BLOCK_NODE& text = summary.text;
    const auto fonts = TextFontTable();
    // An index inside the table gives the table's name, any other gives extraFont. With 24 fonts,
    // 23 is the last table font and 24 takes the extra name. The summary's mask is left alone, so
    // it still tells which values the blocks shared.
    const std::string name = entry.font >= 0 && entry.font < static_cast<int>(fonts.size())
                                 ? std::string(fonts[static_cast<std::size_t>(entry.font)].name)
                                 : entry.extraFont;
    text.fontName = FormatFontSpec({name, entry.aspect});
    text.text = entry.text;
    text.form.height = entry.height;
    text.form.sizes = {entry.charSpacing, entry.lineSpacing};
    text.form.angle = entry.angle;
    text.form.mirror = entry.mirrored;
    summary.dcodeNumber = entry.dcode;
    summary.grouped = entry.grouped;
}

// Uses three separate routes: an extension for the menu commands, two function slots for
// downloading and updating a font, and the dialog of the Add Text tool.
void InstallTextCommands() {
    AddCommandExtension(AddTextCommands);
    ModuleEngines().downloadTextFont = DownloadCustomFont;
    ModuleEngines().updateTextFont = [](int index) {
        // The font is learned while the message is being built, so the box appears only after the
        // work is done.
        InfoBoxText("Font updated: " + LearnFontFromLayers(index, ProgramTextEngine()));
    };
    SetAddTextDialog(RunAddTextDialog);
}

} // namespace kv
