#pragma once

#include <string>

#include "host/api/ErrorCodes.hpp"

// The add-on's own library parts: the "Korvex Library" folder inside its bundle, added to the
// project's libraries.

// The bundle's resource folder, ending in "/Contents/Resources/"; empty when the host cannot tell
// where the add-on lies.
std::string getPlugInPath();

// Adds the bundle's "Korvex Library" folder to the project's libraries unless they list it already.
// 0 when added or already listed, kNoPlugInPath without a resource folder, else the host's code.
GSErrCode addKorvexLibrary();

namespace krx {
constexpr GSErrCode kNoPlugInPath = -7003;
}  // namespace krx
