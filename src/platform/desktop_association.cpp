/*
 * Registers a program as the default handler of one file type by writing a MIME package, a desktop
 * entry and a line in mimeapps.list under the user's data and config folders. The first two are
 * rebuilt from the association each time, and removal deletes a file only when its bytes equal the
 * rebuilt ones. Changing a generated text therefore makes files written before the change count as
 * somebody else's. mimeapps.list is shared with other programs, so it is split into lines, edited
 * at one place and joined again. Nothing else records what was installed; the files themselves are
 * the state.
 */
#include "platform/desktop_association.hpp"

#include "platform/system.hpp"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>
#include <vector>

namespace kv::platform {

namespace {

constexpr std::string_view kDefaultGroup = "[Default Applications]";
constexpr std::string_view kBlanks = " \t\r\n";

// The type as a file name: "application/x-a" becomes "application-x-a".
std::string TypeFileName(std::string_view mimeType) {
    std::string name(mimeType);
    for (char& c : name) {
        if (c == '/') {
            // Left in, the slash would split the name into a folder and a file once it is joined
            // into a path.
            c = '-';
        }
    }
    return name;
}

// Escapes in one pass over the input, so the '&' of an entity just added is not escaped again:
// a<b&c becomes a&lt;b&amp;c. Apostrophes pass unchanged, which holds as long as the attributes
// built here stand in double quotes.
std::string XmlEscaped(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    // An empty file sets the fail bit on the string stream, not on file, so testing file gives an
    // empty string for it and no value for one that did not open.
    if (!file) {
        return std::nullopt;
    }
    return bytes.str();
}

// Looks at a symbolic link itself, so a dangling one counts as existing. A lookup that fails for a
// reason other than absence also gives a type other than not_found and counts as existing.
bool Exists(const std::string& path) {
    std::error_code error;
    return std::filesystem::symlink_status(path, error).type() !=
           std::filesystem::file_type::not_found;
}

// Removes the file when it holds exactly these bytes; false when it holds
// them and stays.
bool RemoveIfHolding(const std::string& path, const std::string& bytes) {
    // A missing or unreadable file gives no value, which differs from any bytes, so it counts as
    // success just as a file with other contents does.
    if (ReadWholeFile(path) != bytes) {
        return true;
    }
    std::error_code error;
    return std::filesystem::remove(path, error) && !error;
}

// The result is a view into the argument and must not outlive it. Text of blanks alone is answered
// early, because the length could not be computed from npos.
std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// Each line with its '\n', so that joining gives the text back.
std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t lineFeed = text.find('\n', start);
        // "a\nb" gives "a\n" and "b"; a closing line feed adds no empty line after it.
        const std::size_t end = lineFeed == std::string_view::npos ? text.size() : lineFeed + 1;
        lines.emplace_back(text.substr(start, end - start));
        start = end;
    }
    return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
    }
    return text;
}

// Expects a line already trimmed, since a leading blank would hide the '#' of a comment. "a/b = x"
// gives "a/b"; a comment or a line without '=' gives an empty key.
std::string_view KeyOf(std::string_view line) {
    const std::size_t equals = line.find('=');
    if (line.starts_with('#') || equals == std::string_view::npos) {
        return {};
    }
    return Trimmed(line.substr(0, equals));
}

// Where the type's line lies in the first "Default Applications" group.
struct DefaultLinePlace {
    // In each of these, npos means not found.
    std::size_t group = std::string::npos;
    std::size_t line = std::string::npos;
    // The next group's header, or the end.
    std::size_t groupEnd = std::string::npos;
};

DefaultLinePlace FindDefaultLine(const std::vector<std::string>& lines, std::string_view mimeType) {
    DefaultLinePlace place;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view text = Trimmed(lines[i]);
        if (text.starts_with('[')) {
            if (place.group != std::string::npos) {
                place.groupEnd = i;
                return place;
            }
            if (text == kDefaultGroup) {
                place.group = i;
            }
        } else if (place.group != std::string::npos && place.line == std::string::npos &&
                   KeyOf(text) == mimeType) {
            place.line = i;
        }
    }
    place.groupEnd = lines.size();
    return place;
}

// Where the line's first entry starts: after '=' and any blanks.
std::size_t FirstEntryStart(std::string_view line) {
    // The line must hold an '=': without one, npos + 1 wraps to 0 and the search would begin at
    // the key. Line ends are not skipped, so for "a/b=\n" the start is the line feed and not a
    // position past it.
    const std::size_t start = line.find_first_not_of(" \t", line.find('=') + 1);
    return start == std::string_view::npos ? line.size() : start;
}

// "a/b=x.desktop;y.desktop;" gives "x.desktop". Without a ';' the rest of the line is taken and
// the trimming drops its line end.
std::string_view FirstEntry(std::string_view line) {
    const std::string_view value = line.substr(FirstEntryStart(line));
    return Trimmed(value.substr(0, value.find(';')));
}

// The %f is added after the path is escaped, because DesktopExecArgument would double its '%'. The
// check for our own entry compares against this same line.
std::string ExecLine(const DesktopAssociation& association) {
    return "Exec=" + DesktopExecArgument(association.programPath) + " %f";
}

// The first line starting with Exec= decides alone; the other lines of the entry may differ from
// what DesktopEntryText gives.
bool EntryStartsProgram(const std::string& entry, const DesktopAssociation& association) {
    const std::string exec = ExecLine(association);
    for (const std::string& line : SplitLines(entry)) {
        if (line.starts_with("Exec=")) {
            return Trimmed(line) == exec;
        }
    }
    return false;
}

} // namespace

DesktopAssociationFiles DesktopAssociationPaths(const DesktopAssociation& association,
                                                const DesktopFolders& folders) {
    const std::string type = TypeFileName(association.mimeType);
    return {folders.dataHome + "/mime/packages/" + type + ".xml",
            folders.dataHome + "/applications/" + association.entryName,
            folders.dataHome + "/icons/hicolor/scalable/mimetypes/" + type + ".svg",
            folders.configHome + "/mimeapps.list"};
}

// For /opt/a$b the '$' forces quoting and gets a backslash, giving "/opt/a\$b" with the quotes;
// the second pass doubles that backslash, giving "/opt/a\\$b". The passes cannot be swapped, since
// a reader undoes the key file's escapes first and the quoting after them.
std::string DesktopExecArgument(std::string_view path) {
    constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
    const bool quoted = path.find_first_of(kReserved) != std::string_view::npos;
    std::string argument;
    for (const char c : path) {
        if (quoted && (c == '"' || c == '`' || c == '$' || c == '\\')) {
            argument += '\\';
        }
        // A single '%' starts a field code in an Exec line, so a literal one is doubled whether or
        // not the path is quoted.
        argument += c == '%' ? std::string("%%") : std::string(1, c);
    }
    if (quoted) {
        argument = '"' + argument + '"';
    }
    // The key file's own escapes come on top of the quoting's.
    std::string escaped;
    for (const char c : argument) {
        switch (c) {
        case '\\':
            escaped += "\\\\";
            break;
        case '\n':
            escaped += "\\n";
            break;
        case '\t':
            escaped += "\\t";
            break;
        case '\r':
            escaped += "\\r";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

std::string MimePackageText(const DesktopAssociation& association) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
           "  <mime-type type=\"" +
           XmlEscaped(association.mimeType) + "\">\n    <comment>" +
           XmlEscaped(association.comment) +
           "</comment>\n    <magic priority=\"50\">\n"
           "      <match type=\"string\" offset=\"0\" value=\"" +
           XmlEscaped(association.magic) + "\"/>\n    </magic>\n  </mime-type>\n</mime-info>\n";
}

// NoDisplay: the entry opens files; it adds no launcher to the menus.
std::string DesktopEntryText(const DesktopAssociation& association) {
    return "[Desktop Entry]\nType=Application\nName=" + association.applicationName + "\n" +
           ExecLine(association) + "\nMimeType=" + association.mimeType +
           ";\nNoDisplay=true\nTerminal=false\n";
}

// Copies the entry out, because the view FirstEntry returns points into the local lines.
std::string DefaultApplication(std::string_view mimeApps, std::string_view mimeType) {
    const std::vector<std::string> lines = SplitLines(mimeApps);
    const DefaultLinePlace place = FindDefaultLine(lines, mimeType);
    return place.line == std::string::npos ? std::string()
                                           : std::string(FirstEntry(lines[place.line]));
}

std::string WithDefaultApplication(std::string_view mimeApps, std::string_view mimeType,
                                   std::string_view entryName) {
    std::vector<std::string> lines = SplitLines(mimeApps);
    const DefaultLinePlace place = FindDefaultLine(lines, mimeType);
    const std::string entry = std::string(entryName) + ";";
    if (place.line != std::string::npos) {
        std::string& line = lines[place.line];
        // When the entry is already first the text comes back unchanged. When it stands further
        // back it is still put in front and the later one stays: "a/b=y;x;" becomes "a/b=x;y;x;",
        // so taking the first entry off restores the old line.
        if (FirstEntry(line) != entryName) {
            line.insert(line.find('=') + 1, entry);
        }
        return JoinLines(lines);
    }
    const std::string newLine = std::string(mimeType) + "=" + entry + "\n";
    if (place.group != std::string::npos) {
        // A header that ends the text without a line feed would otherwise run together with the
        // new line.
        if (!lines[place.group].ends_with('\n')) {
            lines[place.group] += '\n';
        }
        // Directly behind the header the line is sure to belong to the group, whatever follows it.
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(place.group) + 1, newLine);
        return JoinLines(lines);
    }
    std::string text(mimeApps);
    if (!text.empty() && !text.ends_with('\n')) {
        text += '\n';
    }
    return text + std::string(kDefaultGroup) + "\n" + newLine;
}

std::string WithoutDefaultApplication(std::string_view mimeApps, std::string_view mimeType,
                                      std::string_view entryName) {
    std::vector<std::string> lines = SplitLines(mimeApps);
    DefaultLinePlace place = FindDefaultLine(lines, mimeType);
    // Only a leading entry is taken off. If another program has become the default since, the text
    // is returned untouched.
    if (place.line == std::string::npos || FirstEntry(lines[place.line]) != entryName) {
        return std::string(mimeApps);
    }
    std::string& line = lines[place.line];
    const std::size_t start = FirstEntryStart(line);
    std::size_t end = line.find_first_of(";\r\n", start);
    end = end == std::string::npos ? line.size() : end;
    // For "a/b=x;y;\n" start is 4 and end is 5, so two characters go and "a/b=y;\n" is left. When
    // end is the line's size, line[end] reads the terminating null, which std::string allows, and
    // no separator is counted.
    line.erase(start, line[end] == ';' ? end - start + 1 : end - start);
    if (Trimmed(std::string_view(line).substr(line.find('=') + 1)).empty()) {
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(place.line));
        // The lines behind the erased one move up by one. The header lies before it, so its index
        // still holds.
        --place.groupEnd;
    }
    // True when nothing but the header is left: group 2 with groupEnd lowered from 4 to 3. A blank
    // line or a comment in the group keeps it.
    if (place.groupEnd == place.group + 1) {
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(place.group));
    }
    return JoinLines(lines);
}

bool ReplaceFileIfDifferent(const std::string& path, const std::string& bytes) {
    // A missing file has no value and so differs even from empty bytes; it gets created.
    if (ReadWholeFile(path) == bytes) {
        return true;
    }
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    ReplaceOptions options;
    options.privateNewFile = false;
    return FileWriter().ReplaceFile(path, bytes, options);
}

DesktopWrite WriteDesktopAssociation(const DesktopAssociation& association,
                                     const DesktopFolders& folders) {
    const DesktopAssociationFiles files = DesktopAssociationPaths(association, folders);
    const std::string mimeApps = ReadWholeFile(files.mimeApps).value_or("");
    // The default comes last, so it is not set to an entry that could not be written. A missing
    // mimeapps.list counts as empty text and is created with the group and its line.
    const std::pair<const std::string*, std::string> wanted[] = {
        {&files.mimePackage, MimePackageText(association)},
        {&files.desktopEntry, DesktopEntryText(association)},
        {&files.mimeApps,
         WithDefaultApplication(mimeApps, association.mimeType, association.entryName)},
    };
    DesktopWrite write;
    for (const auto& [path, bytes] : wanted) {
        // Has to be read before the replacement, after which the file would match in either case.
        const bool same = ReadWholeFile(*path) == bytes;
        if (!ReplaceFileIfDifferent(*path, bytes)) {
            // Files written before this one stay in place, and changed still tells of them.
            write.unwritable = *path;
            return write;
        }
        write.changed = write.changed || !same;
    }
    return write;
}

bool RemoveDesktopAssociation(const DesktopAssociation& association,
                              const DesktopFolders& folders) {
    const DesktopAssociationFiles files = DesktopAssociationPaths(association, folders);
    // The three removals run as calls of their own, or as the first operand of &&, so that one
    // failing does not skip the others.
    const bool package = RemoveIfHolding(files.mimePackage, MimePackageText(association));
    const bool icon = RemoveIfHolding(files.icon, association.icon);
    const bool removed =
        RemoveIfHolding(files.desktopEntry, DesktopEntryText(association)) && package && icon;
    // Another program's entry of that name keeps the default that names it.
    const std::optional<std::string> mimeApps = ReadWholeFile(files.mimeApps);
    // Checked after the removal above: an entry still there is either another's or one that could
    // not be removed, and in both cases the default still names an existing file.
    if (!mimeApps || Exists(files.desktopEntry)) {
        return removed;
    }
    const std::string kept =
        WithoutDefaultApplication(*mimeApps, association.mimeType, association.entryName);
    if (kept == *mimeApps) {
        return removed;
    }
    // Reached only when taking the entry off emptied the list; one that was empty before has
    // already returned as unchanged.
    if (kept.empty()) {
        std::error_code error;
        return std::filesystem::remove(files.mimeApps, error) && removed;
    }
    ReplaceOptions options;
    options.privateNewFile = false;
    return FileWriter().ReplaceFile(files.mimeApps, kept, options) && removed;
}

bool IsDesktopAssociationOurs(const DesktopAssociation& association,
                              const DesktopFolders& folders) {
    const DesktopAssociationFiles files = DesktopAssociationPaths(association, folders);
    const std::optional<std::string> entry = ReadWholeFile(files.desktopEntry);
    // The entry is tested first because it is dereferenced next. Both conditions are needed: the
    // entry may stay installed while the user makes another program the default.
    return entry && EntryStartsProgram(*entry, association) &&
           DefaultApplication(ReadWholeFile(files.mimeApps).value_or(""), association.mimeType) ==
               association.entryName;
}

void RefreshDesktopDatabases(const DesktopFolders& folders) {
    const std::pair<std::string_view, std::string> tools[] = {
        {"update-mime-database", folders.dataHome + "/mime"},
        {"update-desktop-database", folders.dataHome + "/applications"},
    };
    for (const auto& [name, folder] : tools) {
        const std::string tool = FindOnSearchPath(name);
        if (!tool.empty()) {
            // The outcome is not looked at, so a failing tool neither stops the next one nor
            // reaches the caller.
            Processes().RunAndWait(tool, {tool, folder});
        }
    }
}

} // namespace kv::platform
