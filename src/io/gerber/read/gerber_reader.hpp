#pragma once

#include "geometry/primitives/point.hpp"
#include "io/gerber/read/aperture_comments.hpp"
#include "io/gerber/read/aperture_reader.hpp"
#include "io/gerber/read/gerber_format.hpp"
#include "io/import/import_file_record.hpp"
#include "io/placement/reader_placement.hpp"
#include "io/text/text_channel.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

class FILE_BYTES;
struct IMPORT_FORMAT;
struct ImportRequest;

// Called at an M02 followed by more data; true stops reading the file.
using GerberEndOfImage = std::function<bool()>;

// Reads the request's bytes into the import layer through the import sink,
// with the context's import format, the file's zero at the request's origin
// and its offset subtracted from every placed point. True when the file was
// read to its end.
bool LoadGerberFile(const ImportRequest& request, const GerberEndOfImage& endOfImage);

// Receives the text of every G04 comment (importers that feed Gerber-like
// files to the reader); empty by default: comments have no effect.
using GerberCommentHandler = std::function<void(std::string_view comment)>;
void SetGerberCommentHandler(GerberCommentHandler handler);
const GerberCommentHandler& CurrentGerberCommentHandler();

// The fields a block may hold once.
enum GerberField : std::uint32_t {
    kFieldG = 0x001,
    kFieldX = 0x002,
    kFieldY = 0x004,
    kFieldI = 0x008,
    kFieldJ = 0x010,
    kFieldD = 0x020,
    kFieldM = 0x040,
    kFieldT = 0x080,
    kFieldW = 0x100,
    kFieldU = 0x200,
    kFieldV = 0x400,
};

// What one block states.
struct GERBER_BLOCK {
    int gCode = -1;
    // 1 draw, 2 move, 3 flash; 0 none.
    int dOperation = 0;
    // The aperture the block selects; -1 none.
    std::int64_t aperture = -1;
    int mCode = -1;
    std::uint32_t fields = 0;
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::int64_t i = 0;
    std::int64_t j = 0;
    std::int64_t u = 0;
    std::int64_t v = 0;
    // G04, G56, G57: the rest of the block was text.
    bool textBlock = false;
    std::string message;

    bool Has(std::uint32_t field) const { return (fields & field) != 0; }
};

// A point in the file's integer steps.
struct RAW_POINT {
    std::int64_t x = 0;
    std::int64_t y = 0;
    friend bool operator==(const RAW_POINT&, const RAW_POINT&) = default;
};

// One read of a Gerber file: everything the reader keeps while it reads.
class GERBER_READER {
public:
    GERBER_READER(IMPORT_FORMAT& format, const ImportRequest& request);
    GERBER_READER(const GERBER_READER&) = delete;
    GERBER_READER& operator=(const GERBER_READER&) = delete;

    // Reads the whole file; an abort leaves by ErrorGuardAbort.
    void ReadGerberFile();
    // At the file's start and at M02.
    void ResetGerberReaderState();
    // Ends the open contour and step-and-repeat and flushes the queue, so
    // that nothing read before lands on the next layer.
    void EndStepAndFlush();
    // Closes the input; with final, the placement, blocks and macros too.
    void EndGerberFile(bool final);
    // The format for the reader's own number state and the placement.
    void SetReaderFormat(const COORD_FORMAT& format);

    GerberEndOfImage endOfImage;
    // Set when the file was read to its end.
    bool readToEnd = false;

private:
    enum class ScanResult { kBlock, kEnd };
    enum class ParameterEnd { kAsterisk, kPercent, kEndOfFile };
    enum ContourState { kNoContour = 0, kContourRequested = 1, kContourOpen = 2 };

    // Block scanning (gerber_blocks.cpp).
    ScanResult ScanGerberBlock();
    // A block written plainly, read from the bytes in one pass; false, with
    // nothing read, for any other.
    bool TakePlainBlock();
    void ScanField(int c);
    // Up to maxDigits digits (-1: all); error 45 without one.
    std::int64_t ReadCode(char letter, int maxDigits);
    void MarkField(std::uint32_t field, char letter);
    std::int64_t ParseCoordinate(int totalDigits, bool pad);
    // ParseCoordinate for any number: character by character, with the
    // question about extra digits and decimal points.
    std::int64_t ParseAnyCoordinate(int totalDigits, bool pad);
    void ReadTextBlock(int gCode);
    std::string BlockContext() const;
    // "Error %d:\n" and the code's text, with the block number and the
    // blocks around; asked once per code, No ends the file.
    void ReportBlockError(int code, const std::string& argument);
    [[noreturn]] void AbortFile();
    // The file's objects as components of the layer, then its end; a
    // failure is shown and aborts the file.
    void ReadComponentLayer(int layer);

    // Dispatch (gerber_reader.cpp).
    void DispatchBlock();
    void HandleMCode();
    void OpenGerberFile();

    // Included files (gerber_includes.cpp).
    // The IF parameter: the rest of its block skipped, the current file
    // suspended and the named one read in its place.
    void IncludeGerberFile(std::string_view name);
    // At the end of an included file: the including file resumes; false
    // when the file that ended is the request's own.
    bool ResumeIncludingFile();
    // The files from the request's own to the one being read, for messages.
    std::string IncludeChainText(std::string_view next) const;
    [[noreturn]] void RefuseInclude(const std::string& message);

    // MDA comments (mda_comments.cpp).
    // A G04 comment's text, blanks dropped: the MDA header, the units line
    // and the aperture statements.
    void ExamineMdaComment(std::string_view compact);
    // Any block but a G04 comment ends an unfinished header, which is then
    // not applied, and the aperture statements.
    void EndCommentStatements();
    void ReadMdaHeaderParameter(std::string_view text);
    void DefineOutlineDCodes(std::string_view list, std::int32_t kind);
    // "n,k,name": D-code n becomes the placeholder of an aperture kept in
    // subfile k of that name.
    void DefineSubfileAperture(std::string_view value);
    void QueueNextFile(std::string_view value);
    // True when the import moved on to a layer with the flag set as asked.
    bool SwitchImportLayerFlag(std::uint8_t flag, bool on);
    void MergeLayerFlag(bool scratch);
    // The file a NEXT link named, read once the current one has ended;
    // false when none is waiting.
    bool StartNextFile();
    // The bytes of a file that IF or NEXT names, after the checks both make:
    // it exists, is a regular file and is not one of the files being read.
    // Each refusal names the chain and ends the read.
    FILE_BYTES ReadChainedFile(const std::string& path, const std::string& canonical,
                               std::string_view loopText);

    // Embedded records (embedded_records.cpp).
    // A "---KQZenv:" record (the comment's text after its ":") defines its
    // D-code exactly and marks it, so that the file's AD for it is ignored;
    // false when the text is no such record.
    bool ReadEmbeddedEnvironmentRecord(std::string_view text);
    // An included file may define the marked D-codes again.
    void ClearEnvironmentRecordMarks();

    // Coordinates (gerber_coordinates.cpp).
    RAW_POINT ComputeBlockPoint();
    void ExecuteCoordinateBlock(bool arc);
    bool SelectBlockAperture();
    void Draw(bool arc, RAW_POINT raw);
    void Move();
    void Flash(RAW_POINT raw);
    void CheckUndefinedShape(RAW_POINT raw);
    bool InterpolateArc(RAW_POINT raw);
    // An arc whose ends lie at different distances from the centre.
    void ReconcileArc(lPOINT centre, RAW_POINT raw);
    void AddJoin(lPOINT from, lPOINT to, double length);
    void AddArc(lPOINT centre, lPOINT start, lPOINT end);
    void AddRectangleFromD9();
    void EndContour(lPOINT from, bool close);
    void ReportCoordinateRange(DPOINT point);
    void AddZeroLengthDraw();

    // Parameter blocks (gerber_parameters.cpp).
    void ReadParameterBlock();
    ParameterEnd ReadParameterText(std::string& text);
    bool ParseGerberParameter(std::string& text);
    void ReadFormatStatement(std::string_view text);
    void ReadUnits(std::string_view text);
    void ReadImagePolarity(std::string_view text);
    void ReadLayerPolarity(std::string_view text);
    void ReadOffset(std::string_view text);
    void ReadScale(std::string_view text);
    void ReadMirror(std::string_view text);
    void ReadApertureDefinition(std::string_view text);
    void ReadApertureMacro(std::string_view text);
    void ReadLayerName(std::string_view text);
    void ReadUnknownParameter(std::string_view text);
    void SetFilePolarity(bool negative);

    // X2 attributes (x2_attributes.cpp).
    void ReadFileAttribute(std::string_view text);
    void ReadObjectAttribute(std::string_view text);
    void DeleteAttribute(std::string_view text);

    // Step and repeat (step_repeat_blocks.cpp).
    void ReadStepAndRepeat(std::string_view text, bool nested);

    // A file suspended by IF: its record (with the resume position), its
    // bytes and its canonical path, which no file it includes may repeat.
    struct INCLUDING_FILE {
        IMPORT_FILE_RECORD file;
        std::shared_ptr<const FILE_BYTES> bytes;
        std::string canonicalPath;
    };

    IMPORT_FORMAT& format_;
    const ImportRequest& request_;
    IMPORT_FILE_RECORD file_;
    // The bytes of the file being read and its canonical path (the path as
    // given when it names no file, as for bytes from memory).
    std::shared_ptr<const FILE_BYTES> bytes_;
    std::string canonicalPath_;
    std::vector<INCLUDING_FILE> includes_;
    // NEXT links waiting, the last read first, and the files that ended
    // with a NEXT link, the request's own first.
    struct LINKED_FILE {
        std::string name;
        std::string canonicalPath;
    };
    std::vector<std::string> nextFiles_;
    std::vector<LINKED_FILE> linkedFiles_;
    enum class CommentMode { kPlain, kHeader, kApertures };
    CommentMode commentMode_ = CommentMode::kPlain;
    // The MDA header's format, applied at its end only.
    COORD_FORMAT headerFormat_;
    std::optional<APERTURE_COMMENT_LIST> apertureComments_;
    APERTURE_READER apertures_;
    TEXT_CHANNEL channel_;
    BLOCK_BUFFER text_;
    // The block dispatched before the current one. A dispatched block stays
    // in text_ until the next block's scan swaps it in here, uncopied.
    std::string previousBlock_;
    bool previousBlockSeen_ = false;
    bool blockDispatched_ = false;
    // The component name came with a pin (TO.P), so deleting the pin
    // attribute deletes it too.
    bool componentFromPin_ = false;
    // The number of the block being scanned, for messages.
    int blockNumber_ = 0;
    GERBER_BLOCK block_;

    COORD_FORMAT coordFormat_;
    COORD_READ_STATE numbers_;
    bool fullCircle_ = false;
    // Warning 75 is asked once: whether digits beyond the format count.
    bool extraDigitsAnswered_ = false;
    bool keepExtraDigits_ = false;
    int interpolation_ = 1;
    // 0 none seen yet, 1 draw, 2 move, 3 flash.
    int modalD_ = 0;
    // The X and Y values, kept between blocks in absolute mode.
    std::int64_t x_ = 0;
    std::int64_t y_ = 0;
    RAW_POINT lastRaw_;
    lPOINT previous_{0, 0};
    lPOINT current_{0, 0};
    RAW_POINT lastMarkRaw_;
    std::uint32_t lastMarkDCode_ = 0;
    bool hasLastMark_ = false;
    int contour_ = kNoContour;
    lPOINT contourStart_{0, 0};
    // The file asked for the end of reading (M02 with stop, M03, M30).
    bool endOfFile_ = false;
};

} // namespace kv
