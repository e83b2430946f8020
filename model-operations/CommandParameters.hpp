#pragma once

#include <string>

#include "host/api/Goodies.hpp"
#include "host/api/Types.hpp"

// Module-command parameter lists: the add-on posts work from its worker threads to the host's main
// thread as a list of named values. Every helper looks a parameter up by its name and treats a name
// present with another type as missing; each reports success as a bool and is safe from any thread.

bool AddFloatMDCLParameter(GSHandle& params, const char* name, double value);
// The host copies the string; the caller keeps it alive only until the call returns.
bool AddStringMDCLParameter(GSHandle& params, const char* name, const char* value);
bool AddPtrMDCLParameter(GSHandle& params, const char* name, char* value);

// On false (missing name, other type, host error) the output keeps its previous value.
bool GetStringMDCLParameter(GSHandle params, const char* name, std::string& out);
bool GetPtrMDCLParameter(GSHandle params, const char* name, char*& out);
bool GetFloatMDCLParameter(GSHandle params, const char* name, double& out);

// Completion callback passed with every posted command: logs a failed command and frees its list.
void CommandCallBackProc(GSHandle* paramHandle, GSPtr resultData, GSErrCode returnCode);
