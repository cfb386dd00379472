/*
 * Asks a separate program a question through one temporary file: the request is written to it, the
 * program is run with its path, and the first word then found in it is the answer. The order
 * matters, because request and answer share the file. ExchangeFile deletes it when RunUpdateQuery
 * returns, so the word has to be read before that.
 */
#include "foundation/files/update_query.hpp"

#include "foundation/files/paths.hpp"
#include "foundation/files/program_folders.hpp"
#include "foundation/files/temp_area.hpp"
#include "platform/system.hpp"

#include <cctype>
#include <cstdio>

namespace kv {

namespace {

// Deletes the exchange file on every way out.
class ExchangeFile {
public:
    ExchangeFile() : name_(MakeTempFileName("tmp")) {}
    ~ExchangeFile() { DeleteFileAndClear(name_); }
    ExchangeFile(const ExchangeFile&) = delete;
    ExchangeFile& operator=(const ExchangeFile&) = delete;
    const std::string& Name() const { return name_; }

private:
    std::string name_;
};

void WriteRequest(const std::string& path, const std::string& request) {
    std::FILE* file = std::fopen(path.c_str(), "wbe");
    if (file == nullptr) {
        return;
    }
    std::fwrite(request.data(), 1, request.size(), file);
    std::fclose(file);
}

std::string FirstWord(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rbe");
    if (file == nullptr) {
        return {};
    }
    std::string word;
    // c is an int so that EOF stays distinct from every byte value; a file holding "  2.1 new"
    // gives "2.1".
    int c = std::fgetc(file);
    while (c != EOF && std::isspace(c) != 0) {
        c = std::fgetc(file);
    }
    for (; c != EOF && std::isspace(c) == 0; c = std::fgetc(file)) {
        word += static_cast<char>(c);
    }
    std::fclose(file);
    return word;
}

} // namespace

std::string RunUpdateQuery(const std::string& request) {
    const ExchangeFile exchange;
    if (exchange.Name().empty()) {
        return "?";
    }
    WriteRequest(exchange.Name(), request);
    const std::string program = GetExeSiblingPath("GetLatestVersion");
    if (!PathExists(program)) {
        return "?";
    }
    kv::platform::Processes().RunAndWait(program, {program, exchange.Name()});
    std::string word = FirstWord(exchange.Name());
    // A word such as "FileError" counts as no answer. The search is case-sensitive, and 5 is the
    // length of "Error".
    if (word.size() >= 5 && word.find("Error") != std::string::npos) {
        word.clear();
    }
    return word;
}

} // namespace kv
