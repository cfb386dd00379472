/*
 * Keeps two registries of callbacks, one for readers by import kind and one for whole-file
 * importers, and sends each request to the matching callback. Registering hands back the callback
 * it replaced, and the scope classes use this to put the old one back when they end. A lookup that
 * finds nothing ends in an error box and false, so callers needn't test for a callback first.
 */
#include "io/import/import_readers.hpp"

#include "foundation/reporting/messages.hpp"

#include <map>
#include <string_view>
#include <utility>

namespace kv {

namespace {

// A static inside the function is built on first use, so a registration made during static
// initialisation finds the map ready.
std::map<ImportKind, ImportReader>& Readers() {
    static std::map<ImportKind, ImportReader> readers;
    return readers;
}

std::map<FileImporter, FileImportFunction>& FileImporters() {
    static std::map<FileImporter, FileImportFunction> importers;
    return importers;
}

} // namespace

std::string_view FileImporterName(FileImporter importer) {
    switch (importer) {
    case FileImporter::kArchive:
        return "archive";
    case FileImporter::kJobLoad:
    case FileImporter::kJobImport:
        return "job";
    case FileImporter::kEnvironment:
        return "environment";
    case FileImporter::kGerberJob:
        return "Gerber job";
    case FileImporter::kNetlist:
        return "netlist";
    case FileImporter::kNetInfo:
        return "net info";
    case FileImporter::kGdsText:
        return "GDS-TXT";
    case FileImporter::kApertureList:
        return "aperture list";
    case FileImporter::kOdbNeutral:
        return "ODB++";
    case FileImporter::kIpc2581:
        return "IPC-2581";
    }
    // Reached only by a value outside the enumeration; the message then reads "Importing these
    // files is not available yet".
    return "these";
}

std::string_view ImportKindName(ImportKind kind) {
    switch (kind) {
    case ImportKind::kGerber:
        return "Gerber";
    case ImportKind::kDrillRout:
        return "drill/rout";
    case ImportKind::kHpgl:
        return "HPGL";
    case ImportKind::kDpf:
        return "DPF";
    case ImportKind::kOdb:
        return "ODB++";
    case ImportKind::kBitmap:
        return "bitmap";
    case ImportKind::kNetlist:
        return "netlist";
    case ImportKind::kDxf:
        return "DXF";
    case ImportKind::kPdf:
        return "PDF";
    case ImportKind::kIpc2581:
        return "IPC-2581";
    case ImportKind::kGdsText:
        return "GDS-TXT";
    }
    return "these";
}

// An empty reader is never stored, so a kind found in the map has a reader that can be called.
// HasImportReader relies on this.
ImportReader RegisterImportReader(ImportKind kind, ImportReader reader) {
    ImportReader previous;
    if (const auto found = Readers().find(kind); found != Readers().end()) {
        previous = std::move(found->second);
        Readers().erase(found);
    }
    if (reader) {
        Readers()[kind] = std::move(reader);
    }
    return previous;
}

bool HasImportReader(ImportKind kind) {
    return Readers().contains(kind);
}

bool ReadWithImportReader(ImportKind kind, ImportRequest& request) {
    const auto found = Readers().find(kind);
    // Tested before loading, so the file isn't read when nothing can handle it.
    if (found == Readers().end()) {
        ErrorBox("Reading %s files is not available yet", ImportKindName(kind));
        return false;
    }
    // A copy: the reader may register readers of its own.
    const ImportReader reader = found->second;
    // The reader runs only once the bytes are there; a failed load has already been reported.
    return LoadImportBytes(request) && reader(request);
}

bool HasFileImporter(FileImporter importer) {
    return FileImporters().contains(importer);
}

FileImportFunction RegisterFileImporter(FileImporter importer, FileImportFunction function) {
    FileImportFunction previous;
    if (const auto found = FileImporters().find(importer); found != FileImporters().end()) {
        previous = std::move(found->second);
        FileImporters().erase(found);
    }
    if (function) {
        FileImporters()[importer] = std::move(function);
    }
    return previous;
}

bool ImportWithFileImporter(FileImporter importer, const std::string& path, int layer) {
    const auto found = FileImporters().find(importer);
    if (found == FileImporters().end()) {
        ErrorBox("Importing %s files is not available yet: '%s'", FileImporterName(importer), path);
        return false;
    }
    // A copy, so the function stays alive while it runs even if it replaces or removes its own
    // registration.
    const FileImportFunction function = found->second;
    return function(path, layer);
}

ImportReaderScope::ImportReaderScope(ImportKind kind, ImportReader reader)
    : kind_(kind), previous_(RegisterImportReader(kind, std::move(reader))) {}

// Nested scopes of one kind must end in reverse order, or an outer reader is put back too early.
// An empty previous_ just removes the kind's reader.
ImportReaderScope::~ImportReaderScope() {
    RegisterImportReader(kind_, std::move(previous_));
}

FileImporterScope::FileImporterScope(FileImporter importer, FileImportFunction function)
    : importer_(importer), previous_(RegisterFileImporter(importer, std::move(function))) {}

FileImporterScope::~FileImporterScope() {
    RegisterFileImporter(importer_, std::move(previous_));
}

} // namespace kv
