/*
 * Connects the shell to the lower layers, which reach it through service objects and tables of
 * callable engines. InstallAppServices registers everything in one call and has to run before code
 * that relies on those hooks, as the sample job maker does ahead of its import. The service
 * classes mostly forward to functions of the application, while the engine lambdas adapt argument
 * and result types between modules.
 */
#include "app/shell/app_services.hpp"

#include "app/document/document_services.hpp"
#include "app/document/exchange_engines.hpp"
#include "app/document/job_change.hpp"
#include "app/document/job_document.hpp"
#include "app/document/module_engines.hpp"
#include "app/menus/string_table.hpp"
#include "app/shell/app_messages.hpp"
#include "app/shell/import_chaining.hpp"
#include "board/engine_services.hpp"
#include "camcommon/components/component_services.hpp"
#include "edit/layer_moves.hpp"
#include "edit/text/barcode_symbols.hpp"
#include "io/board3d/board_3d_files.hpp"
#include "io/export/export_file.hpp"
#include "io/import/install_file_importers.hpp"
#include "io/import/install_readers.hpp"
#include "io/open/job_file_importers.hpp"
#include "io/open/pdf_pages.hpp"
#include "io/pdf/pdf_translator.hpp"
#include "io/svg/svg_export.hpp"
#include "job/file/job_table_install.hpp"
#include "job/settings/settings_services.hpp"
#include "layers/table/layer_transfers.hpp"
#include "netlist/compare/compare_errors.hpp"
#include "netlist/compare/net_compare_command.hpp"
#include "netlist/ipc356/netlist_import.hpp"
#include "view/colours/layer_colors.hpp"
#include "view/input/absolute_origin.hpp"

namespace kv {

void AppShellServices::PostAppMessage(int subCode, long argument) {
    // The kv:: qualifier is needed: inside the class the plain name finds this member, which would
    // call itself without end. The same holds for the other forwarders that share a name with
    // their target.
    kv::PostAppMessage(subCode, argument);
}

void AppShellServices::PostAppMessageText(int subCode, std::string text) {
    kv::PostAppMessageText(subCode, std::move(text));
}

std::string AppShellServices::ResourceString(int id) {
    return std::string(ResourceText(id));
}

std::string AppShellServices::JobPathName() {
    const JobDocument* document = ActiveDocument();
    if (document == nullptr) {
        return {};
    }
    // A document without a path yet is known by its title; with no active document the result is
    // empty.
    return document->pathName.empty() ? document->title : document->pathName;
}

void AppLayerTableServices::RefreshLayersBar() {
    RefreshLayerBars();
}

void AppLayerTableServices::MarkJobModified() {
    kv::MarkJobModified();
}

void AppLayerTableServices::JobDataChanged() {
    kv::JobDataChanged();
}

void AppLayerTableServices::NotifyViewLayersShown() {
    kv::NotifyViewLayersShown();
}

void InstallExchangeEngines() {
    ExchangeEngines().exportSvg = [](Job&, const std::string& path, bool separateFiles,
                                     bool whiteBackground) {
        SVG_LAYER_COLOURS colours{};
        // Layers count from 1, so entry 0 keeps its value-initialised colour and each index equals
        // its layer number.
        for (int layer = 1; layer < static_cast<int>(colours.size()); ++layer) {
            colours[static_cast<std::size_t>(layer)] = view::GetLayerColor(layer);
        }
        // The save dialog has asked about an existing file; scripts overwrite.
        EXPORT_RUN run;
        run.SetOverwriteConfirmed(true);
        return ExportSVG(run, path, separateFiles, whiteBackground, colours);
    };
    ExchangeEngines().generate3DFiles = [](Job&, const std::string& jobName) {
        const BOARD_3D_FOLDER made = Generate3DFiles(jobName);
        // The failure enum is passed on as a plain int, the form the engine's result type takes.
        return GENERATED_3D_FILES{made.folder, static_cast<int>(made.failure)};
    };
}

void InstallAppServices() {
    InstallEngineServices();
    InstallLayerMoveUndo();
    InstallBarcodeBuilder();
    InstallLayerSwapUndo();
    view::InstallAbsoluteOriginUndo();
    InstallSettingsServices();
    InstallJobTableRecords();
    InstallComponentServices();
    // Static because only the address is handed over: the object has to live on after this
    // function returns. The layer table services below follow the same rule.
    static AppShellServices services;
    SetShellServices(&services);
    static AppLayerTableServices layerTable;
    SetLayerTableServices(&layerTable);
    InstallImportOutlineChaining();
    InstallImportReaders();
    InstallFileImporters();
    InstallJobFileImporters();
    InstallNetlistImporter();
    SetPdfTranslator({PdfPageCountOf, TranslatePdfPageTo});
    ModuleEngines().deleteNetCompareResult = [](Job& job) {
        // The close hook may be unset, for instance when no browser has installed one, and calling
        // an empty one would fail. The browser is closed first, so it is not left open over
        // results that the next call deletes.
        if (NetCompareBrowser().close) {
            NetCompareBrowser().close();
        }
        DeleteNetCompareErrors(job);
    };
    InstallDocumentServices();
    InstallExchangeEngines();
}

} // namespace kv
