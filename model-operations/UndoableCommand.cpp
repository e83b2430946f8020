#include "model-operations/UndoableCommand.hpp"

#include "host/api/Undo.hpp"
#include "host/api/UniString.hpp"

GSErrCode callUndoable(const char* undoName, const std::function<GSErrCode()>& change) {
    return ACAPI_CallUndoableCommand(GS::UniString(undoName), [&change]() -> GSErrCode {
        try {
            return change();
        } catch (...) {
            return APIERR_GENERAL;
        }
    });
}
