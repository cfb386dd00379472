#pragma once

#include "checks/run/dfm_categories.hpp"

#include <string>

namespace kv {

// The findings of the last DFM run as an XML file for other tools: under the
// root "DFMReport" (display units, job title) one element per category, one
// "Layer" per layer key ("3" or "3,12", in text order) and one element per
// finding. The bytes are ISO-8859-1 as declared; characters beyond it become
// '?'. Written through a temporary, so a failed write keeps an existing
// file; false then.
bool WriteDFMReportXml(const DFM_VIOLATIONS_BY_CATEGORY& index, const std::string& jobTitle,
                       const std::string& path);

} // namespace kv
