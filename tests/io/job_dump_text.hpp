/*
 * Turns the text of a job dump back into structs, so that tests can compare numbers instead of
 * strings. ParseJobDump goes through the text once, line by line, and hangs a level on the last
 * layer read and an aperture line on the last level read, so lines must come in the order layer,
 * level, aperture. Uses and Count then add up the parsed levels to totals for the whole job.
 */
#pragma once

#include "gerber_block_counter.hpp"

#include <cstdint>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace kv {

// boarddump's output read back, for tests that compare it with what they
// count themselves.

struct DUMPED_LEVEL {
    int number = 0;
    // Element kind name ("flashes", "regions", "text blocks", ...) -> count.
    std::map<std::string, std::uint32_t> kinds;
    std::map<int, APERTURE_USES> uses;
};

struct DUMPED_LAYER {
    int number = 0;
    // Stays -1 when the scan of the layer line finds no type.
    int type = -1;
    COUNTED_BOX extent;
    std::vector<DUMPED_LEVEL> levels;
};

struct DUMPED_DCODE {
    char letter = '?';
    std::int64_t x = 0;
    std::int64_t y = 0;
    double rotation = 0.0;
    APERTURE_USES uses;
};

struct JOB_DUMP {
    std::vector<DUMPED_LAYER> layers;
    std::map<int, DUMPED_DCODE> dcodes;
    std::vector<std::string> messages;

    // Over every layer and level.
    std::map<int, APERTURE_USES> Uses() const {
        std::map<int, APERTURE_USES> total;
        for (const DUMPED_LAYER& layer : layers) {
            for (const DUMPED_LEVEL& level : layer.levels) {
                for (const auto& [number, uses] : level.uses) {
                    // operator[] starts a number not met before with zero counts, so the sums need
                    // no first-time case.
                    APERTURE_USES& sum = total[number];
                    sum.flashes += uses.flashes;
                    sum.draws += uses.draws;
                    sum.arcs += uses.arcs;
                }
            }
        }
        return total;
    }
    // The name must match in full, as in "text blocks". A level without that kind adds 0, so a
    // misspelt name gives 0 and no error.
    std::uint32_t Count(const std::string& kind) const {
        std::uint32_t total = 0;
        for (const DUMPED_LAYER& layer : layers) {
            for (const DUMPED_LEVEL& level : layer.levels) {
                const auto it = level.kinds.find(kind);
                total += it == level.kinds.end() ? 0 : it->second;
            }
        }
        return total;
    }
};

namespace job_dump_text {

// Collects words after the colon until a number closes the kind: "text blocks 3 flashes 12" gives
// kinds["text blocks"] = 3 and kinds["flashes"] = 12. Words after the last number are dropped.
inline void ReadLevel(const std::string& line, DUMPED_LAYER& layer) {
    DUMPED_LEVEL level;
    std::sscanf(line.c_str(), " level %d:", &level.number);
    std::istringstream words(line.substr(line.find(':') + 1));
    std::string kind;
    for (std::string word; words >> word;) {
        if (word.find_first_not_of("0123456789") == std::string::npos) {
            level.kinds[kind] = static_cast<std::uint32_t>(std::stoul(word));
            kind.clear();
        } else {
            kind += kind.empty() ? word : " " + word;
        }
    }
    layer.levels.push_back(level);
}

} // namespace job_dump_text

inline JOB_DUMP ParseJobDump(const std::string& text) {
    JOB_DUMP dump;
    std::istringstream lines(text);
    // Once set it stays set, so the lines after "messages:" are kept as messages even if they look
    // like a layer line.
    bool messages = false;
    for (std::string line; std::getline(lines, line);) {
        int number = 0;
        APERTURE_USES uses;
        DUMPED_DCODE dcode;
        long long box[4] = {};
        if (messages) {
            dump.messages.push_back(line.substr(line.find_first_not_of(' ')));
        } else if (line == "messages:") {
            messages = true;
        } else if (line.starts_with("layer ")) {
            DUMPED_LAYER& layer = dump.layers.emplace_back();
            std::sscanf(line.c_str(), "layer %d:", &layer.number);
            // Searches from the right because the quoted name before it may itself hold the same
            // text. Scanning one past the match skips the closing quote; %*s and %*d then pass
            // over the polarity word and the board layer.
            const std::size_t typeAt = line.rfind("\" type ");
            std::sscanf(line.c_str() + typeAt + 1,
                        " type %d %*s board-layer %*d extent %lld %lld %lld %lld", &layer.type,
                        &box[0], &box[1], &box[2], &box[3]);
            layer.extent = {box[0], box[1], box[2], box[3], false};
        } else if (line.starts_with("  level ") && !dump.layers.empty()) {
            job_dump_text::ReadLevel(line, dump.layers.back());
        } else if (std::sscanf(line.c_str(), "    D%d: flashes %u draws %u arcs %u", &number,
                               &uses.flashes, &uses.draws, &uses.arcs) == 4 &&
                   !dump.layers.empty() && !dump.layers.back().levels.empty()) {
            dump.layers.back().levels.back().uses[number] = uses;
        } else if (std::sscanf(line.c_str(), "D%d %c x %lld y %lld rotation %lf uses %u %u %u",
                               &number, &dcode.letter, &box[0], &box[1], &dcode.rotation,
                               &dcode.uses.flashes, &dcode.uses.draws, &dcode.uses.arcs) == 8) {
            dcode.x = box[0];
            dcode.y = box[1];
            dump.dcodes[number] = dcode;
        }
    }
    return dump;
}

} // namespace kv
