/*
 * Exercises the text side of making the program the default for a file type: writing a path as an
 * Exec argument, and adding, finding and removing an entry in a MIME associations list. The list
 * functions take the whole text and return a value, so the tests need no file and no desktop.
 * Adding, finding and removing are run in turn over the same samples, each on the result of the
 * one before.
 */
#include "platform/desktop_association.hpp"

#include <gtest/gtest.h>
#include <string>

namespace kv {

namespace {

using platform::DefaultApplication;
using platform::DesktopExecArgument;
using platform::WithDefaultApplication;
using platform::WithoutDefaultApplication;

constexpr std::string_view kType = "application/x-job";
constexpr std::string_view kEntry = "kelvarine.desktop";

// A plain path stays as it is; one with a reserved character is quoted, the
// quoting's escapes doubled by the key file's own backslash escape.
TEST(DesktopExecArgument, QuotesByTheDesktopEntryRules) {
    // Escaping happens twice. A quote first becomes backslash and quote, then the backslash is
    // doubled, giving two before the quote; a backslash in the path ends up as four. A percent
    // sign is doubled without quoting, since a single one begins a field code.
    const struct {
        std::string path;
        std::string argument;
    } cases[] = {
        {"/opt/kelvarine/kelvarine", "/opt/kelvarine/kelvarine"},
        {"/opt/my tools/kelvarine", "\"/opt/my tools/kelvarine\""},
        {"/opt/a\"b/kelvarine", "\"/opt/a\\\\\"b/kelvarine\""},
        {"/opt/a\\b/kelvarine", "\"/opt/a\\\\\\\\b/kelvarine\""},
        {"/opt/a$b/kelvarine", "\"/opt/a\\\\$b/kelvarine\""},
        {"/opt/a`b/kelvarine", "\"/opt/a\\\\`b/kelvarine\""},
        {"/opt/it's/kelvarine", "\"/opt/it's/kelvarine\""},
        {"/opt/100%/kelvarine", "/opt/100%%/kelvarine"},
        {"/opt/a\tb/kelvarine", "\"/opt/a\\tb/kelvarine\""},
    };
    for (const auto& [path, argument] : cases) {
        EXPECT_EQ(DesktopExecArgument(path), argument) << path;
    }
}

// Registering puts the entry first on the type's line and unregistering
// gives back the text it found, byte for byte.
TEST(MimeAppsList, TheDefaultComesAndGoesLeavingOtherLinesAsTheyWere) {
    // An existing line keeps its spacing and its other entries behind the new one. A missing group
    // is appended, and an added line ends in a plain newline even among CRLF lines.
    const struct {
        std::string before;
        std::string registered;
    } cases[] = {
        {"", "[Default Applications]\napplication/x-job=kelvarine.desktop;\n"},
        {"[Added Associations]\ntext/plain=gedit.desktop;\n",
         "[Added Associations]\ntext/plain=gedit.desktop;\n"
         "[Default Applications]\napplication/x-job=kelvarine.desktop;\n"},
        {"# mine\n[Default Applications]\ntext/plain=gedit.desktop;\n\n[Other]\nx=y\n",
         "# mine\n[Default Applications]\napplication/x-job=kelvarine.desktop;\n"
         "text/plain=gedit.desktop;\n\n[Other]\nx=y\n"},
        {"[Default Applications]\napplication/x-job = other.desktop;\n",
         "[Default Applications]\napplication/x-job =kelvarine.desktop; other.desktop;\n"},
        {"[Default Applications]\r\ntext/plain=gedit.desktop\r\n",
         "[Default Applications]\r\napplication/x-job=kelvarine.desktop;\n"
         "text/plain=gedit.desktop\r\n"},
    };
    for (const auto& [before, registered] : cases) {
        EXPECT_NE(DefaultApplication(before, kType), kEntry) << before;
        const std::string with = WithDefaultApplication(before, kType, kEntry);
        EXPECT_EQ(with, registered);
        EXPECT_EQ(DefaultApplication(with, kType), kEntry);
        // Registering a second time changes nothing, so entries do not pile up.
        EXPECT_EQ(WithDefaultApplication(with, kType, kEntry), with);
        // In the second case removal has to take out the added group heading too, not just the
        // line.
        EXPECT_EQ(WithoutDefaultApplication(with, kType, kEntry), before);
    }
}

TEST(MimeAppsList, OnlyTheDefaultGroupsFirstEntryCounts) {
    EXPECT_EQ(
        DefaultApplication("[Added Associations]\napplication/x-job=kelvarine.desktop;\n", kType),
        "");
    EXPECT_EQ(
        DefaultApplication(
            "[Default Applications]\napplication/x-job=other.desktop;kelvarine.desktop;\n", kType),
        "other.desktop");
    // The registered name is only the beginning of this one, so removal must compare whole
    // entries.
    const std::string longerName =
        "[Default Applications]\napplication/x-job=kelvarine.desktopx;\n";
    EXPECT_EQ(WithoutDefaultApplication(longerName, kType, kEntry), longerName);
}

} // namespace

} // namespace kv
