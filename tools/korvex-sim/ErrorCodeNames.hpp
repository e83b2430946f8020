#pragma once

// The host's error codes by name, for texts a person reads: a log line prints the bare number.

#include <QString>

#include "host/api/ErrorCodes.hpp"

namespace krx::sim::tool {

// "APIERR_BADDATABASE", "ErrNotAnImage"; the number itself for a code the host does not name.
QString errorCodeName(GSErrCode code);

}  // namespace krx::sim::tool
