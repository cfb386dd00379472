#pragma once

#include "geometry/primitives/point.hpp"
#include "io/gerber/read/file_function.hpp"
#include "io/gerber/read/gerber_format.hpp"
#include "io/nc/nc_syntax.hpp"
#include "io/nc/nc_tool_data.hpp"
#include "io/placement/reader_placement.hpp"
#include "io/text/text_channel.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kv {

struct IMPORT_FORMAT;
struct ImportRequest;

// Reads the request's NC drill or rout file into the import layer: its tools
// into the job's tool table, hits, slots and routed circles as elements of
// the tools' D-codes, rout moves as routing paths. False when the file failed
// (reported) or its dialect is one that is not read.
bool ReadNCFile(const ImportRequest& request);

// Patterns and sections stop with a message beyond this many copies, so that
// nested repeats never run out of memory or time.
inline constexpr std::int64_t kMostPatternCopies = 100000;

// Sieb & Meyer sections nest at most this deep.
inline constexpr std::size_t kMostSections = 20;

// From this Sieb & Meyer version on, I and J are the arc centre's offset.
inline constexpr int kSiebMeyerCentreOffsetVersion = 3000;

// One level of step and repeat.
struct SR_FRAME {
    lPOINT offset{0, 0};
    std::uint8_t mirror = 0;
    long start = 0;
    int startLine = 0;
    long repeatAt = 0;
    int repeatLine = 0;
    long end = 0;
    int endLine = 0;
    std::int32_t count = 0;
    // While its copies are read: the step, and the state to go back to.
    bool replaying = false;
    lPOINT step{0, 0};
    lPOINT baseOffset{0, 0};
    std::uint8_t baseMirror = 0;
};

// Bits of the mirror state.
enum NcMirror : std::uint8_t { kNcMirrorX = 0x01, kNcMirrorY = 0x02, kNcMirrorSwap = 0x04 };

// Modes of block deletion ("/" blocks).
enum NcBlockDelete : std::uint8_t { kBlockDeleteOn = 0x01, kBlockDeleteFollowsFile = 0x02 };

// One NC import: the tools read and the reader's whole state.
class NCImport : public NCDataMap {
public:
    NCImport(IMPORT_FORMAT& format, const ImportRequest& request);
    NCImport(const NCImport&) = delete;
    NCImport& operator=(const NCImport&) = delete;

    // Reads the whole file; an abort leaves by ErrorGuardAbort or the
    // program's exception.
    void Read();
    NcDialect Dialect() const { return dialect_; }
    // The store step with the layer: the drill type and the drill span.
    void Store(bool renumberAll) override;

private:
    // Lines (nc_reader.cpp).
    bool NextLine();
    long Position() const { return channel_.Position(); }
    void SeekTo(long position, int line);
    std::string LineText() const { return line_.substr(0, 40); }

    // Messages.
    // Block errors: asked once per number; No ends the import silently.
    void BlockError(int code);
    void SyntaxError(const char* reason);
    [[noreturn]] void FatalDigitExpected(std::size_t column);
    [[noreturn]] void ReportOutOfRange(double x, double y);
    // mapsTo: what the value out of range maps to, as text.
    [[noreturn]] void ReportOutOfRange(const std::string& mapsTo);
    // A tool size in database units; one past the database's range ends the
    // import with the range error, naming the tool.
    std::int32_t ToolDiameter(std::int32_t tool, double diameter);

    // Fields.
    int Peek() const { return at_ < line_.size() ? line_[at_] : 0; }
    void SkipBlanks();
    // A code of at most maxDigits digits after an optional "+"; further
    // digits, signs, points and blanks are passed over. -1 without digits.
    int ReadCodeNumber(int maxDigits);
    // The same, error 170 without digits.
    int ReadCode(int maxDigits);
    std::optional<NC_NUMBER> ReadNumber();
    double CoordinateValue(const NC_NUMBER& number) const;
    std::optional<double> ReadCoordinate();
    double ReadDecimal();
    bool LineHas(std::string_view word, std::size_t from = 0) const;

    // State.
    void ResetState();
    void ApplyFormat();
    void SetUnitsStated(bool metric);
    void SelectTool(std::int32_t tool);
    NCToolData& ToolForHit();
    lPOINT Mirrored(lPOINT v) const;
    lPOINT AbsolutePoint(double x, double y);
    lPOINT IncrementalPoint(double dx, double dy);
    lPOINT BlockPoint(std::optional<double> x, std::optional<double> y);

    // Geometry.
    void AddHit(lPOINT point);
    void AddSlot(lPOINT from, lPOINT to);
    void AddCircle(lPOINT centre, std::int32_t diameter);
    void AddText(std::string_view text, lPOINT position, bool turned);
    void AddRoutMove(lPOINT from, lPOINT to);
    void EndRoutPath();
    void AddCannedCircle(lPOINT centre, double radius, bool counterClockwise,
                         std::uint8_t compensation);
    void AddCannedRectangle(lPOINT centre, std::int32_t width, std::int32_t height, bool left);
    void EndOfProgram();
    void StoreData();

    // Excellon (nc_excellon.cpp).
    void ReadExcellon();
    void ScanDecimalToolSizes();
    void ReadExcellonHeaderLine();
    void ReadFormatLine(std::string_view text, bool metric);
    void ReadExcellonBody();
    void ReadToolField(bool header);
    void ReadToolDefinition(std::int32_t tool);
    void ReadExcellonPoint();
    bool ReadGCode();
    // count: the count of a preceding "R"; 0 without one.
    bool ReadMCode(int count);
    void ReadRepeat(bool atBlockStart);
    void ReadXY(std::optional<double>& x, std::optional<double>& y);
    std::optional<lPOINT> ReadBlockCoordinates();
    void ReadComment(std::string_view text);
    void ReadAttributeComment(std::string_view text);
    void ReadHolesizeComment(std::string_view text);
    void ReadFormatComment(std::string_view text);
    void ReadCannedText(bool turned);
    void ReadDualInLine(lPOINT pitch);
    void ReadEightPinPack();
    bool NextPointLine(lPOINT& point);
    void OperatorMessage(std::string_view text);
    void ZeroSet(lPOINT point);

    // Patterns (nc_patterns.cpp).
    void BeginPattern();
    void EndPattern();
    void RepeatPattern(int count);
    void EndStepAndRepeat();
    // Counts one more copy of a pattern or section against the bound.
    void CountCopy();

    // Sieb & Meyer and Wessel (nc_sieb_meyer.cpp, nc_wessel.cpp).
    void ReadSiebMeyer();
    void ScanSiebMeyerHead(long& bodyStart, int& bodyLine, long& tableStart, int& tableLine);
    void ReadSiebMeyerTools();
    void DefineSiebMeyerTool(std::int32_t tool, double diameter, NC_TOOL_PARAMS params);
    // A section from the line at start, whose first `openers` M31 markers
    // open this section and the ones around it.
    void ReadSiebMeyerSection(long start, int startLine, int openers);
    // Adds the offsets and mirror states of the copies that one repeat
    // block (and the line after it) makes.
    void SiebMeyerCopies(const std::string& block, const std::string& next,
                         std::vector<std::pair<lPOINT, std::uint8_t>>& copies);
    void ReadSiebMeyerLines(const SR_FRAME& frame, int openers);
    void ReadSiebMeyerBlock();
    void CompleteSiebMeyerPair(lPOINT second, int count);
    void ReadWessel();

    IMPORT_FORMAT& format_;
    const ImportRequest& request_;
    TEXT_CHANNEL channel_;
    NcDialect dialect_ = kDialectExcellon;
    std::array<std::uint8_t, 5> nc_{};

    std::string line_;
    std::size_t at_ = 0;
    int lineNumber_ = 0;
    int nextLineNumber_ = 1;
    bool endOfFile_ = false;
    bool stop_ = false;

    COORD_FORMAT coord_;
    COORD_READ_STATE numbers_;
    // Units stated by the file: 0 none, 1 metric, 2 inch.
    int unitsStated_ = 0;
    bool decimalToolSizes_ = false;
    bool format1_ = false;
    std::uint8_t blockDelete_ = 0;
    bool inHeader_ = false;
    // The Sieb & Meyer format version of the header line; 0 when none.
    int smVersion_ = 0;

    std::int32_t currentTool_ = 0;
    NCToolData* currentData_ = nullptr;
    std::uint8_t holeKind_ = kToolUndefined;
    std::uint8_t currentType_ = kToolTypeNotGiven;
    FILE_FUNCTION_INFO fileFunction_;
    bool fileFunctionSeen_ = false;
    // The M00 choice "increment tool" asked for the next tool.
    bool incrementTool_ = false;

    lPOINT position_{0, 0};
    double lastX_ = 0;
    double lastY_ = 0;
    lPOINT origin_{0, 0};
    lPOINT srOffset_{0, 0};
    std::uint8_t mirror_ = 0;
    bool rout_ = false;
    bool absolute_ = true;
    bool arc_ = false;
    bool counterClockwise_ = false;
    std::uint8_t compensation_ = kNcCompNone;
    double radius_ = 0;
    double i_ = 0;
    double j_ = 0;
    bool ijLatest_ = false;

    std::vector<SR_FRAME> frames_;
    // The pattern level whose end was read last (0: none).
    std::size_t patternLevel_ = 0;
    // Copies made by patterns and sections so far.
    std::int64_t copies_ = 0;

    NC_PATH builder_;
    bool builderOpen_ = false;
    // The block's move in rout mode, drawn when the block ends.
    std::optional<lPOINT> pendingMove_;
    // G32 or G33 of the block, made at its point when the block ends.
    int pendingCanned_ = 0;
    lPOINT cannedPoint_{0, 0};
    // Sieb & Meyer: the canned cycle in force, the two-block construct
    // waiting for its second point (85, V01 1, V02 2) and its first point,
    // and where the body ends (the tool table).
    int canned_ = 0;
    int twoBlock_ = 0;
    lPOINT twoBlockFirst_{0, 0};
    long bodyEnd_ = 0;
};

} // namespace kv
