#pragma once

// The host's error codes by name: for texts a person reads (a log line prints the bare number) and for
// the codes a person names on the command line.

#include <QString>

#include <optional>

#include "host/api/ErrorCodes.hpp"

namespace krx::sim::tool {

// "APIERR_BADDATABASE", "ErrNotAnImage"; the number itself for a code the host does not name.
QString errorCodeName(GSErrCode code);
// The code of such a name; nothing for a name the host does not know.
std::optional<GSErrCode> errorCodeNamed(const QString& name);

}  // namespace krx::sim::tool
