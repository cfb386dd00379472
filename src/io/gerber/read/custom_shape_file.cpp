/*
 * Reads one custom aperture from a text file and hands it back as a shape, to a caller, to the
 * installed loader callback or into a D-code table. After the path is located, the first line of
 * the text chooses between macro primitive statements and aperture comments. Both routes feed an
 * APERTURE_READER that captures into a local shape, so the caller's shape is written only once the
 * read has succeeded. An empty kind name carries a failure upwards. The import's reader placement
 * is shared state, saved before the read and put back after it.
 */
#include "io/gerber/read/custom_shape_file.hpp"

#include "board/dcodes/custom_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/shape_builder.hpp"
#include "foundation/files/case_folded_names.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/files/regular_files.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/format.hpp"
#include "io/gerber/read/aperture_comments.hpp"
#include "io/gerber/read/aperture_reader.hpp"
#include "io/gerber/read/gerber_codes.hpp"
#include "io/gerber/read/gerber_includes.hpp"
#include "io/gerber/read/gerber_parameters.hpp"
#include "io/import/import_context.hpp"
#include "io/placement/reader_placement.hpp"
#include "job/file/environment_file.hpp"

#include <cctype>
#include <new>
#include <optional>
#include <string_view>
#include <vector>

namespace kv {

namespace {

// The reader's placement is the running import's: a shape file borrows it.
class PLACEMENT_SAVE {
public:
    // Takes a copy of the placement; the destructor writes it back on every way out, exceptions
    // included.
    PLACEMENT_SAVE() : saved_(ImportReaderPlacement()) {}
    ~PLACEMENT_SAVE() { ImportReaderPlacement() = saved_; }
    PLACEMENT_SAVE(const PLACEMENT_SAVE&) = delete;
    PLACEMENT_SAVE& operator=(const PLACEMENT_SAVE&) = delete;

private:
    READER_PLACEMENT saved_;
};

std::string_view TrimmedBlock(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    // Without this return, an all-blank text would pass npos to substr, which throws.
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// An IF parameter block where statements are read.
bool IsIncludeBlock(std::string_view block) {
    return block.starts_with('%') &&
           LookUpGerberKeyword(TrimmedBlock(block.substr(1))) == kKeywordIF;
}

// Primitive statements up to a "%" that no digit follows, or the end.
// False after error 173.
bool ReadGerberXStatements(std::string_view text, std::vector<std::string>& statements) {
    std::string statement;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            // A "%" before a digit is dropped and reading goes on: in "1,1,5,0,0*%21,..." the next
            // statement starts at "21".
            if (i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1]))) {
                continue;
            }
            if (IsIncludeBlock(text.substr(i))) {
                ReportError(kErrIncludeNotSupported);
                return false;
            }
            break;
        }
        // Only a "*" completes a statement; text after the last one is not stored.
        if (c == '*') {
            statements.emplace_back(TrimmedBlock(statement));
            // Line ends are left out, so a statement may span lines: "4,1," and "3*" on the next
            // line give "4,1,3".
            statement.clear();
        } else if (c != '\r' && c != '\n') {
            statement.push_back(c);
        }
    }
    return true;
}

// The aperture comments after the units line, until "EOA." or the first
// block that is not a G04 comment.
bool ReadMdaStatements(std::string_view text, APERTURE_COMMENT_LIST& list) {
    std::string comment;
    while (!text.empty()) {
        const std::size_t star = text.find('*');
        const std::string_view block = TrimmedBlock(text.substr(0, star));
        // Without a further "*" the block is the whole rest, and emptying text ends the loop after
        // it.
        text = star == std::string_view::npos ? std::string_view() : text.substr(star + 1);
        if (block.empty()) {
            continue;
        }
        if (!block.starts_with("G04")) {
            // Only the block that ends the list is checked for an IF; another kind of block ends
            // it without an error.
            if (IsIncludeBlock(block)) {
                ReportError(kErrIncludeNotSupported);
                return false;
            }
            return true;
        }
        // A G04 that yields no such text counts as an ordinary comment and is passed over.
        if (!PercentCommentText(block.substr(3), comment)) {
            continue;
        }
        switch (list.Add(comment)) {
        case APERTURE_COMMENT_LIST::Result::kEnd:
            return true;
        case APERTURE_COMMENT_LIST::Result::kAborted:
            return false;
        case APERTURE_COMMENT_LIST::Result::kMore:
            // Leaves the switch only; the loop goes on with the next block.
            break;
        }
    }
    return true;
}

// The path the name stands for; empty after error 25.
std::string LocateShapeFile(const std::string& name, const std::string& folder) {
    const std::string given = ToNativeSeparators(name);
    const std::string path =
        name.empty() ? std::string()
                     : FindPathIgnoringCase(BuildPath(given, AddTrailingBackslash(folder)));
    if (path.empty() || !IsRegularFile(path)) {
        // With no path to show, the message falls back to the name as given.
        ReportFindError(path.empty() ? given : path);
        return {};
    }
    return path;
}

std::string ReadShapeText(const std::string& name, std::string_view text, std::int32_t dcode,
                          DC_SHAPE& shape) {
    const std::string_view firstLine = text.substr(0, text.find('\n'));
    // A text without a line feed is all first line, and rest is then empty.
    const std::string_view rest =
        firstLine.size() < text.size() ? text.substr(firstLine.size() + 1) : std::string_view();
    APERTURE_READER apertures(ImportContext().format);
    apertures.fromFile = false;
    apertures.dcode = dcode;
    apertures.inputName = name.substr(0, kCustomNameLimit);
    DC_SHAPE captured;
    // Makes the definition land in the local shape instead of in the D-code.
    apertures.capture = &captured;
    std::string kind;
    if (firstLine.starts_with('%')) {
        // Index 3 is the first letter of the unit: "%MOMM*%" has 'M' there and "%MOIN*%" has 'I'.
        // With another letter, or a line too short, the database's own unit decides.
        const char units = firstLine.size() > 3 ? firstLine[3] : '\0';
        const bool metric = units == 'M' || (units != 'I' && MetricDatabase());
        // Overwrites the running import's placement, so the caller must hold a PLACEMENT_SAVE. It
        // has to come before the statements run, as they are read in this file's units.
        ImportReaderPlacement().Reset(COORD_FORMAT{metric ? kCoordMetric : std::uint8_t{0}, 3, 3},
                                      {0, 0});
        std::vector<std::string> statements;
        // The statements run only if all of them could be read. An ignored definition is not a
        // failure here; the definesApertures test below deals with it.
        if (!ReadGerberXStatements(rest, statements) ||
            apertures.RunApertureDefinition(statements) == ApertureOutcome::kAborted) {
            return {};
        }
        kind = "GerberX";
    } else if (firstLine.starts_with('G')) {
        double unit = 0;
        std::string units;
        if (firstLine.size() < 4 ||
            !PercentCommentText(TrimmedBlock(firstLine.substr(3, firstLine.find('*') - 3)),
                                units) ||
            !ParseApertureUnitsLine(units, unit)) {
            ReportError(kGerberShapeError, apertures.inputName);
            return {};
        }
        APERTURE_COMMENT_LIST list(apertures, unit, true);
        if (!ReadMdaStatements(rest, list)) {
            return {};
        }
        kind = "MDA";
    } else {
        ReportError(kGerberShapeError, apertures.inputName);
        return {};
    }
    if (!apertures.definesApertures) {
        // A file whose statements define nothing has loaded nothing.
        ReportError(kGerberShapeError, apertures.inputName);
        return {};
    }
    // Failures have all returned by now, which is what leaves the caller's shape unchanged on
    // error.
    shape = captured;
    return kind;
}

} // namespace

std::string ReadCustomShapeFile(const std::string& name, const std::string& folder,
                                std::int32_t dcode, DC_SHAPE& shape) {
    const CWarningsScope warnings;
    const PLACEMENT_SAVE placement;
    const std::string path = LocateShapeFile(name, folder);
    if (path.empty()) {
        return {};
    }
    try {
        const std::optional<FILE_BYTES> bytes = ReadRegularFileBytes(path);
        if (!bytes) {
            ReportReadError(path);
            return {};
        }
        return ReadShapeText(name, bytes->View(), dcode, shape);
    } catch (const std::bad_alloc&) {
        // Turned into a reported failure here, so that callers need only test for an empty result.
        ReportError(kErrInsufficientMemory);
        return {};
    }
}

std::string LoadCustomShapeFile(DCODE_TABLE& table, std::int32_t dcode, const std::string& folder) {
    const DC_SHAPE* current = table.GetDCodeShape(dcode);
    if (current == nullptr || current->kind == kShapeEmpty || current->kind >= kShapeUndefined) {
        ReportError(kErrUndefinedShape, dcode);
        return {};
    }
    const CUSTOM_SHAPE_DATA* data = GetCustomShapeData(*current);
    // The name in the custom shape data goes before customName. It is copied, so the closing
    // message does not depend on the table's shape, which SetDCodeShape replaces.
    const std::string name = data != nullptr ? data->name : current->customName;
    DC_SHAPE shape = *current;
    const std::string kind = ReadCustomShapeFile(name, folder, dcode, shape);
    // The table is touched only after a successful read; if it refuses the shape, the result is
    // empty as well.
    if (kind.empty() || !table.SetDCodeShape(dcode, shape)) {
        return {};
    }
    return FormatString("D%d loaded from file '%s' (%s)", dcode, name, kind);
}

void InstallCustomShapeLoader() {
    // The callback gets no D-code number, so 0 is passed, and the kind name is reduced to success
    // or failure.
    SetCustomShapeLoader([](const std::string& name, const std::string& folder, DC_SHAPE& shape) {
        return !ReadCustomShapeFile(name, folder, 0, shape).empty();
    });
}

} // namespace kv
