#pragma once

#include <functional>

#include "host/api/ErrorCodes.hpp"

// Runs `change`, which makes exactly one host call that changes the model, as one entry of the host's
// Undo list named `undoName`, and returns that call's code. The records the call uses must stay alive
// until this returns. An exception from `change` is turned into APIERR_GENERAL so that the host's
// undo scope is always closed.
GSErrCode callUndoable(const char* undoName, const std::function<GSErrCode()>& change);
