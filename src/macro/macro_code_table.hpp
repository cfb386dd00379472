#pragma once

#include <cstdint>
#include <string_view>

namespace kv {

enum class MacroStatementKind : std::uint8_t {
    // Writes nothing.
    None,
    // Member( arguments ), the fixed arguments first.
    Call,
    // Member(  ): an empty argument list.
    EmptyCall,
    // Member alone.
    Bare,
    // Member=value, one value.
    Set,
    // Members joined by '|', one assignment each, a letter each.
    SetList,
    // Only the prefix statements.
    PrefixOnly,
    // Written by the code's own function: the values decide the statement.
    Special,
};

// The statements written before a code's own.
enum MacroPrefix : std::uint8_t {
    kPrefixNone = 0,
    kPrefixChosenLayers = 1,
    kPrefixToolsDestination = 2,
    kPrefixReportFileName = 4,
};

// One row of the code table. The letters are the caller's arguments in order:
//   t text, quoted          a argument text, unchanged   x text of lines
//   i integer "%d"          b flag True/False             d double "%.10g"
//   c coordinate            p point                       r box
//   s layer set, quoted     n integer range, quoted       L length "%.10g"
//   m selection mode word   I import kind name
//   o visibility mode -1/0/1 "Toggle"/"Off"/"On", or a flag "Off"/"On"
//   f flag choosing the first of two members "A|B" when true
//   k index of a parameterised member, Member(k)
// and letters read at recording time:
//   V the move vector of the board, two coordinates
//   D the tools' destination layer ("Same" or its number), quoted
//   T the same, in the ToolsDestinationLayer prefix.
// A Special row's own function reads the rest of what its statement says of
// the program's state from the recorder's MacroSources.
struct MacroCodeRow {
    MacroStatementKind kind = MacroStatementKind::None;
    std::uint8_t prefixes = kPrefixNone;
    std::string_view member;
    std::string_view letters;
    // Written before the caller's arguments.
    std::string_view fixed;
};

// The row of a code 0..295.
const MacroCodeRow& MacroCodeRowOf(int code);

} // namespace kv
