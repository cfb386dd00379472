/*
 * Runs printing in two stages: a dialog that asks and stores the print options, then a command
 * sent to the main frame that prints or previews with them. The stages share no variables; the
 * second reads the options and header font back from the settings and profile. Printing, preview
 * and page set-up all work on the one printer from PrinterDefaults, so a page set-up carries over
 * to the next print.
 */
#include "app/ui/commands/print_commands.hpp"

#include "app/document/job_names.hpp"
#include "app/menus/command_ids.hpp"
#include "app/shell/app_messages.hpp"
#include "app/ui/commands/command_table.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/profile_values.hpp"
#include "job/settings/cam_settings.hpp"
#include "view/print/print_options.hpp"
#include "view/ui/print_dialog.hpp"
#include "view/ui/print_run.hpp"

#include <QApplication>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace kv {

namespace {

// Loading and saving the font must use the same key: a root of "App" gives "App/" followed by the
// settings section name.
std::string PrintFontKey(const std::string& registryRoot) {
    return registryRoot + "/" + std::string(kSettingsProfileSection);
}

view::PRINTER_FONT StoredPrinterFont(const std::string& registryRoot) {
    view::PRINTER_FONT font;
    LoadProfileValues(PrintFontKey(registryRoot), PrinterFontProfile(font.name, font.size), false);
    return font;
}

// Taken afresh for each run, so the paths, current layer and font are those at the time of
// printing.
view::PRINT_SOURCE CurrentPrintSource(const std::string& registryRoot) {
    view::PRINT_SOURCE source;
    source.jobPath = GetJobPathName(false);
    source.jobBinPath = GetJobPathName(true);
    source.currentLayer = CurrentLayer();
    source.font = StoredPrinterFont(registryRoot);
    return source;
}

void RunPrint(QWidget* parent, bool preview, const std::string& registryRoot) {
    view::PRINT_RUN run(view::ReadPrintOptions(CamSettings()), CurrentPrintSource(registryRoot),
                        preview);
    const int pages = run.PageCount();
    // With no pages to print, neither the printer's dialog nor the preview opens.
    if (pages == 0) {
        return;
    }
    QPrinter& printer = PrinterDefaults();
    if (preview) {
        QPrintPreviewDialog dialog(&printer, parent);
        // Qt emits paintRequested when the preview opens and again when its page settings change,
        // so one run may print several times. The run is captured by reference and must outlive
        // the dialog's exec.
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                         [&run](QPrinter* shown) { run.Print(*shown); });
        dialog.exec();
        return;
    }
    QPrintDialog dialog(&printer, parent);
    // A run of 4 pages lets the user pick a range within 1 to 4.
    dialog.setMinMax(1, pages);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    run.Print(printer);
}

// Works on local copies of the options and font, so cancelling stores nothing.
void AskPrintOptions(QWidget* parent, bool preview, const std::string& registryRoot) {
    view::PRINT_OPTIONS options = view::ReadPrintOptions(CamSettings());
    view::PRINTER_FONT font = StoredPrinterFont(registryRoot);
    view::CFilePrintDialog dialog(
        preview, true, options, font, [] { SendCommandToMainFrame(kCmdFilePrintSetup); }, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // Options and font must be stored before the command is sent, because RunPrint takes no
    // options from here and reads both back.
    view::WritePrintOptions(CamSettings(), options);
    SaveProfileValues(PrintFontKey(registryRoot), PrinterFontProfile(font.name, font.size), false);
    SendCommandToMainFrame(preview ? kCmdFilePrintPreview : kCmdFilePrint);
}

} // namespace

QPrinter& PrinterDefaults() {
    static QPrinter* printer = nullptr;
    if (printer == nullptr) {
        printer = new QPrinter(QPrinter::HighResolution);
        // The first call needs a living application object, since the connection that deletes the
        // printer hangs on it. Clearing the pointer keeps the deleted printer from being handed
        // out again.
        QObject::connect(qApp, &QObject::destroyed, [] {
            delete printer;
            printer = nullptr;
        });
    }
    return *printer;
}

void AddPrintCommands(CommandTable& commands, QWidget* parent, const std::string& registryRoot) {
    for (const auto& [id, preview] :
         {std::pair{kCmdPrintView, false}, std::pair{kCmdPrintPreviewView, true}}) {
        // The registry root is copied into the handler, which may run long after the caller's
        // string has gone.
        commands.SetHooks(id, {[parent, preview = preview, registryRoot] {
                                   AskPrintOptions(parent, preview, registryRoot);
                               },
                               {},
                               {}});
    }
    commands.SetHooks(kCmdFilePrint,
                      {[parent, registryRoot] { RunPrint(parent, false, registryRoot); }, {}, {}});
    commands.SetHooks(kCmdFilePrintPreview,
                      {[parent, registryRoot] { RunPrint(parent, true, registryRoot); }, {}, {}});
    commands.SetHooks(kCmdFilePrintSetup, {[parent] {
                                               QPageSetupDialog dialog(&PrinterDefaults(), parent);
                                               dialog.exec();
                                           },
                                           {},
                                           {}});
}

} // namespace kv
