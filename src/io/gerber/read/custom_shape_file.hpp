#pragma once

#include <cstdint>
#include <string>

namespace kv {

class DCODE_TABLE;
struct DC_SHAPE;

// Custom aperture shape files hold the shape of one custom aperture: after a
// first line "%MOMM*%" or "%MOIN*%" aperture-macro primitive statements
// ("GerberX"), after a units line "G04%APR,1000.%*" MDA aperture comments
// ("MDA"). A relative name is taken in folder; a name that does not exist as
// written is looked up in its folder ignoring letter case. Only regular
// files are read, and an IF among the statements is refused (error 173).

// The shape of the file into shape, for D-code dcode (messages); the kind
// name, or empty after a reported failure (shape unchanged).
std::string ReadCustomShapeFile(const std::string& name, const std::string& folder,
                                std::int32_t dcode, DC_SHAPE& shape);

// The table's D-code read again from the file its custom shape names:
// "D%d loaded from file '%s' (%s)", or empty after a reported failure (error
// 50 for an undefined shape); the D-code keeps its shape then.
std::string LoadCustomShapeFile(DCODE_TABLE& table, std::int32_t dcode, const std::string& folder);

// Installs the environment reader's loader of custom aperture files.
void InstallCustomShapeLoader();

} // namespace kv
