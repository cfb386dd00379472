#pragma once

#include "geometry/primitives/point.hpp"
#include "geometry/primitives/rect.hpp"
#include "io/import/import_request.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// A pen's D-code is defined as a round aperture of its width (no dialog
// control; the other bits are the options page's).
inline constexpr std::uint8_t kHpglDefinePenApertures = 0x10;

// "HPGL Options" as the reader uses them.
struct HPGL_OPTIONS {
    // D-code of pen 1; pen n draws with this number + n - 1.
    std::int32_t firstDCode = 101;
    std::uint8_t flags = 0x1A;
};
HPGL_OPTIONS HpglOptionsFromSettings();

// Thrown by a command or parameter the reader does not know how to carry
// out: the whole file then goes to the outside translator.
struct HPGL_UNSUPPORTED {
    std::string command;
    std::uint32_t line = 0;
};

// One HPGL or HP-GL/2 plot read into the current import layer. Positions are
// kept in database units before the request's placement, which is applied as
// elements are handed to the import sink.
class HPGL_READER {
public:
    HPGL_READER(const ImportRequest& request, HPGL_OPTIONS options);

    // The whole text. Throws HPGL_UNSUPPORTED, or QXT_EXCEPTION after an error
    // was shown.
    void Read(std::string_view text);

private:
    // Record flags: bits 0-2 the type (a data record, a point the outline
    // goes to, an arc whose centre the next record holds, a circle whose
    // radius the next record holds), then pen down and subpolygon start.
    static constexpr std::uint8_t kRecordPoint = 1;
    static constexpr std::uint8_t kRecordArc = 2;
    static constexpr std::uint8_t kRecordCircle = 4;
    static constexpr std::uint8_t kRecordTypes = 7;
    static constexpr std::uint8_t kRecordPenDown = 16;
    static constexpr std::uint8_t kRecordStart = 128;
    // One record of a polygon buffer.
    struct POLY_RECORD {
        lPOINT point{0, 0};
        std::int32_t radius = 0;
        double sweep = 0;
        std::uint8_t flags = 0;
    };
    struct PEN_STATE {
        lPOINT current{0, 0};
        lPOINT user{0, 0};
        bool penDown = false;
    };
    // An arc about a centre from a start, counter-clockwise for a positive
    // sweep; a full circle when full.
    struct HPGL_ARC {
        lPOINT centre{0, 0};
        lPOINT start{0, 0};
        lPOINT end{0, 0};
        double sweep = 0;
        bool full = false;
    };
    enum class SegmentKind { kPads, kNoPads };

    // Characters.
    char ReadChar();
    char NextSignificantChar();
    char Look();
    void DropLookahead();
    bool AtParameterEnd();
    void SkipParameters();
    // Numbers.
    bool ReadShortToken(bool real, bool& negative, std::int64_t& magnitude);
    bool ReadToken(std::string& token, bool real);
    bool ReadReal(double& value, bool optional);
    bool ReadIntegerToken(std::int32_t& value, bool optional);
    std::int32_t ReadSmallInteger(int maxDigits);
    bool ReadPoint(bool absolute);
    int ReadCorners(std::array<std::int32_t, 4>& corners);
    // Errors.
    [[noreturn]] void Unsupported();
    std::string LineExcerpt() const;
    [[noreturn]] void Error(std::string_view text);

    // Coordinates.
    DPOINT TurnQuarters(DPOINT p, bool back) const;
    lPOINT MapUser(double x, double y) const;
    void UpdateUserPosition();
    lPOINT Place(lPOINT p) const;
    std::int32_t PlotterUnits(double value) const;

    // Drawing.
    void SelectPenDCode();
    std::uint32_t TextDCode();
    void DefineRound(std::uint32_t number, std::int32_t width);
    void AddLine(lPOINT start, lPOINT end, SegmentKind kind);
    bool ComputeArc(lPOINT start, bool update, HPGL_ARC& arc);
    void DrawArc(const HPGL_ARC& arc);
    // Each chord's ends, in order along the arc.
    void ChordArc(const HPGL_ARC& arc, const std::function<void(lPOINT, lPOINT)>& chord) const;
    void ReadChordTolerance(double radius);

    // Commands.
    void Dispatch();
    void DispatchA(char second);
    void DispatchC(char second);
    void DispatchD(char second);
    void DispatchE(char second);
    void DispatchF(char second);
    void DispatchI(char second);
    void DispatchL(char second);
    void DispatchP(char second);
    void DispatchR(char second);
    void DispatchS(char second);
    void ReadEscape();
    void Plot(char second);
    void Arc(bool absolute);
    void Circle();
    void Wedge(bool fill);
    void Rectangle(bool absolute, bool fill);
    void PolygonMode();
    void DrawPolygonEdges();
    void FillPolygons();
    void FillType();
    void PenWidth(bool perPen);
    void InputP1P2();
    void Scale();
    void ComputeScale(bool on, bool isotropic);
    void CharSize(bool relative);
    void ApplyRelativeCharSize();
    void CharacterPlot();
    void Direction(bool relative);
    void ExtraSpace();
    void LabelOrigin();
    void ReadLabelText();
    void DrawLabel();
    void ResetDefaults();
    void SetDefaultP1P2();
    void SetDefaultCharSize();
    void SetDefaultFillType();

    // Polygon buffer.
    void StartPolygonBuffer();
    void AppendRecord(lPOINT point, std::uint8_t flags);
    void AppendArcRecord();
    PEN_STATE SavePen() const { return {current_, user_, penDown_}; }
    void RestorePen(const PEN_STATE& pen);

    const ImportRequest& request_;
    HPGL_OPTIONS options_;
    std::string_view text_;
    std::size_t at_ = 0;
    char look_ = 0;
    bool end_ = false;
    std::uint32_t line_ = 1;
    // Where the current line starts; its column and excerpt are worked out
    // from the text only when an error is reported.
    std::size_t lineStart_ = 0;
    std::uint32_t previousLine_ = 1;
    std::uint32_t previousColumn_ = 1;
    // The two letters of the current command, once one was read.
    std::array<char, 2> command_{};
    bool commandRead_ = false;

    double unitsPerMm_ = 0;
    double unitsPerPlotterUnit_ = 0;
    lRECT frame_{0, 0, 0, 0};
    lPOINT p1_{0, 0};
    lPOINT p2Delta_{0, 0};
    bool scaling_ = false;
    double window_[4] = {0, 0, 0, 0}; // xmin, ymin, xmax, ymax
    double scaleX_ = 1;
    double scaleY_ = 1;
    lPOINT current_{0, 0};
    lPOINT user_{0, 0};
    lPOINT target_{0, 0};
    bool penDown_ = false;
    bool absolute_ = true;
    int pen_ = 1;
    std::array<std::int32_t, 100> penWidths_{};
    std::uint32_t penDCode_ = 0;
    bool polygonMode_ = false;
    std::vector<POLY_RECORD> buffer_;
    double chordAngle_ = 0;
    bool chordFlag_ = false;
    bool chordDeviation_ = false;
    double sweep_ = 0;
    lPOINT arcCentre_{0, 0};
    int fillType_ = 1;
    std::int32_t fillSpacing_ = 0;
    double fillAngle_ = 0;
    int quarterTurns_ = 0;
    // Labels.
    std::int32_t charWidth_ = 0;
    std::int32_t charHeight_ = 0;
    bool relativeSize_ = false;
    double relativeWidth_ = 0;
    double relativeHeight_ = 0;
    double direction_ = 0;
    double extraAcross_ = 0;
    double extraUp_ = 0;
    lPOINT labelPosition_{0, 0};
    char terminator_ = 3;
    std::string label_;
    std::int8_t labelOrigin_ = 1;
    char symbol_ = 0;
    std::map<std::int32_t, std::uint32_t> textDCodes_;
};

// Reads the request's file into the import layer. A file using a command the
// reader does not carry out goes whole to the outside translator, and nothing
// of the native read stays. False when the read failed (reported).
bool ReadHPGLFile(const ImportRequest& request);

} // namespace kv
