#pragma once

namespace kv {

// Numbers of the error table's texts that the engine reports; each keeps its
// table slot.
enum ErrorCode : int {
    // A failure that was shown already, or a cancel: nothing more is shown.
    kErrSilent = -1,
    // Clears the last error number.
    kErrNone = 0,
    kErrTooManyDCodes = 7,
    kErrLayerAbove255 = 10,
    // "System error.\n%s".
    kErrSystemError = 15,
    kErrInvalidDCodeNumber = 18,
    // "Can't <read|write|find> file".
    kErrFileAccess = 25,
    // "Cannot determine file type of '%s'".
    kErrUnknownFileType = 28,
    // "Cannot pick any elements\n...".
    kErrCannotPickElements = 31,
    kErrInvalidShapeOfDCode = 39,
    kErrInsufficientMemory = 43,
    kErrTooManyToolCodes = 55,
    kErrInvalidShape = 69,
    // "Can't scale D%d".
    kErrCannotScaleDCode = 75,
    // "You need to select at least %s from list of %ss".
    kErrTooFewSelected = 87,
    // "Cannot %s shape %s".
    kErrCannotProcessShape = 94,
    // "%s: Unknown file type".
    kErrUnknownFileKind = 97,
    kErrAllocationFailed = 101,
    // "Layer %d is the first layer in board layer %d and is scratch", and
    // the same when it is also negative.
    kErrFirstLayerScratch = 111,
    kErrFirstLayerScratchNegative = 112,
    // "Cannot convert database (extents too large)".
    kErrDatabaseExtentTooLarge = 126,
    kErrReportFileWrite = 130,
    kErrReportNameBlank = 133,
    // The caller's own text.
    kErrMessageText = 142,
    kErrTooManyLayers = 149,
    kErrInvalidToolNumber = 157,
    kErrInvalidLayerNumber = 158,
    // "Cannot create bitmap (%d X %d, %x).\n...".
    kErrCannotCreateBitmap = 174,
};

// Numbers of the warning table's texts that the engine asks.
enum WarningCode : int {
    kWarnOpenOutlinePolygon = 2,
    kWarnCannotSaveSettings = 5,
    kWarnUnknownFileType = 6,
    kWarnDCodeChanged = 12,
    kWarnLayerHasData = 16,
    kWarnEnvironmentWithoutData = 18,
    kWarnContourFullCircle = 19,
    kWarnApertureNotForTraces = 31,
    kWarnAsteriskWithNewLineBlocks = 46,
    kWarnCoordinatesOffset = 62,
    kWarnOverlappingHolesMerged = 70,
    kWarnNonStandardGerberX = 87,
};

} // namespace kv
