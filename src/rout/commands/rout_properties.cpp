/*
 * Summarises the properties of the selected routing paths, takes new values as text and applies
 * them. AddPathToSummary merges each path into ROUT_PROPERTIES; the text readers then overwrite
 * fields there and set a bit in changes for each value that differs. RoutPropertyChangeOf reduces
 * this to a plain change, which ApplyRoutProperties narrows for each path to what that path still
 * needs. SetSelectedRoutingPaths runs the whole chain for a script.
 */
#include "rout/commands/rout_properties.hpp"

#include "automation/script_arguments.hpp"
#include "board/edit/undo.hpp"
#include "board/routing/routing_leads.hpp"
#include "board/routing/routing_path.hpp"
#include "board/store/board_storage.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/numbers/int_ranges.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/text/key_value_fields.hpp"
#include "foundation/text/keywords.hpp"
#include "foundation/text/macro_args.hpp"
#include "rout/frame/path_command.hpp"

#include <array>

namespace kv {

namespace {

// In this and the next two tables the position is the choice value stored in the summary, with 0
// for a mixed selection. Reordering the names would change what the stored values mean.
constexpr std::array<std::string_view, 4> kOrientationNames = {"<Several>", "ClockWise",
                                                               "CounterClockWise", "Open"};
constexpr std::array<std::string_view, 4> kCompensationNames = {"<Several>", "None", "Left",
                                                                "Right"};
constexpr std::array<std::string_view, 3> kArcsNames = {"<Several>", "Keep", "Remove"};
// The position of a key is the case number in SetSelectedRoutingPaths, so the two must be kept in
// step.
constexpr std::array<std::string_view, 5> kPropertyKeys = {"Tool", "Precedence", "Orientation",
                                                           "Compensation", "ConnectorArcs"};

// A choice outside the table, such as the -1 of a field that has seen no path, gives an empty
// name.
std::string_view ChoiceName(std::span<const std::string_view> names, int choice) {
    return choice >= 0 && static_cast<std::size_t>(choice) < names.size()
               ? names[static_cast<std::size_t>(choice)]
               : std::string_view();
}

// A choice field takes the first value seen and becomes "several" on a
// different one.
void TakeChoice(int& field, int value) {
    // -1 stands for nothing seen yet. Values 2, 2, 3 go from -1 to 2, stay at 2 and end at 0; real
    // choices start at 1, so a mixed field stays mixed.
    if (field == -1) {
        field = value;
    } else if (field != value) {
        field = 0;
    }
}

std::string SetText(const std::set<std::int32_t>& values) {
    // TakeSingleNumber splits its text with the same separator.
    return MACRO_ARGS(", ", values).text;
}

std::string WithoutParentheses(std::string_view text) {
    // The size test keeps front and back off an empty text and makes sure that two characters are
    // there to remove. Only one pair is taken off.
    if (text.size() >= 2 && text.front() == '(' && text.back() == ')') {
        text = text.substr(1, text.size() - 2);
    }
    return std::string(text);
}

// Reads a typed number set into current and sets the bit only for a real change. With current {1,
// 3}, the text "(1, 3)" is accepted without a change, "5" makes it {5} and sets the bit, and "1,
// 5" is refused.
bool TakeSingleNumber(std::set<std::int32_t>& current, std::string_view text, std::int32_t low,
                      std::int32_t high, std::uint32_t& changes, std::uint32_t bit) {
    std::set<std::int32_t> typed;
    MACRO_ARGS list(", ");
    list.text = WithoutParentheses(text);
    if (!ParseIntegerSet(typed, list)) {
        return false;
    }
    // Comes before the single number test, so that the unchanged text of a mixed selection is
    // accepted.
    if (typed == current) {
        return true;
    }
    if (typed.size() != 1 || *typed.begin() < low || *typed.begin() > high) {
        return false;
    }
    // From here on a set bit goes with exactly one number in range, which RoutPropertyChangeOf
    // relies on when it takes the first element.
    current = typed;
    changes |= bit;
    return true;
}

// The requested changes this path needs.
std::uint32_t NeededChanges(ROUTING_PATH& path, const ROUT_PROPERTY_CHANGE& change) {
    std::uint32_t needed = 0;
    if ((change.changes & kChangeTool) != 0 &&
        path.tool != static_cast<std::uint32_t>(change.tool)) {
        needed |= kChangeTool;
    }
    if ((change.changes & kChangePrecedence) != 0 && path.precedence != change.precedence) {
        needed |= kChangePrecedence;
    }
    // An open path has no orientation to change, so the request is passed over instead of failing.
    // Orientation() is 1 for clockwise.
    if ((change.changes & kChangeOrientation) != 0 && !path.path.IsOpen() &&
        (path.path.Orientation() == 1) != change.clockwise) {
        needed |= kChangeOrientation;
    }
    if ((change.changes & kChangeCompensation) != 0 &&
        GetCompensation(path) != change.compensation) {
        needed |= kChangeCompensation;
    }
    if ((change.changes & kChangeConnectorArcs) != 0 &&
        ((path.flags & kPathConnectorArcsRemoved) != 0) != change.removeArcs) {
        needed |= kChangeConnectorArcs;
    }
    return needed;
}

} // namespace

std::string_view OrientationChoiceName(int choice) {
    return ChoiceName(kOrientationNames, choice);
}
std::string_view CompensationChoiceName(int choice) {
    return ChoiceName(kCompensationNames, choice);
}
std::string_view ConnectorArcsChoiceName(int choice) {
    return ChoiceName(kArcsNames, choice);
}

// With count false the path's values and length are merged in, but the number of paths stays the
// same.
void AddPathToSummary(ROUT_PROPERTIES& summary, const ROUTING_PATH& path, bool count) {
    summary.tools.insert(static_cast<std::int32_t>(path.tool));
    summary.precedences.insert(path.precedence);
    const bool open = path.path.IsOpen();
    if (!open) {
        // One closed path is enough to clear this, and nothing here sets it again.
        summary.allOpen = false;
    }
    lPOLY polygon = path.path;
    TakeChoice(summary.orientation,
               open ? kRoutOpen
                    : (polygon.Orientation() == 1 ? kRoutClockwise : kRoutCounterClockwise));
    // Shifted by one because 0 means several in the summary; RoutPropertyChangeOf takes the one
    // off again.
    TakeChoice(summary.compensation, GetCompensation(path) + 1);
    TakeChoice(summary.connectorArcs,
               (path.flags & kPathConnectorArcsRemoved) != 0 ? kRoutRemoveArcs : kRoutKeepArcs);
    summary.length += GetRoutingPathLength(path);
    summary.count += count ? 1 : 0;
}

ROUT_PROPERTIES SummariseSelectedPaths() {
    ROUT_PROPERTIES summary;
    VisitSelectedPaths([&summary] {
        AddPathToSummary(summary, CurrentRoutingPath(), true);
        return ACT_KEEP;
    });
    return summary;
}

std::string FormatRoutProperties(const ROUT_PROPERTIES& summary, std::string_view separator) {
    // Without counted paths the fields hold no usable values, so the whole text is empty.
    if (summary.count == 0) {
        return {};
    }
    MACRO_ARGS list(separator);
    list.AddNameValue("Tool", SetText(summary.tools));
    list.AddNameValue("Precedence", SetText(summary.precedences));
    list.AddNameValue("Orientation", OrientationChoiceName(summary.orientation));
    list.AddNameValue("Compensation", CompensationChoiceName(summary.compensation));
    list.AddNameValue("ConnectorArcs", ConnectorArcsChoiceName(summary.connectorArcs));
    list.AddNameInt("Count", summary.count);
    list.AddNameValue("Length", FormatLengthDouble(summary.length));
    return list.text;
}

bool TakeToolText(ROUT_PROPERTIES& summary, std::string_view text) {
    return TakeSingleNumber(summary.tools, text, 1, 255, summary.changes, kChangeTool);
}

bool TakePrecedenceText(ROUT_PROPERTIES& summary, std::string_view text) {
    // Precedence may be 0, unlike a tool number, which starts at 1.
    return TakeSingleNumber(summary.precedences, text, 0, INT32_MAX, summary.changes,
                            kChangePrecedence);
}

// Only members whose bit is set in changes have a meaning; the others may hold leftovers of the
// summary.
ROUT_PROPERTY_CHANGE RoutPropertyChangeOf(const ROUT_PROPERTIES& summary) {
    ROUT_PROPERTY_CHANGE change;
    change.changes = summary.changes;
    if ((summary.changes & kChangeTool) != 0) {
        // Read only under its bit, because the set is empty when no path was seen and begin()
        // could then not be dereferenced.
        change.tool = *summary.tools.begin();
    }
    if ((summary.changes & kChangePrecedence) != 0) {
        change.precedence = *summary.precedences.begin();
    }
    change.clockwise = summary.orientation == kRoutClockwise;
    if ((summary.changes & kChangeConnectorArcs) != 0) {
        change.removeArcs = summary.connectorArcs == kRoutRemoveArcs;
    }
    // Left is choice 2 and becomes 1. A mixed field gives -1, which does no harm because both
    // users test the compensation bit before reading it.
    change.compensation = summary.compensation - 1;
    return change;
}

// Applies every bit that is set without asking whether the value differs, as NeededChanges has
// done that for the command. The result is false when nothing took effect, and the caller then
// throws its copy away.
bool ApplyRoutPropertyChange(ROUTING_PATH& path, const ROUT_PROPERTY_CHANGE& change) {
    bool changed = false;
    if ((change.changes & kChangeTool) != 0) {
        path.tool = static_cast<std::uint32_t>(change.tool);
        // The compensated path depends on the tool's diameter, so it is dropped before the leads
        // are rebuilt for the new tool.
        path.compensation.Drop();
        RebuildLeads(path);
        changed = true;
    }
    if ((change.changes & kChangePrecedence) != 0) {
        path.precedence = change.precedence;
        changed = true;
    }
    if ((change.changes & kChangeOrientation) != 0 && !path.path.IsOpen()) {
        SetRoutingPathOrientation(path, change.clockwise ? kPathCW : kPathCCW);
        changed = true;
    }
    if ((change.changes & kChangeCompensation) != 0) {
        SetCompensation(path, change.compensation);
        // Called for its effect on the path, not for its result: the compensated path is worked
        // out here, before the next line asks which compensation the path has.
        GetCompensatedPath(path);
        // The request counts only if the path now reports the compensation asked for; a change
        // made further up still counts either way.
        changed = changed || GetCompensation(path) == change.compensation;
    }
    if ((change.changes & kChangeConnectorArcs) != 0) {
        SetConnectorArcsRemoved(path, change.removeArcs);
        changed = true;
    }
    return changed;
}

int ApplyRoutProperties(const ROUT_PROPERTIES& summary, const std::string& text) {
    // Recorded even when no value changed, since the test for changes comes after it.
    FileService().RecordMacroStatementCode(kMacroSelectedRoutingPaths, {text});
    if (summary.changes == 0) {
        return 0;
    }
    const ROUT_PROPERTY_CHANGE change = RoutPropertyChangeOf(summary);
    return RunPathCommand(
        [&change] {
            ROUTING_PATH& path = CurrentRoutingPath();
            ROUT_PROPERTY_CHANGE needed = change;
            // Narrowed for each path in its own copy of the change, so that one path's needs do
            // not affect the next.
            needed.changes = NeededChanges(path, change);
            // The changes are tried on a copy, so a path on which nothing takes effect stays as it
            // was and needs no undo record.
            ROUTING_PATH copy = path;
            if (needed.changes == 0 || !ApplyRoutPropertyChange(copy, needed)) {
                return ACT_KEEP;
            }
            // Has to come before the assignment, while the stored path still has its old
            // properties.
            RecordUndoCurrentElement(1);
            path = std::move(copy);
            return ACT_CHANGED;
        },
        "changed");
}

bool SetSelectedRoutingPaths(std::string_view separator, const std::string& text) {
    // Starting from the present values lets the readers see which items differ, so items that
    // repeat the selection's state set no bit.
    ROUT_PROPERTIES summary = SummariseSelectedPaths();
    const auto choice = [](std::span<const std::string_view> names, const std::string& value,
                           int& field, std::uint32_t& changes, std::uint32_t bit) {
        // The search skips "<Several>", which cannot be asked for, so the index found is one below
        // the choice: "Left" is found at 1 and stored as 2.
        const int found = FindKeywordByPrefix(WithoutParentheses(value), names.subspan(1));
        // "Open" can describe a path but cannot be set, so it is refused like an unknown word.
        if (found < 0 || (bit == kChangeOrientation && found + 1 == kRoutOpen)) {
            return false;
        }
        // A mixed field holds 0 and differs from every name found, so any value given for it sets
        // the bit and makes the selection uniform.
        if (field != found + 1) {
            field = found + 1;
            changes |= bit;
        }
        return true;
    };
    const bool accepted = ParseScriptOptions(
        separator, text, kPropertyKeys,
        [&](const std::string& item, int key) {
            const std::string value = ValueOfKeyValue(item);
            switch (key) {
            case 0:
                return TakeToolText(summary, value);
            case 1:
                return TakePrecedenceText(summary, value);
            case 2:
                return choice(kOrientationNames, value, summary.orientation, summary.changes,
                              kChangeOrientation);
            case 3:
                return choice(kCompensationNames, value, summary.compensation, summary.changes,
                              kChangeCompensation);
            default:
                return choice(kArcsNames, value, summary.connectorArcs, summary.changes,
                              kChangeConnectorArcs);
            }
        },
        false);
    // Up to here only the local summary was written, so a text with one bad item changes no path
    // and records no statement.
    if (!accepted) {
        return false;
    }
    // The result is not passed on: true tells the script that the text was accepted, even if no
    // path needed a change.
    ApplyRoutProperties(summary, text);
    return true;
}

} // namespace kv
