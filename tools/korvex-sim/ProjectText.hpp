#pragma once

// Texts of the host's project for the tool's outputs.

#include <QString>

#include <map>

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

// A name or any other text as one line of the report that shows what it holds: backslash, tab, line
// feed and carriage return as "\\", "\t", "\n", "\r"; every other control character (C0, DEL, C1) and
// every mark that turns the direction of the text around it (U+200E, U+200F, U+202A to U+202E, U+2066
// to U+2069) as "\uXXXX". A person reading the report sees the name as it is, never a line broken in
// two or a line whose rest reads backwards.
QString printable(const QString& text);

// "floor plan", "section", "elevation", "worksheet", "3D".
QString windowTypeName(API_WindowTypeID type);
// How a person names a database: its type and its title, e.g. worksheet "Hall north color".
QString databaseLabel(const DatabaseRecord& database);
// Every database's label as the report shows it: databaseLabel, and where two databases share a label,
// each one's identifier after it, e.g. worksheet "Hall north color" [8F14E45F-CEEA-...], so that
// lines about the one are never taken for the other.
std::map<API_DatabaseUnId, QString> databaseLabels(const Project& project);
// "cut plane", "elevation", "picture", "object" (a height point).
QString elementTypeName(API_ElemTypeID type);

}  // namespace krx::sim::tool
