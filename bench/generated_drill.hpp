/*
 * Builds an Excellon drill program in memory, writes it to the temporary folder in one go and
 * hands back its path. The work sits in the initialiser of a function-local static, so the first
 * call in a process pays for it, replacing any file left there, and later calls return the stored
 * path.
 */
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace kv {

// An Excellon program of a million hits in 2.4 inch with trailing zeros
// omitted over 20 tools, the last tool routing slots, written once into the
// temporary folder.
inline std::string GeneratedExcellonPath() {
    static const std::string path = [] {
        const std::string file =
            (std::filesystem::temp_directory_path() / "kv_bench_million_hits.drl").string();
        constexpr int kTools = 20;
        constexpr int kHits = 1000000;
        constexpr int kSlots = 2000;
        std::string text = "M48\nINCH,LZ\n";
        for (int tool = 1; tool <= kTools; ++tool) {
            text += "T" + std::to_string(tool) + "C0." + std::to_string(100 + tool * 10) + "\n";
        }
        text += "%\nG90\nG05\n";
        char line[64];
        for (int tool = 1; tool < kTools; ++tool) {
            std::snprintf(line, sizeof line, "T%02d\n", tool);
            text += line;
            // 52,632 hits for each of 19 tools, 1,000,008 in all; the + 1 makes up for the
            // division rounding down.
            for (int n = 0; n < kHits / (kTools - 1) + 1; ++n) {
                std::snprintf(line, sizeof line, "X%06dY%06d\n", 1000 + (n * 37) % 90000,
                              1000 + (n * 53 + tool * 11) % 90000);
                text += line;
            }
        }
        std::snprintf(line, sizeof line, "T%02d\n", kTools);
        text += line;
        for (int n = 0; n < kSlots; ++n) {
            // Each slot runs from Y 0.5 to Y 0.9 inch; the text takes 48 characters of the 64.
            std::snprintf(line, sizeof line, "G00X%06dY%06d\nM15\nG01X%06dY%06d\nM16\nG05\n",
                          1000 + n * 40, 5000, 1000 + n * 40, 9000);
            text += line;
        }
        text += "M30\n";
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }();
    return path;
}

} // namespace kv
