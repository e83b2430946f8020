#pragma once

#include <string>
#include <utility>
#include <vector>

#include "host/api/ACAPinc.hpp"
#include "model-operations/CommandParameters.hpp"

namespace krx::test {

// A module-command parameter list as the listener posts it, built from named floats and strings in
// the given order; the test frees it with freeParameterList().
struct ParameterEntries {
    std::vector<std::pair<std::string, double>> floats;
    std::vector<std::pair<std::string, std::string>> strings;

    // Without the named entry, whatever its type.
    ParameterEntries without(const std::string& name) const {
        ParameterEntries copy;
        for (const auto& entry : floats) {
            if (entry.first != name) {
                copy.floats.push_back(entry);
            }
        }
        for (const auto& entry : strings) {
            if (entry.first != name) {
                copy.strings.push_back(entry);
            }
        }
        return copy;
    }

    // The named float given as a text instead: the handlers must treat it as missing.
    ParameterEntries asText(const std::string& name) const {
        ParameterEntries copy = without(name);
        for (const auto& entry : floats) {
            if (entry.first == name) {
                copy.strings.emplace_back(name, std::to_string(entry.second));
            }
        }
        return copy;
    }

    GSHandle list() const {
        GSHandle params = nullptr;
        if (ACAPI_Goodies(APIAny_InitMDCLParameterListID, &params) != NoError) {
            return nullptr;
        }
        for (const auto& [name, value] : floats) {
            AddFloatMDCLParameter(params, name.c_str(), value);
        }
        for (const auto& [name, value] : strings) {
            AddStringMDCLParameter(params, name.c_str(), value.c_str());
        }
        return params;
    }
};

inline void freeParameterList(GSHandle& params) {
    ACAPI_Goodies(APIAny_FreeMDCLParameterListID, &params);
}

}  // namespace krx::test
