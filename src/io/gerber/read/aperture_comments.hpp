#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

class APERTURE_READER;

// The D-code number of an "A010" prefix (the text before a statement's
// ":"), 0 when it is no valid aperture number: 4 only when lowest is 4,
// else 10 to 99999.
std::int32_t ParseApertureNumberPrefix(std::string_view prefix, std::int32_t lowest);

// The text of a "G04%...%*" comment between its two "%", blanks dropped;
// false for any other comment.
bool PercentCommentText(std::string_view comment, std::string& text);

// "APR" or "APR,n" (n not 0): true, with the database units of one integer
// of the aperture statements that follow (an inch divided by n, n 1000 when
// not given).
bool ParseApertureUnitsLine(std::string_view text, double& unit);

// The aperture statements of MDA comments ("A10:CIR,30;-CIR,10.") as they
// come, comment by comment: a statement may span several comments and one
// comment may close several. Each statement defines its D-code.
class APERTURE_COMMENT_LIST {
public:
    enum class Result { kMore, kEnd, kAborted };

    // With keepDCode (a custom shape file) every statement defines the
    // reader's current D-code whatever its prefix says.
    APERTURE_COMMENT_LIST(APERTURE_READER& apertures, double unit, bool keepDCode)
        : apertures_(apertures), unit_(unit), keepDCode_(keepDCode) {}

    // kEnd once "EOA" closed the list, kAborted when a statement ended the
    // file (reported).
    Result Add(std::string_view text);

private:
    APERTURE_READER& apertures_;
    double unit_;
    bool keepDCode_;
    std::string pending_;
};

} // namespace kv
