#pragma once

#include "foundation/containers/small_int_set.hpp"

#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace kv {

namespace QXT {
class IUserMessages;
}

class Job;
struct LAYER_ENTRY;
struct REGION;
struct lPOLY;
struct lPOLYGROUP;
struct lPOLY_EDGE;
struct lPOINT;
struct lRECT;

// What the writer cannot reach from the board: the job's title and each
// layer's display colour (a COLORREF: blue, green, red bytes).
struct NEUTRAL_JOB_TEXTS {
    std::string title;
    std::function<std::uint32_t(int)> layerColour;
};

// Writes layers of a job as a neutral exchange folder in the export dialect:
// "Job", "LayersSetup", "DCodes" with its symbol files, "Tools", a list file
// per neutral layer with its element, group and text files, and
// "StepAndRepeat". Layers of one board layer that follow each other form one
// neutral layer. One writer per export; errors end the write by exception.
class NEUTRAL_WRITER {
public:
    NEUTRAL_WRITER(Job& job, std::string folder, QXT::IUserMessages& messages,
                   NEUTRAL_JOB_TEXTS texts);

    // The layers of the set, in ascending order.
    void WriteNeutralFolder(const SET_OF_SMALL_INTS& layers);
    // Every layer that holds data.
    void WriteNeutralFolder();

private:
    // A file written line by line, CR LF; a failed write ends the export.
    class OUT_FILE {
    public:
        explicit OUT_FILE(const std::string& path);
        void Line(const std::string& text);
        void Text(const std::string& text);
        void Close();

    private:
        std::string path_;
        std::ofstream out_;
    };

    void WriteJob(std::size_t layerCount);
    void WriteLayersSetup();
    void WriteDCodes();
    void WriteTools();
    void WriteStepAndRepeat();
    // The chains in order (a neutral layer's sub-layers, or the contents of
    // the blocks of one repeat) as the list file of the base name.
    void WriteListFile(const std::string& base, const std::vector<const REGION*>& chains,
                       const std::string& parentKey);
    void FlushElementFile(const std::string& base, int k, std::vector<const REGION*>& pending,
                          OUT_FILE& list);
    void WriteRegionRecords(const REGION& region, OUT_FILE& out);
    void WritePolygonRecord(const lPOLYGROUP& group, bool paint, OUT_FILE& out);
    void WriteEdgeLines(const lPOLY& poly, std::vector<std::string>& lines) const;
    std::string EdgeLine(const lPOLY_EDGE& edge) const;
    std::string Length(double value) const;
    std::string Point(const lPOINT& p) const;
    std::string BoxSize(const lRECT& box) const;

    Job& job_;
    std::string folder_;
    QXT::IUserMessages& messages_;
    NEUTRAL_JOB_TEXTS texts_;
    std::vector<std::vector<int>> groups_;
    std::uint32_t record_ = 0;
    double unitsFactor_ = 1;
    int decimals_ = 6;
    std::map<std::string, int> repeats_;
};

} // namespace kv
