/*
 * Runs the reading of a Gerber file from opening to clean-up. LoadGerberFile builds the reader and
 * guards two steps: ReadGerberFile, which scans and dispatches blocks until no linked or suspended
 * file is left, and EndGerberFile, which runs even if the first step failed. DispatchBlock
 * combines each block with modal state kept in the reader, such as interpolation_ and contour_.
 * ResetGerberReaderState puts that state back at the start and after an M02 in the request's own
 * file.
 */
#include "io/gerber/read/gerber_reader.hpp"

#include "board/store/board_database.hpp"
#include "foundation/reporting/abort_guard.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "geometry/primitives/rotation.hpp"
#include "io/gerber/read/gerber_codes.hpp"
#include "io/gerber/read/gerber_includes.hpp"
#include "io/import/import_context.hpp"
#include "io/import/import_file_record.hpp"
#include "io/import/import_format.hpp"
#include "io/import/import_request.hpp"
#include "io/import/import_sink.hpp"

#include <string_view>

namespace kv {

namespace {

// The values are those of endOfBlock in the import format, so they must not be renumbered on their
// own.
enum EndOfBlockMode : std::uint8_t {
    kEndAtAsterisk = 0,
    kEndAtNewLine = 1,
    kEndFromGuess = 2,
};

// The local static is created on first use, so a handler can be set during static initialisation.
// All readers share it.
GerberCommentHandler& CommentHandlerSlot() {
    static GerberCommentHandler handler;
    return handler;
}

CharacterCoding CodingOf(const IMPORT_FORMAT& format) {
    switch (format.coding) {
    case 1:
        return kCodingEbcdic;
    case 2:
        return kCodingEia;
    default:
        return kCodingAscii;
    }
}

// Depends on PopBlockLevel removing a level each time; otherwise the loop would not end.
void EmptyStepRepeatStack() {
    while (!Board().blockStack.empty()) {
        PopBlockLevel();
    }
}

} // namespace

void SetGerberCommentHandler(GerberCommentHandler handler) {
    CommentHandlerSlot() = std::move(handler);
}

const GerberCommentHandler& CurrentGerberCommentHandler() {
    return CommentHandlerSlot();
}

// The format and the request are kept by reference and must outlive the reader. Resets also write
// to the format, through its x2 field.
GERBER_READER::GERBER_READER(IMPORT_FORMAT& format, const ImportRequest& request)
    : format_(format), request_(request), bytes_(request.bytes), apertures_(format) {
    file_.fileName = request.path;
    file_.quiet = request.quiet ? 1 : 0;
    canonicalPath_ = CanonicalIncludePath(request.path);
}

void GERBER_READER::SetReaderFormat(const COORD_FORMAT& format) {
    // This copy is what FS, MO, G70 and G71 start from when they change only part of the format.
    coordFormat_ = format;
    ApplyFormatToState(numbers_, format);
}

void GERBER_READER::OpenGerberFile() {
    if (!bytes_) {
        ReportReadError(file_.fileName);
        AbortFile();
    }
    const std::string_view bytes = bytes_->View();
    // A file without asterisks is RS-274D with line ends, as the guess says.
    const bool newLineEnds = format_.endOfBlock == kEndFromGuess
                                 ? bytes.find('*') == std::string_view::npos
                                 : format_.endOfBlock == kEndAtNewLine;
    channel_.OpenBytes(bytes, CodingOf(format_), newLineEnds);
}

void GERBER_READER::ReadGerberFile() {
    OpenGerberFile();
    if (file_.quiet == 0 && file_.parentText.empty()) {
        WorkingStatus("Reading Gerber file '%s'", file_.fileName);
    }
    ResetGerberReaderState();
    if (file_.quiet == 0) {
        SetImportCollectorMode(ImportContext().flatFile ? ImportCollectorMode::kGroupRegions
                                                        : ImportCollectorMode::kDatabase);
    }
    // The lambda holds this reader's address, so EndGerberFile must clear the source before the
    // reader is destroyed.
    SetImportBlockTextSource([this] { return BlockContext(); });
    while (!ImportAborted()) {
        // Testing endOfFile_ first keeps data after an M30 from being scanned. A waiting NEXT link
        // is read before a suspended file resumes.
        if (endOfFile_ || ScanGerberBlock() == ScanResult::kEnd) {
            if (!StartNextFile() && !ResumeIncludingFile()) {
                break;
            }
            continue;
        }
        DispatchBlock();
        blockDispatched_ = true;
    }
    readToEnd = true;
}

void GERBER_READER::DispatchBlock() {
    // Comments and G56 text have nothing to execute; only G57 goes on, to show its message.
    if (block_.textBlock && block_.gCode != 57) {
        return;
    }
    EndCommentStatements();
    // A block without a G code uses the last interpolation, so after a G02 block plain coordinates
    // still draw a clockwise arc.
    const int command = block_.gCode >= 0 ? block_.gCode : interpolation_;
    switch (command) {
    case 0:
        // Inside a contour, G00 makes move the modal operation for blocks that state none.
        if (contour_ != kNoContour) {
            modalD_ = 2;
        }
        interpolation_ = 1;
        ExecuteCoordinateBlock(false);
        break;
    case 1:
        interpolation_ = 1;
        ExecuteCoordinateBlock(false);
        break;
    case 2:
    case 20:
    case 21:
        interpolation_ = 2;
        ExecuteCoordinateBlock(true);
        break;
    case 3:
    case 30:
    case 31:
        interpolation_ = 3;
        ExecuteCoordinateBlock(true);
        break;
    case 36:
        // G36 only requests a contour, and a second one leaves a requested or open contour alone.
        if (contour_ == kNoContour) {
            contour_ = kContourRequested;
        }
        break;
    case 37:
        EndContour(current_, true);
        break;
    case 54:
    case 55:
        ExecuteCoordinateBlock(false);
        break;
    case 57:
        if (!AskContinueFormatted("G57 Message:\n%s", block_.message)) {
            AbortFile();
        }
        break;
    case 70:
    case 71: {
        COORD_FORMAT units = coordFormat_;
        SetReaderMetric(units, command == 71);
        SetReaderFormat(units);
        break;
    }
    case 74:
        fullCircle_ = false;
        // G74 also returns to linear interpolation, whereas G75 leaves the interpolation as it is.
        interpolation_ = 1;
        break;
    case 75:
        fullCircle_ = true;
        break;
    case 90:
        numbers_.absolute = true;
        // Absolute mode keeps the values of axes a block omits, so they start from the last point:
        // after (500, 200), a block with only X300 keeps Y at 200. G91 zeroes them instead, so an
        // omitted axis adds no movement.
        x_ = lastRaw_.x;
        y_ = lastRaw_.y;
        break;
    case 91:
        numbers_.absolute = false;
        x_ = 0;
        y_ = 0;
        break;
    default:
        ReportBlockError(kGerberInvalidGCode, TEXT_CHANNEL::BlockTextForMessage(text_, false));
        return;
    }
    // The M code comes last, so coordinates in the same block are drawn before the file ends.
    if (block_.mCode >= 0) {
        HandleMCode();
    }
}

void GERBER_READER::HandleMCode() {
    switch (block_.mCode) {
    case 2:
        // An included file's end of program ends that file only: the
        // including file goes on in its own state and image.
        if (!includes_.empty()) {
            endOfFile_ = true;
            return;
        }
        // The image is finished before the callback runs. Without a callback, or when it returns
        // false, reading goes on with the data after the M02; an empty std::function would throw
        // if called, hence the test.
        ResetGerberReaderState();
        endOfFile_ = endOfImage && endOfImage();
        return;
    case 3:
    case 30:
        endOfFile_ = true;
        return;
    case 64:
        // M64 makes the current point the new placement offset.
        ImportReaderPlacement().dx = current_.x;
        ImportReaderPlacement().dy = current_.y;
        return;
    default:
        ReportBlockError(kGerberUnknownMCode, TEXT_CHANNEL::BlockTextForMessage(text_, false));
        return;
    }
}

void GERBER_READER::EndStepAndFlush() {
    if (contour_ == kContourOpen) {
        EndContour(current_, true);
    }
    // This also cancels a contour that was requested but never opened. The flush must come before
    // the stack is emptied, since queued elements belong to the open block.
    contour_ = kNoContour;
    FlushPendingImportElement();
    EmptyStepRepeatStack();
}

void GERBER_READER::ResetGerberReaderState() {
    // Comes first, so that what is pending is completed with the old attributes, format and
    // placement.
    EndStepAndFlush();
    const lPOINT origin = request_.origin;
    current_ = origin;
    previous_ = origin;
    modalD_ = 0;
    lastRaw_ = {};
    hasLastMark_ = false;
    ResetImportAttributes(false);
    SetImportComponentName({});
    SetImportComponentPin({});
    SetImportDCode(10);
    interpolation_ = 1;
    x_ = 0;
    y_ = 0;
    format_.x2 = 0;
    // Goes back to the import format's own values, so an FS or MO read earlier no longer applies.
    const COORD_FORMAT format{format_.gerberFlags, format_.gerberIntegers, format_.gerberDecimals};
    ImportReaderPlacement().Reset(format, origin);
    SetReaderFormat(format);
    fullCircle_ = (format.flags & kCoordFullCircle) != 0;
    // The value -1 means none seen, so the next IP and LP count as the first again.
    file_.filePolarity = -1;
    file_.firstLayerPolarity = -1;
}

void GERBER_READER::EndGerberFile(bool final) {
    if (contour_ == kContourOpen) {
        EndContour(current_, true);
    }
    channel_.Close();
    SetImportBlockTextSource({});
    // Without final, the queue, placement, open blocks and macros stay for a caller that goes on
    // importing.
    if (!final) {
        return;
    }
    // What is queued still belongs to the open step-and-repeat block.
    FlushPendingImportElement();
    ImportReaderPlacement().Reset(coordFormat_, {0, 0});
    EmptyStepRepeatStack();
    apertures_.ClearMacros();
}

bool LoadGerberFile(const ImportRequest& request, const GerberEndOfImage& endOfImage) {
    const CWarningsScope warnings;
    // Aperture macros and placement code install transforms of their own.
    const ScopedTransformState transform;
    GERBER_READER reader(ImportContext().format, request);
    reader.endOfImage = endOfImage;
    // The abort is caught inside the guard so that its code is reported; readToEnd then stays
    // false and the function returns false.
    const bool read = RunGuarded([&reader] {
        try {
            reader.ReadGerberFile();
        } catch (const ErrorGuardAbort& abort) {
            ReportError(abort.code);
        }
    });
    const bool ended = RunGuarded([&reader] { reader.EndGerberFile(true); });
    return read && ended && reader.readToEnd;
}

} // namespace kv
