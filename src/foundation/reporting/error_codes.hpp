#pragma once

namespace kv {

// Numbers of the error table's texts that the engine reports; each keeps its
// table slot.
enum ErrorCode : int {
    // A failure that was shown already, or a cancel: nothing more is shown.
    kErrSilent = -1,
    // Clears the last error number.
    kErrNone = 0,
    // "File I/O error".
    kErrFileIo = 5,
    kErrTooManyDCodes = 7,
    // "Improper font file".
    kErrImproperFontFile = 12,
    kErrLayerAbove255 = 10,
    kErrCannotFillWithDCode = 11,
    // "System error.\n%s".
    kErrSystemError = 15,
    kErrInvalidDCodeNumber = 18,
    // "Null operation": an amount or factor that changes nothing.
    kErrNullOperation = 19,
    kErrGuideNotPrimitive = 20,
    kErrNothingSelectedByFrame = 21,
    // "Can't <read|write|find> file".
    kErrFileAccess = 25,
    kErrElementNotVisible = 38,
    // "Cannot determine file type of '%s'".
    kErrUnknownFileType = 28,
    // "Cannot pick any elements\n...".
    kErrCannotPickElements = 31,
    kErrNoData = 32,
    // "Syntax error in file '%s'".
    kErrSyntaxInFile = 33,
    // "Invalid shape:\n%s\n(D%d)".
    kErrInvalidShapeOfDCode = 39,
    // "There aren't enough unused D Codes in the range %s\n.%d unused D Codes
    // are needed".
    kErrTooFewFreeDCodesInRange = 41,
    // "%s": the text of an operation that failed part way.
    kErrOperationText = 42,
    kErrInsufficientMemory = 43,
    // "Syntax error:\n%.120s".
    kErrSyntaxError = 45,
    // "The shape of D%d is undefined".
    // "No polygons found%s".
    kErrNoPolygonsFound = 49,
    kErrUndefinedShape = 50,
    // "This operation works only for arcs and polygons".
    kErrOnlyArcsAndPolygons = 51,
    // "No pads selected in layer %d".
    kErrNoPadsInLayer = 52,
    kErrLayerNotVisibleForInsert = 53,
    kErrTooManyToolCodes = 55,
    // "Bad file name: '%s'".
    kErrBadFileName = 58,
    // "\"%s\" is not a Tessaralon job file".
    kErrNotJobFile = 61,
    // "Cannot transcode D%d\nDestination range D%d->D%d is full".
    kErrTranscodeRangeFull = 63,
    kErrInvalidShape = 69,
    // "Transcoding range T%d-T%d is invalid.\nLargest legal tool code is %d".
    kErrTranscodingRange = 68,
    // "D%d: invalid shape".
    kErrInvalidDCodeShape = 71,
    kErrNoLayersSelected = 93,
    kErrFrameTooSmall = 113,
    kErrOpenPolygonAt = 165,
    // "Destination layer (%d) is same as source".
    kErrDestinationIsSource = 73,
    // "Can't scale D%d".
    kErrCannotScaleDCode = 75,
    // "Traces drawn with rectangular aperture".
    kErrRectangularTraces = 80,
    // "Arcs found (not supported for this operation)".
    kErrArcsNotSupported = 81,
    // "D%d is used in window".
    kErrDCodeInWindow = 82,
    // "Inspect first (Properties: Shift+A)".
    kErrInspectFirst = 83,
    // "You need to select at least %s from list of %ss".
    kErrMoveByZero = 86,
    kErrTooFewSelected = 87,
    // "There are no active entries in the library".
    kErrNoActiveLibraryEntries = 102,
    // "Could not find a shape inside frame in layer %d".
    kErrNoShapeInFrame = 109,
    // "Job file version V%d is not supported.\nHighest version supported by
    // this product is V%d".
    kErrJobVersion = 88,
    // "Following D Code(s) cannot be processed.\n%s\nOperation aborted.".
    kErrDCodesCannotBeProcessed = 79,
    // "Cannot %s shape %s".
    kErrCannotProcessShape = 94,
    // "Can't find any pads".
    kErrNoPadsFound = 89,
    // "'%s' is an invalid or currupted job file".
    kErrJobCorrupt = 95,
    // "%s: Unknown file type".
    kErrUnknownFileKind = 97,
    // "Same name but different output language for layer %d".
    kErrOutputLanguageClash = 56,
    // "Positive and negative layers cannot be merged in one file".
    kErrPolarityMerge = 85,
    // "Layer %d has no name.\nPlease enter the name in Setup/Layers".
    kErrLayerWithoutName = 92,
    // "Invalid layer number: %d".
    kErrBadLayerNumber = 98,
    kErrJobTruncated = 100,
    kErrAllocationFailed = 101,
    // "There are no usable selected elements in reference layer %d".
    kErrNoVisibleInCurrentLayer = 103,
    kErrNoVisibleInOtherLayers = 104,
    kErrNoUsableReferenceElements = 105,
    // "Cannot %s D%d" and "Cannot %s T%d%s" (scale or swell).
    kErrCannotResizeDCode = 107,
    kErrCannotResizeTool = 108,
    // "Layer %d is the first layer in board layer %d and is scratch", and
    // the same when it is also negative.
    kErrNothingMatches = 110,
    kErrFirstLayerScratch = 111,
    kErrFirstLayerScratchNegative = 112,
    // "There is no chain starting at cursor".
    kErrNoChainAtCursor = 114,
    // "Incorrectly specified Y shape": a cross whose stroke, kept in its Y
    // field, cannot draw it.
    // "Invalid resolution (%g).\nMust be between %g and %g".
    kErrInvalidResolution = 115,
    kErrBadCrossShape = 116,
    kErrNoCpxLayer = 117,
    kErrFrameWithoutArea = 120,
    // "Import of shape info in '%s' failed": an aperture list.
    kErrShapeInfoImport = 122,
    kErrSelectionNotVisible = 124,
    kErrNoSelectedElements = 125,
    // "Cannot convert database (extents too large)".
    kErrDatabaseExtentTooLarge = 126,
    // "MDA NEXT link: layers %d and %d have same file name".
    kErrDpfNegativeLayer = 127,
    kErrSameMdaFileName = 129,
    kErrReportFileWrite = 130,
    // "Color bit count of %d is not supported.\n...": a bitmap to import.
    kErrBitmapDepth = 131,
    kErrReportNameBlank = 133,
    // "Layer %d is scratch.\nPlease deselect 'Check gaps within same net'".
    kErrScratchWithSameNetGaps = 134,
    // "ActiveX arguments are out of range or invalid:\n\"%s\"": a script
    // member's argument.
    kErrScriptArguments = 136,
    // "%s layer (%d) must follow the CPx layers\n...".
    kErrMustFollowCpxLayers = 140,
    // "There is no data in active layers".
    kErrNoDataInActiveLayers = 144,
    // The caller's own text.
    kErrMessageText = 142,
    // "Custom property %s already exists and is of different type".
    kErrPropertyTypeClash = 146,
    kErrNoPickedLayerVisible = 148,
    kErrTooManyLayers = 149,
    kErrInvalidToolNumber = 157,
    kErrInvalidLayerNumber = 158,
    // "Could not process line:\n%.80s\n%s".
    kErrCouldNotProcessLine = 159,
    // "MDA does not permit polarity switches in the same file\n...".
    kErrMdaPolaritySwitch = 160,
    // "Cannot create bitmap (%d X %d, %x).\n...".
    kErrCannotCreateBitmap = 174,
    kErrNoDataToProcess = 175,
    kErrMoreThanOneSelectedInLayer = 179,
    // "There are no named and visible layers.\nNames can be entered in the
    // Layers Table dialog.".
    kErrNoNamedVisibleLayers = 181,
    // "Could not load layer colors from:\n%s\n%s:\nLine %d: %s".
    kErrLoadLayerColors = 187,
    // "Character coding is set to EIA.\n...".
    kErrNotADirectory = 189,
    kErrEiaForExtended = 190,
    // "Layer %d has %d polarity switches.\nThere are not enough layers
    // available to separate".
    kErrTooManyPolaritySwitches = 194,
    // "Coordinates at %s %s cannot be exported with current format
    // settings:\n...".
    kErrPointNotExportable = 195,
    kErrRasterCompareMemory = 197,
    // "This operation is not supported in nanometer resolution".
    kErrNanometreResolution = 198,
};

// Numbers of the warning table's texts that the engine asks.
enum WarningCode : int {
    kWarnOpenOutlinePolygon = 2,
    // "Second D Code (D%d) will not be used (%s)".
    kWarnSecondDCodeUnused = 3,
    kWarnOpenPolygonAt = 4,
    kWarnCannotSaveSettings = 5,
    kWarnUnknownFileType = 6,
    kWarnStepRepeatDisplacementZero = 10,
    // "%ss are not visible and will not be output".
    kWarnKindNotOutput = 11,
    kWarnDCodeChanged = 12,
    kWarnLayerHasData = 16,
    // "Layer %d contains text blocks which will not be clipped".
    kWarnTextBlocksNotClipped = 17,
    kWarnEnvironmentWithoutData = 18,
    kWarnContourFullCircle = 19,
    // "Blanked element D%d will be discarded".
    kWarnBlankedElement = 24,
    kWarnThicknessIgnored = 27,
    kWarnNonPlatedHolesIgnored = 28,
    kWarnApertureNotForTraces = 31,
    // The hand-off writer's, each a group it passes over: "%ss are not
    // supported by this module", step-and-repeat blocks, scratch elements.
    kWarnKindNotSupported = 33,
    kWarnStepRepeatNotSupported = 34,
    kWarnScratchNotSupported = 35,
    // "Step-and-repeat blocks cannot be handled by this operation.\n...".
    kWarnStepRepeatIgnored = 36,
    // "Pads contrast cannot be activated because\nlayer %d contains scratch
    // elements".
    kWarnPadsContrastScratch = 38,
    // "Routing paths cannot be exported in Gerber.\n...".
    kWarnRoutingPath = 44,
    kWarnAsteriskWithNewLineBlocks = 46,
    // "D%d is larger than %s %s.\n...".
    kWarnApertureTooLarge = 48,
    // "Job file %s is corrupted.\nThe shape of D%d could not be recovered".
    kWarnShapeNotRecovered = 50,
    // "Job file %s is corrupted.\nSome coordinates exceed maximum
    // allowed.\n...".
    kWarnCoordinatesExceed = 52,
    // "Changes mades to the data while using the connectivity tool\n...".
    kWarnConnectivityToolChanges = 56,
    // "D%d is too small.\n...".
    kWarnApertureTooSmall = 57,
    // "Job file %s contains invalid text parameters.\nApply defaults?".
    kWarnInvalidTextParameters = 59,
    kWarnCoordinatesOffset = 62,
    // "Job file %s is corrupted.\n%s\n".
    kWarnCorruptedDetail = 65,
    // "Grouped text cannot be scaled if the X and Y scale factors\nare
    // different. ...".
    kWarnTextScaleNotUniform = 66,
    kWarnOverlappingHolesMerged = 70,
    // "Different layers with the same name detected.\nThey will be output
    // into the same file.".
    kWarnSameLayerNames = 78,
    kWarnNonStandardGerberX = 87,
};

} // namespace kv
