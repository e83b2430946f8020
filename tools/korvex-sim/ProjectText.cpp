#include "tools/korvex-sim/ProjectText.hpp"

namespace krx::sim::tool {

QString windowTypeName(API_WindowTypeID type) {
    switch (type) {
        case APIWind_FloorPlanID:
            return "floor plan";
        case APIWind_SectionID:
            return "section";
        case APIWind_3DModelID:
            return "3D";
        case APIWind_ElevationID:
            return "elevation";
        case APIWind_WorksheetID:
            return "worksheet";
        default:
            break;
    }
    return QString("window type %1").arg(static_cast<int>(type));
}

QString databaseLabel(const DatabaseRecord& database) {
    if (database.type == APIWind_FloorPlanID || database.type == APIWind_3DModelID) {
        return windowTypeName(database.type);
    }
    return windowTypeName(database.type) + " \"" + qText(database.title()) + "\"";
}

QString elementTypeName(API_ElemTypeID type) {
    switch (type) {
        case API_ObjectID:
            return "object";
        case API_CutPlaneID:
            return "cut plane";
        case API_ElevationID:
            return "elevation";
        case API_PictureID:
            return "picture";
        default:
            break;
    }
    return QString("element type %1").arg(static_cast<int>(type));
}

}  // namespace krx::sim::tool
