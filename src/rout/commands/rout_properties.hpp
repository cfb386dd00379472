#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

namespace kv {

struct ROUTING_PATH;

// Bits of the changes a properties request asks for.
enum RoutPropertyChange : std::uint32_t {
    kChangeTool = 0x01,
    kChangePrecedence = 0x02,
    kChangeOrientation = 0x04,
    kChangeCompensation = 0x08,
    kChangeConnectorArcs = 0x20,
};

// The choice fields: -1 nothing seen yet, 0 several, else the value + 1 of
// the choice names below.
enum RoutOrientationChoice : int { kRoutClockwise = 1, kRoutCounterClockwise = 2, kRoutOpen = 3 };
enum RoutArcsChoice : int { kRoutKeepArcs = 1, kRoutRemoveArcs = 2 };

// The summary of a set of routing paths, and the changes asked of them.
struct ROUT_PROPERTIES {
    std::set<std::int32_t> tools;
    std::set<std::int32_t> precedences;
    int orientation = -1;
    // Compensation + 1: 1 none, 2 left, 3 right.
    int compensation = -1;
    int count = 0;
    int connectorArcs = -1;
    std::uint32_t changes = 0;
    bool allOpen = true;
    double length = 0;
};

// What is applied to each path.
struct ROUT_PROPERTY_CHANGE {
    std::int32_t tool = 0;
    std::int32_t precedence = 0;
    std::uint32_t changes = 0;
    bool clockwise = false;
    bool removeArcs = false;
    int compensation = 0;
};

// "<Several>", "ClockWise", "CounterClockWise", "Open"; "<Several>", "None",
// "Left", "Right"; "<Several>", "Keep", "Remove".
std::string_view OrientationChoiceName(int choice);
std::string_view CompensationChoiceName(int choice);
std::string_view ConnectorArcsChoiceName(int choice);

void AddPathToSummary(ROUT_PROPERTIES& summary, const ROUTING_PATH& path, bool count);
// Every selected routing path, counted.
ROUT_PROPERTIES SummariseSelectedPaths();

// "Tool=1-3, 5, Precedence=0, Orientation=ClockWise, ..., Count=2,
// Length=12.5"; empty for no paths. A value holding the separator's first
// character is put in parentheses.
std::string FormatRoutProperties(const ROUT_PROPERTIES& summary, std::string_view separator);

// A typed tool or precedence set against the summary's: unchanged, or one
// number in range that becomes the summary's with its change bit. False for
// a text that does not read, several numbers, or a number outside 1..255
// (tools) or below 0 (precedences).
bool TakeToolText(ROUT_PROPERTIES& summary, std::string_view text);
bool TakePrecedenceText(ROUT_PROPERTIES& summary, std::string_view text);

// What the summary's change bits ask of each path.
ROUT_PROPERTY_CHANGE RoutPropertyChangeOf(const ROUT_PROPERTIES& summary);
bool ApplyRoutPropertyChange(ROUTING_PATH& path, const ROUT_PROPERTY_CHANGE& change);

// Records SelectedRoutingPaths(text), then applies the summary's changes to
// every selected routing path in one undo step ("<n> paths changed"); the
// number of paths changed, -1 when stopped.
int ApplyRoutProperties(const ROUT_PROPERTIES& summary, const std::string& text);

// The script property's put: KEY=value items against Tool, Precedence,
// Orientation, Compensation, ConnectorArcs; any bad key or value fails the
// whole text (error 136) with nothing changed.
bool SetSelectedRoutingPaths(std::string_view separator, const std::string& text);

} // namespace kv
