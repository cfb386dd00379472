#pragma once

#include "generate/mask/soldermask_run.hpp"

#include <cstdint>

namespace kv {

class Job;

// The soldermask block of the settings record as the pages and the setups
// edit it.
struct SOLDERMASK_SETTINGS {
    SOLDERMASK_PARAMS params;
    std::uint8_t options = 0x0C;
    std::int32_t firstNewDCode = 100;
    int roundingIndex = 1;
};

SOLDERMASK_SETTINGS ReadSoldermaskSettings();
void StoreSoldermaskSettings(const SOLDERMASK_SETTINGS& values);

// The D-code setup: a tolerance outside 0..1,000,000,000 units (error 136) or
// a first new D-code outside 4..99999 (error 18) changes nothing; otherwise
// stores and records the statement. False after an error.
bool SoldermaskSetupDCodes(int roundingIndex, bool createNew, std::int32_t tolerance,
                           std::int32_t firstNewDCode);
// The swell setup; the method changes only when swelling by the percentage.
void SoldermaskSetupSwell(bool byFixedAmount, double percentage, std::uint32_t method,
                          std::int32_t fixedAmount, bool heatReliefs, bool traces);

// The run with the stored settings, PadmasterLayer and SoldermaskLayer.
SOLDERMASK_RESULT RunStoredSoldermask(Job& job);
// Layers outside 1..255 are refused with error 136, naming the argument;
// else the layers and the three option bits are set and the run made.
bool GenerateSoldermask(Job& job, std::int32_t padmaster, std::int32_t soldermask, bool clearFirst,
                        bool insideFrame, bool currentDCodeOnly);

// The soldermask layer the sheet proposes: the first shown layer with data
// of a mask or paste type, else the one above the highest used layer.
int ProposedSoldermaskLayer();

} // namespace kv
