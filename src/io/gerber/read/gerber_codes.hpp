#pragma once

#include <cstdint>

namespace kv {

// The numbered errors of the Gerber reader (error table).
enum GerberError : int {
    kGerberInvalidGCode = 1,
    kGerberInvalidDCode = 2,
    kGerberCoordinateRange = 4,
    // "%s: error in shape", with the shape's source.
    kGerberShapeError = 24,
    kGerberNullArc = 27,
    kGerberSyntax = 45,
    kGerberEmbeddedCoordinateRange = 60,
    kGerberSignedOffsets = 72,
    kGerberInvalidStepRepeat = 74,
    kGerberNextLinkToItself = 128,
    kGerberNoDFieldInText = 138,
    kGerberUnknownMCode = 143,
};

// The numbered warnings of the Gerber reader (warning table).
enum GerberWarning : int {
    kGerberModalFlash = 7,
    kGerberZeroLengthDraw = 20,
    kGerberDoublyDefinedField = 40,
    kGerberAdWithoutD = 41,
    kGerberNoAsterisk = 43,
    kGerberInvalidFormat = 49,
    kGerberNoDCommand = 54,
    kGerberMoveInContour = 69,
    kGerberTooManyDigits = 75,
    kGerberTwoPolarities = 80,
    kGerberUndefinedShape = 82,
    kGerberUnsupportedDirective = 88,
    kGerberInexactArc = 89,
};

// Apertures are numbered up to this.
inline constexpr std::int64_t kHighestGerberAperture = 99999;

// Lengths that comments and records state beyond this many database units
// are refused before they are rounded, so that nothing wraps.
inline constexpr double kCommentValueLimit = 1e9;

} // namespace kv
