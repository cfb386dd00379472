/*
 * Runs silkscreen clipping from a dialog sheet or from two automation members. Both routes first
 * write their choices into the settings record and then call RunSilkscreenClip, which takes just
 * the two layers as arguments and reads the rest from that record. It records the matching macro
 * statement and carries out the clip as one edit step. InstallSilkscreenCommands connects both
 * routes.
 */
#include "generate/ui/silkscreen_sheet.hpp"

#include "app/menus/command_ids.hpp"
#include "app/ui/commands/command_extensions.hpp"
#include "app/ui/commands/command_table.hpp"
#include "automation/script_arguments.hpp"
#include "board/edit/edit_command_scope.hpp"
#include "board/job.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/ui/button_exchange.hpp"
#include "foundation/ui/named_widget.hpp"
#include "generate/clip/silkscreen_clipping.hpp"
#include "generate/tool_layers.hpp"
#include "generate/ui/page_fields.hpp"
#include "generate/ui/tool_pages.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "script/automation/dispatch_table.hpp"
#include "script/automation/script_object_fields.hpp"
#include "script/automation/script_server_table.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <optional>

namespace kv {

namespace {

// The silkscreen layer types, SKU and SKL.
constexpr int kSilkTypeLow = 7;
constexpr int kSilkTypeHigh = 8;
constexpr std::uint32_t kDefaultSilkLayer = 2;
// Returned for refused script arguments, and also the count a run starts from.
constexpr std::int32_t kRefused = -1;

// A result of 0 or less counts as no silkscreen layer found, and layer 2 is offered instead.
std::uint32_t DefaultSilkLayer() {
    const int layer = FindLayerOfTypeRange(kSilkTypeLow, kSilkTypeHigh);
    return layer > 0 ? static_cast<std::uint32_t>(layer) : kDefaultSilkLayer;
}

bool Has(std::uint8_t options, SilkOption bit) {
    return (options & bit) != 0;
}

} // namespace

// Method and delete flag are copied out of the settings, which are written again only in OnOK.
// Index 1 is clipping traces; any other stored method selects index 0, scratches.
CSilkPage::CSilkPage(CAM_SETTINGS& settings, QWidget* parent)
    : CPropertyPage("Parameters", parent), settings_(settings),
      method_(settings.Get(settings::kSilkMethod) == kSilkClipTraces ? 1 : 0),
      deleteOriginals_(Has(settings.Get(settings::kSilkOptions), kSilkDeleteOriginals)) {
    FormatLengthsToStrings({{&shortestText_, settings.Get(settings::kSilkShortest)},
                            {&clearanceText_, settings.Get(settings::kSilkClearance)}});
    auto* layout = new QVBoxLayout(this);
    methods_[0] = Named(new QRadioButton("Correct by &inserting scratches"), "scratches");
    methods_[1] = Named(new QRadioButton("Correct by clipping traces"), "clipTraces");
    layout->addWidget(methods_[0]);
    layout->addWidget(methods_[1]);
    note_ = Named(new QLabel("(NOTE: this method only handles straight traces and standard D "
                             "Code shapes)"),
                  "note");
    layout->addWidget(note_);
    deleteBox_ = Named(new QCheckBox("&Delete original traces"), "deleteOriginals");
    layout->addWidget(deleteBox_);
    auto* form = new QFormLayout;
    shortestEdit_ = AddEdit(form, "Delete clipped traces &shorter than:", "shortest");
    clearanceEdit_ = AddEdit(form, "&Clearance:", "clearance");
    layout->addLayout(form);
    layout->addStretch();
    // Without these connections the note and the delete box would keep their state when the user
    // switches the method.
    for (QRadioButton* button : methods_) {
        connect(button, &QRadioButton::toggled, this, [this] { UpdateEnabling(); });
    }
}

void CSilkPage::DoDataExchange(DialogExchange& exchange) {
    ExchangeText(exchange, *clearanceEdit_, clearanceText_, DDV_Dimension);
    ExchangeText(exchange, *shortestEdit_, shortestText_, DDV_Dimension);
    DDX_Radio(exchange, {methods_[0], methods_[1]}, method_);
    DDX_Check(exchange, *deleteBox_, deleteOriginals_);
}

// Reads the button and not method_, because method_ changes only when the page is exchanged.
void CSilkPage::UpdateEnabling() {
    const bool clipping = methods_[1]->isChecked();
    note_->setEnabled(clipping);
    deleteBox_->setEnabled(clipping);
}

void CSilkPage::OnOK() {
    // The button index is stored directly as the method, so the order of the buttons must match
    // the SilkMethod values.
    settings_.Set(settings::kSilkMethod, static_cast<std::uint8_t>(method_));
    // Only the delete bit is changed; the remaining bits of the byte are read back and kept.
    std::uint8_t options = settings_.Get(settings::kSilkOptions);
    options = static_cast<std::uint8_t>(deleteOriginals_ ? options | kSilkDeleteOriginals
                                                         : options & ~kSilkDeleteOriginals);
    settings_.Set(settings::kSilkOptions, options);
    std::int32_t shortest = 0;
    std::int32_t clearance = 0;
    ParseLengthsWithUnits({{&shortest, shortestText_}, {&clearance, clearanceText_}});
    settings_.Set(settings::kSilkShortest, shortest);
    settings_.Set(settings::kSilkClearance, clearance);
}

// Callers must store clearance, shortest length, method and options before calling, since all four
// are read from the settings here. A negative result means that the run was refused.
int RunSilkscreenClip(std::uint32_t silkLayer, std::uint32_t padLayer) {
    const CAM_SETTINGS& settings = CamSettings();
    const std::uint8_t options = settings.Get(settings::kSilkOptions);
    SILK_CLIP clip;
    clip.silkLayer = silkLayer;
    clip.padLayer = padLayer;
    clip.clearance = settings.Get(settings::kSilkClearance);
    clip.shortest = settings.Get(settings::kSilkShortest);
    clip.insideFrame = Has(options, kSilkInsideFrame);
    clip.deleteOriginals = Has(options, kSilkDeleteOriginals);
    const auto silk = static_cast<std::int32_t>(silkLayer);
    const auto pad = static_cast<std::int32_t>(padLayer);
    // The method selects both the statement and the routine, so the recorded macro and the work
    // done agree. Only the trace clipping statement carries the delete flag. Recording comes
    // before the run, so a run that ends in refusal is recorded as well.
    const bool clipping = settings.Get(settings::kSilkMethod) == kSilkClipTraces;
    if (clipping) {
        FileService().RecordMacroStatementCode(
            kMacroClipSilkscreenTraces,
            {silk, pad, clip.clearance, clip.shortest, clip.insideFrame, clip.deleteOriginals});
    } else {
        FileService().RecordMacroStatementCode(
            kMacroClipSilkscreen, {silk, pad, clip.clearance, clip.shortest, clip.insideFrame});
    }
    // Starts as refused, so the caller gets -1 if the step never sets a count.
    int count = kRefused;
    EditCommandScope step;
    step.Run([&] {
        count = clipping ? ClipSilkscreenTraces(clip) : ScratchSilkscreen(clip);
        // Tells the edit step whether the run succeeded. A count of 0 is a success with nothing
        // counted; only a negative one is a failure.
        return count >= 0;
    });
    return count;
}

void RunSilkscreenSheet(Job& job) {
    CAM_SETTINGS& settings = CamSettings();
    // A local copy whose address goes to two of the pages, so it has to stay alive while the sheet
    // runs. CSilkPage works on the settings record instead, which is why the bits are merged
    // afterwards.
    std::uint8_t options = settings.Get(settings::kSilkOptions);
    CPropertySheet sheet("Clip Silkscreen", QApplication::activeWindow());
    auto* layers = new CToolLayers(DefaultSilkLayer(), nullptr, ToolLayersMode::SilkscreenPadmaster,
                                   &options, 0, "Silkscreen Layer:");
    auto* toolOptions = new CToolOptions(job, &options, 0, kSilkInsideFrame, kSilkMilestone);
    sheet.AddPage(layers);
    sheet.AddPage(toolOptions);
    sheet.AddPage(new CSilkPage(settings));
    // A cancelled sheet drops the local option byte and starts no run.
    if (sheet.exec() != QDialog::Accepted) {
        return;
    }
    // The page wrote the delete bit into the settings; the sheet's pages
    // the others into the byte.
    options =
        static_cast<std::uint8_t>((options & ~kSilkDeleteOriginals) |
                                  (settings.Get(settings::kSilkOptions) & kSilkDeleteOriginals));
    // For example, if the delete box was ticked but the local byte has that bit clear, the merged
    // byte has it set and takes its other bits from the local one. Storing the local byte unmerged
    // would undo the tick.
    settings.Set(settings::kSilkOptions, options);
    toolOptions->Apply();
    // One layer is taken from the chosen set as the silkscreen. With none chosen nothing runs,
    // though the settings are already stored by then.
    int silk = 0;
    if (!layers->Layers().Next(silk)) {
        return;
    }
    RunSilkscreenClip(static_cast<std::uint32_t>(silk), PadmasterLayer());
}

void BindSilkscreenMembers(DispatchTable& table) {
    // (Silkscreen, Padmaster, Clearance, Shortest, InsideFrameOnly[,
    // DeleteOriginalTraces]): -1 for layers outside 1..255 or lengths
    // outside the range, else the run's count.
    const auto member = [](SilkMethod method) {
        // The method is captured by value because the handler is called after the outer lambda has
        // returned.
        return [method](ScriptObjectFields&, DispatchArguments a) {
            const std::int32_t silk = a[0].ToLong();
            const std::int32_t pad = a[1].ToLong();
            // All refusals come before the first Set, so a refused call leaves the settings as
            // they were.
            if (silk < 1 || silk > 255 || pad < 1 || pad > 255) {
                return ScriptVariant(kRefused);
            }
            const std::optional<std::int32_t> clearance = ConvertScriptLength(a[2].ToDouble());
            // Shortest is converted only if the clearance was, and is empty otherwise, so the
            // single test below covers both lengths.
            const std::optional<std::int32_t> shortest =
                clearance ? ConvertScriptLength(a[3].ToDouble()) : std::nullopt;
            if (!shortest) {
                return ScriptVariant(kRefused);
            }
            // The arguments are written into the shared settings because RunSilkscreenClip reads
            // them there. They stay in place after the call and are what the sheet shows next.
            CAM_SETTINGS& settings = CamSettings();
            settings.Set(settings::kSilkClearance, *clearance);
            settings.Set(settings::kSilkShortest, *shortest);
            settings.Set(settings::kSilkMethod, static_cast<std::uint8_t>(method));
            std::uint8_t options = settings.Get(settings::kSilkOptions);
            options = static_cast<std::uint8_t>(a[4].ToBool() ? options | kSilkInsideFrame
                                                              : options & ~kSilkInsideFrame);
            // Only ClipSilkscreenTraces reads a sixth argument and sets the padmaster layer that
            // the sheet uses later. ClipSilkscreen leaves the delete bit and that layer alone and
            // passes its pad layer just to this run.
            if (method == kSilkClipTraces) {
                options =
                    static_cast<std::uint8_t>(a[5].ToBool() ? options | kSilkDeleteOriginals
                                                            : options & ~kSilkDeleteOriginals);
                PadmasterLayer() = static_cast<std::uint32_t>(pad);
            }
            settings.Set(settings::kSilkOptions, options);
            return ScriptVariant(RunSilkscreenClip(static_cast<std::uint32_t>(silk),
                                                   static_cast<std::uint32_t>(pad)));
        };
    };
    // Both names share the handler above and differ only in the method it captured.
    table.BindMember("ClipSilkscreen", member(kSilkScratches));
    table.BindMember("ClipSilkscreenTraces", member(kSilkClipTraces));
}

void InstallSilkscreenCommands() {
    BindSilkscreenMembers(ScriptServerTable());
    AddCommandExtension([](CommandTable& commands, QWidget*) {
        // The job is looked up each time the command runs, so the hook works on the job current at
        // that moment and not on the one at installation.
        commands.SetHooks(kCmdClipSilkscreen, {[] { RunSilkscreenSheet(CurrentJob()); }, {}, {}});
    });
}

} // namespace kv
