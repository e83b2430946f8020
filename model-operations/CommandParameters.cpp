/*
 * Builds and reads the host's module-command parameter lists through ACAPI_Goodies. Each Add
 * helper fills a zeroed record with a name, a type and one value and appends it to the list. Each
 * Get helper asks for a record by name and copies its value out only when the stored type matches.
 * CommandCallBackProc ends a posted command by logging a non-zero return code and freeing the
 * list.
 */
#include "model-operations/CommandParameters.hpp"

#include "diagnostics/DebugSingleton.hpp"

namespace {

bool addParameter(GSHandle params, API_MDCLParameter& parameter) {
    return ACAPI_Goodies(APIAny_AddMDCLParameterID, params, &parameter) == NoError;
}

// The record of `name` when the host has it with the expected type.
bool getParameter(GSHandle params, const char* name, API_MDCLParameterType type,
                  API_MDCLParameter& parameter) {
    // The record is zeroed and only its name is set, so its type and value come from the host
    // alone.
    parameter = {};
    parameter.name = name;
    // A name found with another type counts as missing, just as an unknown name does; for example,
    // a float asked for as a string gives false.
    return ACAPI_Goodies(APIAny_GetMDCLParameterID, params, &parameter) == NoError && parameter.type == type;
}

}  // namespace

bool AddFloatMDCLParameter(GSHandle& params, const char* name, double value) {
    API_MDCLParameter parameter{};
    parameter.name = name;
    parameter.type = MDCLPar_float;
    parameter.float_par = value;
    return addParameter(params, parameter);
}

bool AddStringMDCLParameter(GSHandle& params, const char* name, const char* value) {
    API_MDCLParameter parameter{};
    parameter.name = name;
    parameter.type = MDCLPar_string;
    parameter.string_par = value;
    return addParameter(params, parameter);
}

bool AddPtrMDCLParameter(GSHandle& params, const char* name, char* value) {
    API_MDCLParameter parameter{};
    parameter.name = name;
    parameter.type = MDCLPar_pointer;
    parameter.ptr_par = value;
    return addParameter(params, parameter);
}

bool GetStringMDCLParameter(GSHandle params, const char* name, std::string& out) {
    API_MDCLParameter parameter{};
    if (!getParameter(params, name, MDCLPar_string, parameter)) {
        return false;
    }
    // A string record without text yields an empty string, and true still reports that the name
    // was present.
    out = parameter.string_par != nullptr ? parameter.string_par : "";
    return true;
}

bool GetPtrMDCLParameter(GSHandle params, const char* name, char*& out) {
    API_MDCLParameter parameter{};
    if (!getParameter(params, name, MDCLPar_pointer, parameter)) {
        return false;
    }
    // Only the stored address is handed back; nothing is copied or freed here.
    out = static_cast<char*>(parameter.ptr_par);
    return true;
}

bool GetFloatMDCLParameter(GSHandle params, const char* name, double& out) {
    API_MDCLParameter parameter{};
    if (!getParameter(params, name, MDCLPar_float, parameter)) {
        return false;
    }
    out = parameter.float_par;
    return true;
}

void CommandCallBackProc(GSHandle* paramHandle, GSPtr /*resultData*/, GSErrCode returnCode) {
    // A host callback: nothing may escape, and the list is freed even when logging fails.
    try {
        if (returnCode != NoError) {
            krx::DebugSingleton::instance().log()
                << "Command finished in event loop with Error " << returnCode << std::endl;
        }
    } catch (...) {
    }
    // A null handle pointer means there is no list, so the free call is skipped.
    if (paramHandle != nullptr) {
        ACAPI_Goodies(APIAny_FreeMDCLParameterListID, paramHandle);
    }
}
