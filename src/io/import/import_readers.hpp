#pragma once

#include "io/import/import_request.hpp"
#include "io/import/import_run.hpp"

#include <functional>
#include <string>
#include <string_view>

namespace kv {

// The readers of the import kinds register here as they land. A reader reads
// the request's bytes (its file's, read by the run) into the import layer
// through the import sink, placing the file's zero at the request's origin
// and subtracting its offset from every point; it returns false when the
// file failed (reported by itself).
using ImportReader = std::function<bool(const ImportRequest& request)>;

// The kind as messages name it ("Gerber", "drill/rout", ...).
std::string_view ImportKindName(ImportKind kind);
// An empty reader takes the kind's reader away. Returns the reader it replaced.
ImportReader RegisterImportReader(ImportKind kind, ImportReader reader);
bool HasImportReader(ImportKind kind);
// The kind's reader, given the request's file read first; without one the
// plain error that reading such files is not available yet, and false.
bool ReadWithImportReader(ImportKind kind, ImportRequest& request);

// Imports that bypass the run: whole files that other libraries own.
enum class FileImporter : int {
    // Every file of an archive.
    kArchive,
    // A job file replacing the current job.
    kJobLoad,
    // A job file merged into the layer.
    kJobImport,
    // An environment file read into the job (replacing its setup).
    kEnvironment,
    kGerberJob,
    kNetlist,
    kGdsText,
    kApertureList,
    kOdbNeutral,
    kIpc2581,
    // Net information of a netlist file onto the job's elements.
    kNetInfo,
};

// The importer's files as messages name them ("aperture list", ...).
std::string_view FileImporterName(FileImporter importer);

// Imports the file into the layer; false when it failed (reported by itself).
using FileImportFunction = std::function<bool(const std::string& path, int layer)>;

// Returns the importer it replaced.
FileImportFunction RegisterFileImporter(FileImporter importer, FileImportFunction function);
bool HasFileImporter(FileImporter importer);
// The registered importer; without one the plain error that importing such
// files is not available yet, and false.
bool ImportWithFileImporter(FileImporter importer, const std::string& path, int layer);

// Registers a reader for its lifetime, then puts back the one it replaced.
class ImportReaderScope {
public:
    ImportReaderScope(ImportKind kind, ImportReader reader);
    ~ImportReaderScope();
    ImportReaderScope(const ImportReaderScope&) = delete;
    ImportReaderScope& operator=(const ImportReaderScope&) = delete;

private:
    ImportKind kind_;
    ImportReader previous_;
};

// The same for a file importer.
class FileImporterScope {
public:
    FileImporterScope(FileImporter importer, FileImportFunction function);
    ~FileImporterScope();
    FileImporterScope(const FileImporterScope&) = delete;
    FileImporterScope& operator=(const FileImporterScope&) = delete;

private:
    FileImporter importer_;
    FileImportFunction previous_;
};

} // namespace kv
