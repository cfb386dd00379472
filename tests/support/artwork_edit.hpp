#pragma once

// Edited copies of real Gerber artwork for the layer compare's tests and
// benchmarks: pads moved or added, the rest of the file as it was.
#include <algorithm>
#include <cstddef>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace kv {

struct FLASH_LINE {
    std::size_t line;
    int x;
    int y;
};

// A Gerber artwork as lines, every coordinate written out in full (files
// leave unchanged ones out, or flash at the current point), so that moving
// one flash moves nothing else.
class ARTWORK {
public:
    explicit ARTWORK(const std::string& text) {
        const std::regex coordinates(
            R"(^(G0?[123])?(?:X(-?\d+))?(?:Y(-?\d+))?((?:I-?\d+)?(?:J-?\d+)?)(D0?([123]))\*$)");
        std::istringstream in(text);
        int x = 0;
        int y = 0;
        std::smatch m;
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            if (std::regex_match(line, m, coordinates)) {
                x = m[2].matched ? std::stoi(m[2]) : x;
                y = m[3].matched ? std::stoi(m[3]) : y;
                maxX_ = std::max(maxX_, x);
                if (m[6] == "3") {
                    flashes_.push_back({lines_.size(), x, y});
                }
                line = m[1].str() + "X" + std::to_string(x) + "Y" + std::to_string(y) + m[4].str() +
                       m[5].str() + "*";
            }
            lines_.push_back(line);
        }
    }

    const std::vector<FLASH_LINE>& Flashes() const { return flashes_; }
    int MaxX() const { return maxX_; }

    void Move(const FLASH_LINE& flash, int dx) {
        lines_[flash.line] =
            "X" + std::to_string(flash.x + dx) + "Y" + std::to_string(flash.y) + "D03*";
    }
    // A flash of the D-code before the end of the file.
    void AddFlashBeforeEnd(int dcode, int x, int y) {
        for (std::size_t i = lines_.size(); i-- > 0;) {
            if (lines_[i].rfind("M02", 0) == 0) {
                lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(i),
                              {"D" + std::to_string(dcode) + "*", "X" + std::to_string(x) + "Y" + std::to_string(y) + "D03*"});
                return;
            }
        }
    }
    std::string Text() const {
        std::string text;
        for (const std::string& line : lines_) {
            text += line + "\n";
        }
        return text;
    }

private:
    std::vector<std::string> lines_;
    std::vector<FLASH_LINE> flashes_;
    int maxX_ = 0;
};

} // namespace kv
