#pragma once

#include <string>
#include <utility>
#include <vector>

#include "host/api/ACAPinc.hpp"
#include "model-operations/CommandParameters.hpp"
#include "tests/model-operations/ModelOperationsFixture.hpp"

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

// The model operations' fixture with the windows a live handler meets.
class LiveHandlerTest : public ModelOperationsFixture {
protected:
    // A fresh host with the add-on attached again, for one case of a table.
    void restartHost() {
        resetHost();
        ASSERT_GT(host().attachAddOn({bundle_, nullptr, &registerInterface, nullptr, nullptr}), 0);
        markLog();
    }

    static void openWindow(API_WindowTypeID type, const API_DatabaseUnId& id = {}) {
        API_WindowInfo window{};
        window.typeID = type;
        window.databaseUnId = id;
        ASSERT_EQ(ACAPI_Automate(APIDo_ChangeWindowID, &window), NoError);
    }

    // The section or elevation database of a new section line from c0 to c1.
    static API_DatabaseUnId lineDatabase(API_ElemTypeID type, API_Coord c0, API_Coord c1) {
        API_Element element{};
        element.header.typeID = type;
        API_ElementMemo memo{};
        API_SubElement marker{};
        marker.subType = APISubElement_MainMarker;
        EXPECT_EQ(ACAPI_Element_GetDefaultsExt(&element, &memo, 1, &marker), NoError);
        API_SectionElemType& line = type == API_CutPlaneID ? element.cutPlane : element.elevation;
        GS::CopyToField(line.name, 256, "line");
        BMKillPtr(reinterpret_cast<GSPtr*>(&memo.sectionSegmentMainCoords));  // the defaults' line
        memo.sectionSegmentMainCoords =
            reinterpret_cast<API_Coord*>(BMAllocatePtr(2 * sizeof(API_Coord), 0, 0));
        memo.sectionSegmentMainCoords[0] = c0;
        memo.sectionSegmentMainCoords[1] = c1;
        line.nMainCoord = 2;
        EXPECT_EQ(ACAPI_CallUndoableCommand(
                      "line", [&] { return ACAPI_Element_CreateExt(&element, &memo, 1, &marker); }),
                  NoError);
        ACAPI_DisposeElemMemoHdls(&memo);
        ACAPI_DisposeElemMemoHdls(&marker.memo);
        const API_WindowTypeID windowType = type == API_CutPlaneID ? APIWind_SectionID : APIWind_ElevationID;
        for (const API_DatabaseUnId& id : host().project().databasesOfType(windowType)) {
            if (host().project().database(id)->linkedElement == element.header.guid) {
                return id;
            }
        }
        ADD_FAILURE() << "the line has no database";
        return {};
    }

    static API_DatabaseUnId worksheet() {
        API_DatabaseInfo info{};
        info.typeID = APIWind_WorksheetID;
        GS::CopyToField(info.name, API_DatabaseTextCapacity, "color");
        EXPECT_EQ(ACAPI_Database(APIDb_NewDatabaseID, &info), NoError);
        return info.databaseUnId;
    }
};

}  // namespace krx::test
