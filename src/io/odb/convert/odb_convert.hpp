#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

namespace QXT {
class IUserMessages;
}

// Our converter between ODB++ and the neutral exchange folder. It knows the
// two formats only, nothing of the board.

// Reads the ODB++ job (a folder, or a .tgz, .tar, .tar.gz, .tar.bz2 or .zip
// archive unpacked into the work folder) and writes the neutral folder of
// the import dialect with "netlist.txt". Reports through the messages and
// ends by exception on an error or a cancel.
void ImportODB(const std::string& input, const std::string& neutralFolder,
               const std::string& workFolder, QXT::IUserMessages& messages,
               const std::string& programFolder, bool verbose);

// The features of one ODB++ layer or symbol as neutral element records, with
// the apertures, tools and symbol files they need collected in the state.
class ODB_FEATURES_CONVERTER {
public:
    struct TOOL {
        int number = 0;
        double diameter = 0; // mm
        std::string type;
    };

    // Symbols of symbols/<name>/features are looked up below the job root
    // (none when empty); symbol files are written into the neutral folder
    // (none when empty).
    ODB_FEATURES_CONVERTER(std::filesystem::path jobRoot, std::filesystem::path neutralFolder)
        : jobRoot_(std::move(jobRoot)), neutral_(std::move(neutralFolder)) {}

    // The element file text of the features; a drill layer places its
    // round pads as holes of its tools. Unknown records are counted and
    // passed over.
    std::string Convert(std::string_view features, bool drillLayer,
                        const std::vector<TOOL>& layerTools);

    // Lines of "DCodes" and "Tools".
    std::string DCodesText() const;
    std::string ToolsText() const;
    int Skipped() const { return skipped_; }
    // The tool of the diameter (mm) and type, made when new.
    int ToolFor(double diameter, const std::string& type);

private:
    std::string DCodeFor(const std::string& symbol, double sizeScale, double angle, bool mirror);
    std::string UserSymbol(const std::string& name, double angle, bool mirror);
    void WriteSymbol(const std::string& base, const std::string& text) const;

    std::filesystem::path jobRoot_;
    std::filesystem::path neutral_;
    std::map<std::string, int> dcodeNumbers_;
    std::map<int, std::string> dcodes_;
    std::vector<TOOL> tools_;
    std::set<std::string> symbolsOpen_;
    std::map<std::string, std::string> symbolFiles_;
    int skipped_ = 0;
};

} // namespace kv
