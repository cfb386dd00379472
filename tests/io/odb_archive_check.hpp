/*
 * Gives the export tests a second opinion on an archive. CheckOdbArchive loads the regular files
 * into memory, takes the layer names, types and the first step from the matrix text, and then goes
 * through the features file of each layer to count records and look up symbols. It reports through
 * ODB_ARCHIVE_CHECK: readable tells whether a matrix was found at all, and symbolsResolve whether
 * the symbols of one layer hold up. The functions are inline because this is a header.
 */
#pragma once

// An ODB++ archive read on its own terms, sharing nothing with the
// converter: the tar entries through libarchive, the matrix rows and, per
// layer of the first step, the records of its features file counted by
// letter with the symbol names they use.
#include <archive.h>
#include <archive_entry.h>
#include <cctype>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace kv {

// The type is the raw text after TYPE= in the matrix. The symbolsResolve flag starts true and is
// only ever lowered, so one bad symbol decides for the whole layer.
struct ODB_LAYER_CHECK {
    std::string type;
    std::map<char, int> records; // 'P', 'L', 'A', 'S'
    std::set<std::string> symbols;
    bool symbolsResolve = true;
};

// The keys of layers are spelled as in the matrix, while the features files are looked up under
// the lower case name.
struct ODB_ARCHIVE_CHECK {
    bool readable = false;
    std::map<std::string, std::string> files; // entry name below the top folder
    std::vector<std::string> rows;            // matrix layer names in row order
    std::map<std::string, ODB_LAYER_CHECK> layers;
};

inline std::string CheckLower(std::string text) {
    for (char& c : text) {
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which a plain char can hold.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// Splits at any white space, so a carriage return at the end of a line is dropped too. A blank
// line gives an empty vector, which callers must test before taking the first token.
inline std::vector<std::string> CheckTokens(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> tokens;
    std::string token;
    while (in >> token) {
        tokens.push_back(token);
    }
    return tokens;
}

// A user symbol resolves when symbols/<name>/features exists; a standard one
// by its letters followed by digits.
inline bool CheckSymbolResolves(const ODB_ARCHIVE_CHECK& check, const std::string& name) {
    static const char* const kStandard[] = {"donut_r", "donut_sr", "rect", "oval", "oct",
                                            "thr",     "hole",     "di",   "r",    "s"};
    for (const char* prefix : kStandard) {
        const std::string p(prefix);
        // The name must be longer than the prefix, or there would be no character to test after
        // it. For "rect20x10" the prefix "rect" is followed by 2 and matches; "ring5" passes no
        // prefix, since "r" is followed by a letter, and needs a symbol folder.
        if (name.size() > p.size() && name.compare(0, p.size(), p) == 0 &&
            (std::isdigit(static_cast<unsigned char>(name[p.size()])) != 0 ||
             name[p.size()] == '.')) {
            return true;
        }
    }
    return check.files.contains("symbols/" + name + "/features");
}

inline ODB_ARCHIVE_CHECK CheckOdbArchive(const std::string& path) {
    ODB_ARCHIVE_CHECK check;
    // Freed through the deleter on each way out, including the early returns.
    std::unique_ptr<archive, decltype(&archive_read_free)> reader(archive_read_new(),
                                                                  archive_read_free);
    archive_read_support_filter_all(reader.get());
    archive_read_support_format_all(reader.get());
    if (archive_read_open_filename(reader.get(), path.c_str(), 1 << 16) != ARCHIVE_OK) {
        return check;
    }
    archive_entry* entry = nullptr;
    while (archive_read_next_header(reader.get(), &entry) == ARCHIVE_OK) {
        std::string name = archive_entry_pathname(entry);
        const std::size_t slash = name.find('/');
        // Drops the top folder, so "job/matrix/matrix" is stored as "matrix/matrix". An entry
        // without a slash ends up with an empty name.
        name = slash == std::string::npos ? std::string() : name.substr(slash + 1);
        std::string data;
        char buffer[8192];
        la_ssize_t n = 0;
        while ((n = archive_read_data(reader.get(), buffer, sizeof buffer)) > 0) {
            data.append(buffer, static_cast<std::size_t>(n));
        }
        // Folders and links are passed over; their data, if any, is read but not kept.
        if (archive_entry_filetype(entry) == AE_IFREG) {
            check.files[name] = data;
        }
    }
    check.readable = check.files.contains("matrix/matrix");
    if (!check.readable) {
        return check;
    }
    std::istringstream matrix(check.files["matrix/matrix"]);
    std::string line;
    std::string step;
    std::string type;
    std::string block;
    while (std::getline(matrix, line)) {
        if (line.find('{') != std::string::npos) {
            block = CheckTokens(line).front();
            // Forget the type of the block before, so that a layer block without a TYPE line does
            // not inherit it.
            type.clear();
            continue;
        }
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) {
            continue;
        }
        const std::string key = CheckTokens(line.substr(0, eq)).empty()
                                    ? std::string()
                                    : CheckTokens(line.substr(0, eq)).front();
        const std::string value = line.substr(eq + 1);
        if (key == "TYPE") {
            type = value;
        } else if (key == "NAME" && block == "STEP") {
            // The first step wins and later ones are ignored. It is kept in lower case because it
            // becomes part of the features path.
            step = step.empty() ? CheckLower(value) : step;
        } else if (key == "NAME" && block == "LAYER") {
            check.rows.push_back(value);
            // The type is copied at the moment the name is met, so TYPE has to stand before NAME
            // within a layer block.
            check.layers[value].type = type;
        }
    }
    for (auto& [name, layer] : check.layers) {
        const auto features =
            check.files.find("steps/" + step + "/layers/" + CheckLower(name) + "/features");
        if (features == check.files.end()) {
            // A layer in the matrix without a features file counts as unresolved and keeps empty
            // records.
            layer.symbolsResolve = false;
            continue;
        }
        std::map<int, std::string> table;
        std::istringstream in(features->second);
        while (std::getline(in, line)) {
            const std::vector<std::string> t = CheckTokens(line);
            if (t.empty()) {
                continue;
            }
            if (t[0][0] == '$' && t.size() >= 2) {
                // A line "$0 r100" enters "r100" under number 0. These lines must come before the
                // records that use them, since the lookup happens while reading.
                table[std::stoi(t[0].substr(1))] = t[1];
            } else if (t[0] == "P" || t[0] == "L" || t[0] == "A" || t[0] == "S") {
                ++layer.records[t[0][0]];
                // Position of the symbol number among the tokens: after one point for a pad (3),
                // after two for a line (5), after start, end and centre for an arc (7). A surface
                // has no symbol, hence 0.
                const std::size_t at = t[0] == "P" ? 3 : t[0] == "L" ? 5 : t[0] == "A" ? 7 : 0;
                if (at != 0 && at < t.size()) {
                    const auto symbol = table.find(std::stoi(t[at]));
                    if (symbol == table.end()) {
                        layer.symbolsResolve = false;
                    } else {
                        layer.symbols.insert(symbol->second);
                    }
                }
            }
        }
        // Checked once per distinct name after the whole file is read; a number missing from the
        // table has already lowered the flag.
        for (const std::string& symbol : layer.symbols) {
            layer.symbolsResolve = layer.symbolsResolve && CheckSymbolResolves(check, symbol);
        }
    }
    return check;
}

} // namespace kv
