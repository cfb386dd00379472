#pragma once

#include "io/recognise/guess_kinds.hpp"
#include "io/recognise/number_format.hpp"
#include "io/text/character_coding.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace kv {

// The largest coordinate a job holds at the finest resolution of a metric
// database (one metre), the strictest of the four unit systems.
inline constexpr double kStrictestLargestMm = 1000.0;

// What the file-type guess finds out about a file.
struct FILE_GUESS {
    // The file's name within its folder.
    std::string name;
    GuessKind kind = kGuessApertureList;
    // Set by aperture-list conversion; the guess leaves it at -1.
    signed char apertureListResult = -1;
    NUMBER_FORMAT format;
    // G75 (multi-quadrant arcs) in the file.
    bool fullCircleArcs = false;
    CharacterCoding coding = kCodingAscii;
    // Extent of the coordinates in file units, found only when the numbers'
    // digits allow one beyond the largest coordinate; zero otherwise.
    double minX = 0.0;
    double minY = 0.0;
    double maxX = 0.0;
    double maxY = 0.0;
    // Blocks end with an end-of-block character; false: with a line end.
    bool blocksEndWithCharacter = true;
    // NC tool diameters in the other unit than the coordinates.
    bool toolsInOtherUnits = false;
    // A coordinate lies beyond what the job can hold: the file must be offset.
    bool exceedsLargest = false;
    // The file states its zeros and digits itself.
    bool formatCertain = false;
};

// Recognises a file by its content, never by its name. Nothing when it is not
// recognised (error 28 reported) or cannot be read (error 25 reported);
// these reports go through the reporting interface whatever its message
// level. largestMm is the largest coordinate the job can hold.
std::optional<FILE_GUESS> GuessFileType(const std::string& path,
                                        double largestMm = kStrictestLargestMm);

// The same for a file's bytes already in memory; name is used in the
// report.
std::optional<FILE_GUESS> GuessFileContent(std::string_view bytes, std::string_view name,
                                           double largestMm = kStrictestLargestMm);
// GuessFileType without a report: nothing for a file that is unknown or
// cannot be read. A folder scan asks about such files later.
std::optional<FILE_GUESS> RecogniseFile(const std::string& path,
                                        double largestMm = kStrictestLargestMm);

} // namespace kv
