#pragma once

// The plated hits of an Excellon file read line by line, apart from the
// program's own drill reader, for tests that count what the reader should
// find. Only what the sample files use: tools declared under ";TYPE=PLATED"
// or ";TYPE=NON_PLATED" comments, METRIC or INCH with leading zeros kept and
// the digits of ";FILE_FORMAT=i:d", modal X and Y.

#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace kv {

struct DRILL_HIT_MM {
    double x = 0.0;
    double y = 0.0;
};

namespace plated_drill_hits {

// The number after the letter; leading zeros are kept (trailing ones may be
// dropped), so the first digits are the integer ones.
inline double Coordinate(const std::string& line, char letter, int integerDigits, double scale,
                         double previous) {
    const std::size_t at = line.find(letter);
    if (at == std::string::npos) {
        return previous;
    }
    std::size_t end = at + 1;
    const bool negative = end < line.size() && line[end] == '-';
    if (negative || (end < line.size() && line[end] == '+')) {
        ++end;
    }
    const std::size_t digitsAt = end;
    while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end])) != 0) {
        ++end;
    }
    const std::string digits = line.substr(digitsAt, end - digitsAt);
    const double value =
        digits.empty()
            ? 0.0
            : std::stod(digits) * std::pow(10.0, integerDigits - static_cast<int>(digits.size()));
    return (negative ? -value : value) * scale;
}

} // namespace plated_drill_hits

// In millimetres, in file order.
inline std::vector<DRILL_HIT_MM> PlatedDrillHits(const std::string& path) {
    std::ifstream in(path);
    std::set<int> plated;
    bool platedSection = true;
    bool body = false;
    bool current = false;
    int integerDigits = 2;
    double scale = 25.4;
    DRILL_HIT_MM at;
    std::vector<DRILL_HIT_MM> hits;
    for (std::string line; std::getline(in, line);) {
        int whole = 0;
        int fraction = 0;
        if (line.starts_with(";TYPE=")) {
            platedSection = line.starts_with(";TYPE=PLATED");
        } else if (std::sscanf(line.c_str(), ";FILE_FORMAT=%d:%d", &whole, &fraction) == 2) {
            integerDigits = whole;
        } else if (line.starts_with("METRIC")) {
            scale = 1.0;
        } else if (line.starts_with('%')) {
            body = true;
        } else if (line.starts_with('T') && line.size() > 1 && std::isdigit(line[1]) != 0) {
            const int tool = std::stoi(line.substr(1));
            if (!body && platedSection) {
                plated.insert(tool);
            }
            current = body && plated.contains(tool);
        } else if (body && (line.starts_with('X') || line.starts_with('Y'))) {
            at.x = plated_drill_hits::Coordinate(line, 'X', integerDigits, scale, at.x);
            at.y = plated_drill_hits::Coordinate(line, 'Y', integerDigits, scale, at.y);
            if (current) {
                hits.push_back(at);
            }
        }
    }
    return hits;
}

} // namespace kv
