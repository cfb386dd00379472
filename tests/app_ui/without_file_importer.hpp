#pragma once

#include "io/import/import_readers.hpp"

namespace kv {

// A kind of file the program cannot read: its importer taken out for the
// scope and put back at its end.
class WithoutFileImporter {
public:
    explicit WithoutFileImporter(FileImporter importer)
        : importer_(importer), saved_(RegisterFileImporter(importer, nullptr)) {}
    ~WithoutFileImporter() { RegisterFileImporter(importer_, saved_); }
    WithoutFileImporter(const WithoutFileImporter&) = delete;
    WithoutFileImporter& operator=(const WithoutFileImporter&) = delete;

private:
    FileImporter importer_;
    FileImportFunction saved_;
};

} // namespace kv
