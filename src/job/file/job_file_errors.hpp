#pragma once

namespace kv {

// Numbers of the error table's texts for the job file and the files that
// share its byte layer; each keeps its table slot.
enum JobFileError : int {
    // "Nothing selected by frame"
    kErrNothingSelectedByFrame = 21,
    // "No data"
    kErrNoData = 32,
    // "\"%s\" is not a Tessaralon job file"
    kErrNotJobFile = 61,
    // "Job file version V%d is not supported.\nHighest version supported by
    // this product is V%d"
    kErrJobVersion = 88,
    // "'%s' is an invalid or currupted job file"
    kErrJobCorrupt = 95,
    // "Job file is truncated"
    kErrJobTruncated = 100,
};

// Warnings of the hand-off writer, each a group it passes over.
enum JobHandOffWarning : int {
    // "%ss are not supported by this module"
    kWarnKindNotSupported = 33,
    // "Step-and-repeat blocks are not supported by this module"
    kWarnStepRepeatNotSupported = 34,
    // "Scratch elements are not supported by this module"
    kWarnScratchNotSupported = 35,
};

} // namespace kv
