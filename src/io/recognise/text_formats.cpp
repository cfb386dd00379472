#include "io/recognise/text_formats.hpp"

#include "foundation/text/strings.hpp"
#include "io/recognise/netlist_formats.hpp"
#include "io/text/text_lines.hpp"

#include <algorithm>
#include <array>
#include <cstddef>

namespace kv {

namespace {

// Lines of the head that the line-based sniffers look at.
constexpr int kTextSniffLines = 200;
constexpr std::size_t kTextSniffSize = 16 * 1024;

std::string_view SkipSpace(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && IsSpaceByte(text[at])) {
        ++at;
    }
    return text.substr(at);
}

// A JSON object with a "Header" object.
bool IsGerberJobJson(std::string_view text) {
    if (!SkipSpace(text).starts_with('{')) {
        return false;
    }
    const std::size_t key = text.find("\"Header\"");
    if (key == std::string_view::npos) {
        return false;
    }
    std::string_view rest = SkipSpace(text.substr(key + 8));
    if (!rest.starts_with(':')) {
        return false;
    }
    return SkipSpace(rest.substr(1)).starts_with('{');
}

// "[<" and the version.
bool IsEnvironmentFile(std::string_view text) {
    return text.size() > 2 && text.starts_with("[<") && IsAsciiDigit(text[2]);
}

// "D" and a number, then a separator and more: one aperture per line, in
// most of the lines.
bool IsApertureLine(std::string_view line) {
    std::size_t at = 1;
    while (at < line.size() && IsAsciiDigit(line[at])) {
        ++at;
    }
    return line.starts_with('D') && at > 1 && at < line.size() &&
           std::string_view(" \t,;:=").find(line[at]) != std::string_view::npos &&
           line.find_first_of("0123456789", at) != std::string_view::npos;
}

bool IsApertureList(std::string_view text) {
    TEXT_LINES lines(text);
    std::string_view line;
    int apertures = 0;
    int others = 0;
    for (int n = 0; n < kTextSniffLines && lines.Next(line); ++n) {
        line = TrimSpace(line);
        if (!line.empty()) {
            (IsApertureLine(line) ? apertures : others) += 1;
        }
    }
    return apertures >= 3 && apertures >= others;
}

bool IsIpcD356CommentOrParameter(std::string_view line) {
    return (line.starts_with('C') || line.starts_with('P')) && (line.size() == 1 || line[1] == ' ');
}

// Comment and parameter lines ("C  ", "P  ") and numbered records, with a
// test-point record or the JOB or UNITS parameter.
bool IsIpcD356(std::string_view text) {
    TEXT_LINES lines(text);
    std::string_view line;
    int marks = 0;
    for (int n = 0; n < kTextSniffLines && lines.Next(line); ++n) {
        if (line.starts_with("P  JOB") || line.starts_with("P  UNITS")) {
            ++marks;
        }
        if (TrimSpace(line).empty() || IsIpcD356CommentOrParameter(line)) {
            continue;
        }
        if (line.size() < 3 || !IsAsciiDigit(line[0]) || !IsAsciiDigit(line[1]) ||
            !IsAsciiDigit(line[2])) {
            return false;
        }
        const std::string_view code = line.substr(0, 3);
        marks += code == "317" || code == "327" || code == "017" || code == "027" ? 1 : 0;
    }
    return marks > 0;
}

// Group code 0 and SECTION on the first two lines.
// The first section's opening pair, after any comments (group 999, which
// writers put first to name themselves).
bool IsDxf(std::string_view text) {
    TEXT_LINES lines(SkipSpace(text));
    std::string_view code;
    std::string_view value;
    while (lines.Next(code) && lines.Next(value)) {
        if (TrimSpace(code) != "999") {
            return TrimSpace(code) == "0" && TrimSpace(value) == "SECTION";
        }
    }
    return text.starts_with("AutoCAD Binary DXF");
}

// Two-letter instructions ended by ';', the first an initialisation, pen or
// comment command, and a pen put down or a circle drawn.
bool IsHpgl(std::string_view text) {
    const std::string_view head = SkipSpace(text.substr(0, kTextSniffSize));
    const bool starts = std::ranges::any_of(std::array{"IN", "DF", "SP", "PU", "PA", "CO"},
                                            [head](const char* c) { return head.starts_with(c); });
    const bool draws =
        head.find("PD") != std::string_view::npos || head.find("CI") != std::string_view::npos;
    return starts && draws && CountChar(head, ';') >= 3;
}

// The GDS-TXT header record followed by a library.
bool IsGdsText(std::string_view text) {
    const std::string_view head = text.substr(0, kTextSniffSize);
    return SkipSpace(head).starts_with("HEADER") && head.find("BGNLIB") != std::string_view::npos;
}

bool IsIpc2581(std::string_view text) {
    return text.substr(0, kTextSniffSize).find("<IPC-2581") != std::string_view::npos;
}

// "Tessaralon DRC Violations V" and the version.
bool IsDrcErrorsFile(std::string_view text) {
    constexpr std::string_view kSignature = "Tessaralon DRC Violations V";
    return text.size() > kSignature.size() && text.starts_with(kSignature) &&
           IsAsciiDigit(text[kSignature.size()]);
}

// "U=" and the unit word, then the box: "U=MM X0,10Y0,20".
bool IsDpf(std::string_view text) {
    const std::string_view line = FirstNonBlankLine(text);
    for (const std::string_view units : {"U=INCH X", "U=MIL X", "U=MM X"}) {
        if (line.starts_with(units)) {
            return line.find('Y', units.size()) != std::string_view::npos;
        }
    }
    return false;
}

// The name of the root element, after the declaration, comments and a
// document type.
std::string_view XmlRootName(std::string_view text) {
    constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
    std::string_view head = text.substr(0, kTextSniffSize);
    if (head.starts_with(kUtf8Mark)) {
        head.remove_prefix(kUtf8Mark.size());
    }
    std::string_view rest = SkipSpace(head);
    while (rest.starts_with("<?") || rest.starts_with("<!")) {
        const std::string_view close = rest.starts_with("<!--") ? "-->" : ">";
        const std::size_t end = rest.find(close);
        if (end == std::string_view::npos) {
            return {};
        }
        rest = SkipSpace(rest.substr(end + close.size()));
    }
    if (!rest.starts_with('<')) {
        return {};
    }
    const std::size_t end = rest.find_first_of(" \t\r\n/>", 1);
    return end == std::string_view::npos ? std::string_view() : rest.substr(1, end - 1);
}

} // namespace

std::optional<GuessKind> HeadedTextKindOf(std::string_view text) {
    if (IsDrcErrorsFile(text)) {
        return kGuessErrorFile;
    }
    if (IsDpf(text)) {
        return kGuessDpf;
    }
    if (XmlRootName(text) == "DFMReport") {
        return kGuessDfmFile;
    }
    return NetlistKindOf(text);
}

std::optional<GuessKind> TextFormatKindOf(std::string_view text) {
    if (IsGerberJobJson(text)) {
        return kGuessGerberJob;
    }
    if (IsEnvironmentFile(text)) {
        return kGuessEnvironmentFile;
    }
    if (IsIpc2581(text)) {
        return kGuessIpc2581;
    }
    if (IsDxf(text)) {
        return kGuessDxf;
    }
    if (IsGdsText(text)) {
        return kGuessGdsText;
    }
    if (IsIpcD356(text)) {
        return kGuessIpcD356;
    }
    if (IsHpgl(text)) {
        return kGuessHpgl;
    }
    if (IsApertureList(text)) {
        return kGuessApertureList;
    }
    return std::nullopt;
}

} // namespace kv
