#pragma once

#include "geometry/records/poly_group.hpp"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

namespace QXT {
class IUserMessages;
}

// The two choices of "Import GDS-TXT Options".
struct GDS_TEXT_OPTIONS {
    // A counter-clockwise polygon inside the outline just read is its hole.
    bool groupPolygons = false;
    // Each file layer goes to the job layer of its number.
    bool preserveLayers = false;
};

// The polygons of a GDS-TXT text by file layer: BOUNDARY and BOX records as
// filled polygons, each PATH as the union of its segments drawn with round
// ends. Only what Read takes in: nothing of the job is touched.
class GDS_TEXT_READER {
public:
    // Errors and warnings go through the messages.
    GDS_TEXT_READER(QXT::IUserMessages& messages, GDS_TEXT_OPTIONS options)
        : messages_(messages), options_(options) {}

    // The whole text, after the units up to "ENDLIB" or its end. Every error
    // and a warning answered No throw, with the polygons read so far kept
    // here until the reader goes.
    void Read(std::string_view text);

    const std::map<std::int32_t, GroupListPtr>& Layers() const { return layers_; }
    // The file layers' polygons into the job's layers from firstLayer, or
    // into those of their own numbers; each target prepared (name, type)
    // before any polygon is stored, so a refusal adds nothing.
    void Store(const std::string& fileName, int firstLayer);

private:
    bool NextLine();
    std::string PositionText() const;
    // Reports the error, which ends the read.
    void EndOfFile() const;
    void ReadUnits();
    bool FindLine(std::string_view keyword);
    std::int32_t KeywordValue(std::string_view keyword);
    std::vector<lPOINT> ReadPoints();
    std::int32_t ToDatabase(std::int64_t value) const;
    void ReadPolygon();
    void ReadPath();
    void AddGroup(std::int32_t layer, GroupListPtr group);

    QXT::IUserMessages& messages_;
    GDS_TEXT_OPTIONS options_;
    std::string_view text_;
    std::size_t at_ = 0;
    std::string_view line_;
    std::uint32_t lineNumber_ = 0;
    bool unitsForm_ = false;
    double fileUnit_ = 0.0;
    double factor_ = 0.0;
    std::map<std::int32_t, GroupListPtr> layers_;
    // The last outline read and its file layer; holes attach only to it.
    lPOLYGROUP* lastOutline_ = nullptr;
    std::int32_t lastOutlineLayer_ = 0;
};

// Reads the file into the job (see GDS_TEXT_READER) under the reporting
// scope "Importing GDS-TXT"; false when it failed or was ended, the job then
// as it was (reported).
bool ImportGdsTextFile(const std::string& path, int firstLayer, GDS_TEXT_OPTIONS options);

// The options the import dialog keeps in the settings.
GDS_TEXT_OPTIONS GdsTextOptionsFromSettings();

} // namespace kv
