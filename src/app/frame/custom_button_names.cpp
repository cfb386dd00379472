/*
 * Derives the tips and bitmap paths of toolbar buttons from their actions, and adds dropped macro
 * files to a button list. Menu paths are cleaned into file names, while a macro's bitmap lies
 * beside the macro itself.
 */
#include "app/frame/custom_button_names.hpp"

#include "foundation/files/paths.hpp"
#include "foundation/text/format.hpp"
#include "foundation/text/keywords.hpp"
#include "foundation/text/strings.hpp"

namespace kv {

namespace {

constexpr std::size_t kMaximumFileName = 100;

bool IsUtf8Continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

std::string LastMenuName(std::string_view path) {
    const std::size_t bar = path.rfind('|');
    return std::string(TrimSpace(bar == std::string_view::npos ? path : path.substr(bar + 1)));
}

std::string CommandButtonTip(std::string_view path, int index) {
    std::string tip = LastMenuName(path);
    // The index counts from 0, so buttons 0 to 8 get Alt+1 to Alt+9 and later ones get no key.
    if (index >= 0 && index < 9) {
        tip += FormatString(" (Alt+%d)", index + 1);
    }
    return tip;
}

std::string MenuPathFileName(std::string_view path, int index) {
    std::string name;
    for (const char c : path) {
        const bool control = static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
        // A dot is dropped only while the name is still empty: "../a.b" becomes "a.b".
        if (c == '/' || c == '\\' || control || (c == '.' && name.empty())) {
            continue;
        }
        name += c;
    }
    if (name.size() > kMaximumFileName) {
        std::size_t end = kMaximumFileName;
        // name[end] is the first byte to be cut. If it continues a UTF-8 character, the cut moves
        // back to that character's start: a two-byte character at bytes 99 and 100 is dropped
        // whole, leaving 99 bytes.
        while (end > 0 && IsUtf8Continuation(name[end])) {
            --end;
        }
        name.resize(end);
    }
    return name.empty() ? FormatString("Button%d", index + 1) : name;
}

std::string CommandButtonBitmapPath(std::string_view bitmapFolder, std::string_view path,
                                    int index) {
    return std::string(bitmapFolder) + MenuPathFileName(path, index) + ".bmp";
}

std::string ScriptButtonTip(std::string_view path) {
    return GetFileTitlePart(path);
}

std::string ScriptButtonBitmapPath(std::string_view path) {
    const std::string_view name = GetFileNamePart(path);
    const std::size_t dot = name.rfind('.');
    // The dot is sought in the file name alone, so one in a folder name does not count as an
    // extension. For "m/run.bas" this is 9 - 7 + 3 = 5, which keeps "m/run".
    const std::size_t keep =
        dot == std::string_view::npos ? path.size() : path.size() - name.size() + dot;
    return std::string(path.substr(0, keep)) + ".bmp";
}

std::string DropOnScriptBar(CustomButtonList& buttons, const std::vector<std::string>& paths) {
    std::string report;
    for (const std::string& path : paths) {
        const std::string_view name = GetFileNamePart(path);
        const std::size_t dot = name.rfind('.');
        std::string verdict;
        if (dot == std::string_view::npos || !EqualNoCase(name.substr(dot + 1), "bas")) {
            // Searching the list before each Add also catches a file dropped twice in one go, as
            // the first copy is already in it.
            verdict = "Not a '.bas' file";
        } else if (const int taken = buttons.FindAction(path); taken >= 0) {
            verdict = FormatString("Is already mapped to button #%d", taken + 1);
        } else if (buttons.Add(path)) {
            // Add leaves the flag alone, so it is set here.
            buttons.modified = true;
            verdict = "Added";
        } else {
            verdict = "The toolbar has no room for more buttons";
        }
        report += path + ": " + verdict + "\n";
    }
    return report;
}

} // namespace kv
