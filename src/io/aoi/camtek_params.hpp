#pragma once

#include "geometry/primitives/rect.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

struct MACRO_ARGS;

// A resolution of a table: mils, and the magnification (1-based) it needs.
struct USER_RES {
    double resolution = 0;
    std::int32_t magnification = 0;
};

// A value picked from a list of choices. The choices text starts with a
// one-letter tag in brackets ("[S] ", "[F] ") and lists the choices
// separated by ", "; the machine's ini file gives it.
struct COMBO_LIST {
    std::string name;
    std::string choices;
    std::string value;
};

// The calibration (first two characters in texts), design and parameter key
// lists; the parameter keys' order is their key index.
extern const std::array<std::string_view, 20> kCamtekCalibrations;
extern const std::array<std::string_view, 7> kCamtekDesigns;
extern const std::array<std::string_view, 21> kCamtekParameterKeys;

enum CamtekParameterKey : int {
    kCamtekJobName = 0,
    kCamtekJobDirectory = 1,
    kCamtekServer = 2,
    kCamtekShape = 3,
    kCamtekResType = 4,
    kCamtekResMils = 5,
    kCamtekDrill = 6,
    kCamtekRotate = 7,
    kCamtekMirror = 8,
    kCamtekXStretch = 9,
    kCamtekYStretch = 10,
    kCamtekNegative = 11,
    kCamtekWinsock = 12,
    kCamtekCalib = 13,
    kCamtekThick = 14,
    kCamtekDesign = 15,
    kCamtekFirstLearnType = 16,
};

inline constexpr double kCamtekMinStretch = 0.5;
inline constexpr double kCamtekMaxStretch = 2.0;
inline constexpr int kCamtekLearnTypes = 5;

// The parameters of the reference output: the machine's data from its ini
// file, the job's from the dialog, a script or a parameter file.
struct CAMTEK_PARAMS {
    std::int32_t useFloatOverlap = 0;
    std::int32_t tableWidth = 0;
    std::int32_t tableHeight = 0;
    std::int32_t frameWidth = 0;
    std::int32_t frameHeight = 0;
    double minOverlapX = 0;
    double minOverlapY = 0;
    std::int32_t thickness = 10;
    std::uint8_t calibration = 2;
    std::uint8_t design = 0;
    std::int32_t magnification = 0;
    std::int32_t resType = 0; // 0 panel table, 1 artwork table
    double resMils = 0.4;
    double pixelSize = 0;
    std::vector<double> magnifications;
    std::vector<USER_RES> panelLut;
    std::vector<USER_RES> artworkLut;
    double stretchX = 1.0;
    double stretchY = 1.0;
    std::uint8_t mirror = 0; // 0 none, 1 X, 2 Y, 3 X and Y
    std::uint8_t rotate = 0; // quarter turns
    std::uint8_t negative = 0;
    std::array<COMBO_LIST, kCamtekLearnTypes> learnTypes;
    COMBO_LIST server;
    std::int32_t socketNumber = 120;
    std::int32_t signalServer = 1;
    std::int32_t drill = 1;
    std::string jobName;

    CAMTEK_PARAMS();
    const std::vector<USER_RES>& ChosenTable() const {
        return resType == 0 ? panelLut : artworkLut;
    }
};

// The frame box the "Shape" parameter reads and writes: the view's, in the
// display units' corner text. Without it the key is refused and the files
// carry no Shape line.
struct CAMTEK_FRAME_ACCESS {
    std::function<std::string()> text;
    std::function<bool(std::string_view text)> set;
};

// What the reference output keeps between runs: where the machine's ini file
// and the output folder root are (profile values of the section "CAMTEK",
// read once), and the parameter record, made from the ini file on first use
// and dropped when the ini path changes or a load fails.
class CAMTEK_SETUP {
public:
    // profileKey: the registry path of the section; empty reads and writes
    // no profile. defaultOutDir: the output folder root until one is set.
    CAMTEK_SETUP(std::string profileKey, std::string defaultOutDir);

    const std::string& IniPath();
    const std::string& OutDir();
    // The profile value "OUTDIR" is written too when remember.
    void SetOutDir(const std::string& folder, bool remember);
    // A profile value of the section: empty when missing.
    std::string ProfileText(const char* name) const;

    // Creates the record from the ini file unless it exists; false (the
    // reason shown, the record dropped) when the file does not give it.
    bool Load();
    CAMTEK_PARAMS* Params() { return params_.get(); }
    // An empty path or the current one (case ignored) changes nothing; else
    // recorded, stored in the profile, told in the status bar, and the
    // record dropped so that the next use reloads.
    void SetIniPath(const std::string& path);

    CAMTEK_FRAME_ACCESS frame;

private:
    std::string profileKey_;
    std::string defaultOutDir_;
    std::string iniPath_;
    std::string outDir_;
    bool profileRead_ = false;
    std::unique_ptr<CAMTEK_PARAMS> params_;

    void ReadProfile();
};

// The error box of the reference output: "CAMTEK AOI" over the text.
void CamtekError(const std::string& text);

// True when the name can be a folder below the output root: not empty after
// trimming, no '/', '\', "..", nor control character.
bool IsCamtekJobNameSafe(std::string_view name);
// The refusal the dialog shows for such a name.
void ReportUnsafeCamtekJobName(std::string_view name);

// One key=value item for the key index; false for an empty value, a number
// out of range or a text that names no entry (the record unchanged).
bool SetCamtekParameter(CAMTEK_SETUP& setup, int key, std::string_view item);
// The parameters in the order scripts and files list them.
void BuildCamtekParameterList(CAMTEK_SETUP& setup, MACRO_ARGS& list);
// The script property: ", " between items, "=" between key and value.
std::string CamtekParametersText(CAMTEK_SETUP& setup);
// Loads, then sets each item; error 136 names a bad item. Recorded on success.
bool SetCamtekParametersText(CAMTEK_SETUP& setup, std::string_view text);

// A parameter file: one "key = value" line per item, then the Shape line.
std::string CamtekParameterFileText(CAMTEK_SETUP& setup);
bool SaveCamtekParameterFile(CAMTEK_SETUP& setup, const std::string& path);
// Error 25 for a file that cannot be read or holds over 2000 characters,
// error 45 quoting a bad line; the items before it stay set.
bool RestoreCamtekParameterFile(CAMTEK_SETUP& setup, const std::string& path);

// The magnification and pixel size of the entry of the chosen table that
// equals resMils (the last one); false when none does.
bool SelectCamtekResolution(CAMTEK_PARAMS& params);

} // namespace kv
