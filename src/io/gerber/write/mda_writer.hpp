#pragma once

#include "geometry/primitives/point.hpp"
#include "geometry/primitives/rect.hpp"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace kv {

class GERBER_WRITER;
class TEXT_CHANNEL;
struct DC_SHAPE;
struct lPOLY;
struct GERBER_FORMAT;

// Bits of the MDA options byte of the settings record.
enum MdaOption : std::uint8_t {
    kMdaApertureMils = 0x01,
    kMdaCrLf = 0x02,
    kMdaMergePaintScratch = 0x04,
    kMdaFilmSize = 0x08,
    kMdaUniqueLayerNames = 0x10,
    kMdaCursorOffset = 0x20,
    kMdaKqzComments = 0x40,
};

std::uint8_t MdaOptions();
void SetMdaOptions(std::uint8_t options);
// The merge, film and unique-names options as macro statements.
void RecordMdaOptions();

// What the header takes from the export driver and the view.
struct MDA_JOB_PLACE {
    // The "present cursor location" origin, in database units.
    lPOINT cursor{0, 0};
    // The job's frame rectangle, in database units.
    lRECT frame{0, 0, 0, 0};
    // The Setup menu's plotter resolution choice; 0 "Don't Care".
    int plotterResolution = 0;
    // The file the merged next layer is written to; empty: its layer name.
    std::string nextFileName;
};

// The header's coordinate format word: the coordinate flags in the low byte
// (leading zeros omitted, absolute, millimetres), then integer and decimal
// digits.
std::uint32_t MdaFormatWord(const GERBER_FORMAT& format);

// The MDA Autoplot header of one file: the G04% parameter block, the polygon
// D-codes and the aperture comments. The layer bodies and the end are the
// Gerber writer's, which gets the header's polygon D-codes.
class MDA_WRITER {
public:
    MDA_WRITER(GERBER_WRITER& writer, TEXT_CHANNEL& channel, std::uint8_t options);

    // False after error 129 (merged layers of one file name) or error 7 (no
    // number left for a polygon D-code). Merging takes the second layer out of
    // layers. A used D-code of undefined shape reports error 50 and throws.
    bool WriteMDAAutoplot(std::vector<int>& layers, std::uint32_t formatWord,
                          const MDA_JOB_PLACE& place);
    // "MDA Autoplot", with " Merged" once the header merged paint and scratch.
    const std::string& DialectName() const { return dialectName_; }

    // The comment lines of one aperture; the number is its D-code's.
    void WriteApertureComment(std::int32_t number, const DC_SHAPE& shape);
    void WriteApertureUnits(bool mils);
    // The one-aperture file of a custom shape: the units line, the
    // aperture's comment and "EOP", its lines ended with CR LF so that the
    // units line reads as the file's first.
    void WriteShapeFile(std::int32_t number, const DC_SHAPE& shape);

    std::int32_t ExteriorDCode() const { return exterior_; }
    std::int32_t InteriorDCode() const { return interior_; }

private:
    void SetApertureSizeFactor(bool mils);
    void WriteParameter(const std::string& text);
    void WriteWord(const char* word);
    void EndLine(char c);
    bool WriteMergeParameters(std::vector<int>& layers, const std::string& nextFileName);
    bool MarkUsedDCodes(const std::vector<int>& layers);
    bool WritePolygonDCodes(bool polygonsPresent);
    void ForEachUsedDCode(const std::function<void(std::int32_t, const DC_SHAPE&)>& fn);
    void WriteShapePrimitives(const DC_SHAPE& shape);
    void WritePrimitiveComment(std::span<const std::uint8_t> primitive, bool last);
    void WritePolygonListComment(std::span<const std::uint8_t> primitive);
    void WritePolygonComment(const lPOLY& poly);
    std::int32_t Value(double databaseValue) const;
    std::int32_t AtLeastOne(double databaseValue) const;
    std::string Point(lPOINT p) const;

    GERBER_WRITER& writer_;
    TEXT_CHANNEL& out_;
    std::uint8_t options_;
    std::string lineEnd_;
    std::string dialectName_ = "MDA Autoplot";
    double factor_ = 1.0;
    std::int32_t exterior_ = 0;
    std::int32_t interior_ = 0;
};

} // namespace kv
