#pragma once

// Small Gerber fixtures written in database units of the inch database and
// read through the real import into a new layer, for checks whose verdicts
// turn on a unit or two.
#include "board/job.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/numbers/units.hpp"
#include "io/open/open_file.hpp"
#include "sample_boards.hpp"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace kv {

// A length in millimetres as database units.
inline std::int32_t DbMm(double mm) {
    return static_cast<std::int32_t>(std::lround(mm * UnitsToDatabaseFactor(kUnitsMm)));
}

class UNIT_GERBER {
public:
    // A D-code of the shape letter (C, R) and size in database units.
    int Aperture(char shape, std::int32_t width, std::int32_t height = 0) {
        const int dcode = 10 + static_cast<int>(apertures_.size());
        std::string line = "%ADD" + std::to_string(dcode) + shape + "," + Inch(width);
        if (shape != 'C') {
            line += "X" + Inch(height != 0 ? height : width);
        }
        apertures_.push_back(line + "*%");
        return dcode;
    }
    void Flash(int dcode, std::int32_t x, std::int32_t y) {
        Use(dcode);
        body_ += "X" + Coord(x) + "Y" + Coord(y) + "D03*\n";
    }
    void Line(int dcode, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
        Use(dcode);
        body_ +=
            "X" + Coord(x1) + "Y" + Coord(y1) + "D02*\nX" + Coord(x2) + "Y" + Coord(y2) + "D01*\n";
    }
    // A filled polygon, drawn dark or, with clear, cut out of what came
    // before.
    void Region(const std::vector<std::pair<std::int32_t, std::int32_t>>& points, bool clear) {
        body_ += clear ? "%LPC*%\n" : "%LPD*%\n";
        body_ += "G36*\n";
        for (std::size_t i = 0; i <= points.size(); ++i) {
            const auto& p = points[i % points.size()];
            body_ += "X" + Coord(p.first) + "Y" + Coord(p.second) + (i == 0 ? "D02*\n" : "D01*\n");
        }
        body_ += "G37*\n%LPD*%\n";
    }
    void Rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, bool clear) {
        Region({{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}}, clear);
    }

    // Read into the layer after the highest one used, given the type and
    // board layer; that layer, or 0 when the import failed.
    int Import(std::uint8_t type, std::uint8_t boardLayer = 0) const {
        const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                           ("kv-unit-gerber-" + std::to_string(getpid()) + "-" +
                                            std::to_string(HighestUsedLayer() + 1) + ".gbr");
        {
            std::ofstream out(file);
            out << "%FSLAX26Y26*%\n%MOIN*%\n";
            for (const std::string& aperture : apertures_) {
                out << aperture << "\n";
            }
            out << body_ << "M02*\n";
        }
        const int layer = PrepareSampleImport();
        const bool read =
            ImportFileAsKind(CurrentJob(), ImportKind::kGerber, {.path = file.string()}, false);
        std::filesystem::remove(file);
        if (!read) {
            return 0;
        }
        WritableLayerDesc(layer).cfg.type = type;
        WritableLayerDesc(layer).cfg.bnum = boardLayer;
        return layer;
    }

private:
    static std::string Inch(std::int32_t units) {
        char text[32];
        std::snprintf(text, sizeof text, "%.8f", units / UnitsToDatabaseFactor(kUnitsInch));
        return text;
    }
    static std::string Coord(std::int32_t units) {
        return std::to_string(std::llround(units * 1e6 / UnitsToDatabaseFactor(kUnitsInch)));
    }
    void Use(int dcode) {
        if (dcode != current_) {
            body_ += "D" + std::to_string(dcode) + "*\n";
            current_ = dcode;
        }
    }

    std::vector<std::string> apertures_;
    std::string body_;
    int current_ = 0;
};

} // namespace kv
