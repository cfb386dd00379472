#pragma once

#include <string>
#include <string_view>

namespace kv::platform {

// A program offered to the desktop as the one that opens a file type told by
// its first bytes alone: no file-name pattern, which would claim every file
// of that extension.
struct DesktopAssociation {
    std::string mimeType;
    // The type's description.
    std::string comment;
    // The bytes every file of the type starts with.
    std::string magic;
    std::string applicationName;
    // The desktop entry's file name, "name.desktop".
    std::string entryName;
    // Absolute; what the entry starts with the file.
    std::string programPath;
    // The type's icon as SVG text.
    std::string icon;
};

// $XDG_DATA_HOME and $XDG_CONFIG_HOME.
struct DesktopFolders {
    std::string dataHome;
    std::string configHome;
};

struct DesktopAssociationFiles {
    std::string mimePackage;
    std::string desktopEntry;
    std::string icon;
    std::string mimeApps;
};

DesktopAssociationFiles DesktopAssociationPaths(const DesktopAssociation& association,
                                                const DesktopFolders& folders);

// The path as one argument of a desktop entry's Exec line: quoted when it
// holds a reserved character, with the quoting escapes and then the key
// file's own escapes applied.
std::string DesktopExecArgument(std::string_view path);

std::string MimePackageText(const DesktopAssociation& association);
std::string DesktopEntryText(const DesktopAssociation& association);

// The first entry of the type's "Default Applications" line of a
// mimeapps.list text; empty when there is none.
std::string DefaultApplication(std::string_view mimeApps, std::string_view mimeType);
// The text with the entry first on the type's line; every other line, and
// what the line held after '=', kept byte for byte.
std::string WithDefaultApplication(std::string_view mimeApps, std::string_view mimeType,
                                   std::string_view entryName);
// Undoes WithDefaultApplication: the entry taken off the front of the type's
// line, a line left empty removed, and a "Default Applications" group left
// empty removed.
std::string WithoutDefaultApplication(std::string_view mimeApps, std::string_view mimeType,
                                      std::string_view entryName);

// Replaces the file (making its folders) unless it holds the bytes already,
// so that an unchanged file keeps its time; false when it could not.
bool ReplaceFileIfDifferent(const std::string& path, const std::string& bytes);

struct DesktopWrite {
    // The first file that could not be written; empty when all are in place.
    std::string unwritable;
    bool changed = false;
};

// The type, the entry and the default; the icon is the caller's (see
// ReplaceFileIfDifferent).
DesktopWrite WriteDesktopAssociation(const DesktopAssociation& association,
                                     const DesktopFolders& folders);
// Removes the files whose contents are this association's and, once no entry
// of that name is left, the default; false when one of them stays.
bool RemoveDesktopAssociation(const DesktopAssociation& association, const DesktopFolders& folders);
// The entry of that name starts this program and is the type's default.
bool IsDesktopAssociationOurs(const DesktopAssociation& association, const DesktopFolders& folders);
// Runs update-mime-database and update-desktop-database over the data
// folder's trees, each when it is installed.
void RefreshDesktopDatabases(const DesktopFolders& folders);

} // namespace kv::platform
