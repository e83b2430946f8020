/*
 * Runs a model change inside the host's undoable command, converting the UTF-8 undo name to a host
 * string.
 */
#include "model-operations/UndoableCommand.hpp"

#include "host/api/Undo.hpp"
#include "model-operations/HostText.hpp"

GSErrCode callUndoable(const char* undoName, const std::function<GSErrCode()>& change) {
    return ACAPI_CallUndoableCommand(krx::fromUtf8(undoName), [&change]() -> GSErrCode {
        try {
            return change();
        } catch (...) {
            return APIERR_GENERAL;
        }
    });
}
