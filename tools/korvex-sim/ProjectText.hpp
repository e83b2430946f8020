#pragma once

// Texts of the host's project for the tool's outputs.

#include <QString>

#include "host/sim/Project.hpp"

namespace krx::sim::tool {

inline QString qText(const GS::UniString& text) {
    return QString::fromStdU16String(text.ToU16String());
}

// A GUID without braces, "" for the null GUID.
inline QString guidText(const API_Guid& guid) {
    if (guid == APINULLGuid) {
        return {};
    }
    QString text = qText(APIGuidToString(guid));
    text.remove('{').remove('}');
    return text;
}

// "floor plan", "section", "elevation", "worksheet", "3D".
QString windowTypeName(API_WindowTypeID type);
// How a person names a database: its type and its title, e.g. worksheet "Hall north color".
QString databaseLabel(const DatabaseRecord& database);
// "cut plane", "elevation", "picture", "object" (a height point).
QString elementTypeName(API_ElemTypeID type);

}  // namespace krx::sim::tool
