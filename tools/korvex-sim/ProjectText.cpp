/*
 * Turns values of the host's project into the texts the tool's outputs use, and escapes any text
 * so it prints as one line. windowTypeName and elementTypeName map enum values to names, with a
 * numeric fallback for the rest. databaseLabel builds on windowTypeName, and databaseLabels runs
 * databaseLabel over every database of a project.
 */
#include "tools/korvex-sim/ProjectText.hpp"

namespace krx::sim::tool {

QString printable(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // A continue inside this switch continues the for loop, so these four characters get their
        // two-character escape and skip the checks below.
        switch (u) {
            case u'\\':
                out += QStringLiteral("\\\\");
                continue;
            case u'\t':
                out += QStringLiteral("\\t");
                continue;
            case u'\n':
                out += QStringLiteral("\\n");
                continue;
            case u'\r':
                out += QStringLiteral("\\r");
                continue;
            default:
                break;
        }
        // Each QChar is one UTF-16 unit, so a character above U+FFFF comes as two surrogate units;
        // neither falls in these ranges, and both are appended unchanged.
        const bool control = u < 0x20 || (u >= 0x7F && u <= 0x9F);
        // Line and paragraph separators break a line in many viewers as a line feed does.
        const bool separator = u == 0x2028 || u == 0x2029;
        const bool direction = u == 0x061C || u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) ||
                               (u >= 0x2066 && u <= 0x2069);
        if (control || separator || direction) {
            out +=
                QStringLiteral("\\u") + QString::number(u, 16).toUpper().rightJustified(4, QLatin1Char('0'));
            continue;
        }
        out += c;
    }
    return out;
}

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
    // Any type not listed falls back to its integer value, so the name is never empty.
    return QString("window type %1").arg(static_cast<int>(type));
}

QString databaseLabel(const DatabaseRecord& database) {
    // Floor plan and 3D are named by their type alone; every other type adds its title in double
    // quotes, without escaping it.
    if (database.type == APIWind_FloorPlanID || database.type == APIWind_3DModelID) {
        return windowTypeName(database.type);
    }
    return windowTypeName(database.type) + " \"" + qText(database.title()) + "\"";
}

// Two passes over the databases: the first counts how often each label occurs, the second adds
// "[GUID]" only where the count is above one. Two worksheets titled "Hall" both get their
// elemSetId in brackets, while a lone section keeps its plain label. Labels are compared exactly,
// so "Hall" and "hall" count as different.
std::map<API_DatabaseUnId, QString> databaseLabels(const Project& project) {
    std::map<QString, int> uses;
    for (const auto& [id, db] : project.databases) {
        ++uses[databaseLabel(db)];
    }
    std::map<API_DatabaseUnId, QString> labels;
    for (const auto& [id, db] : project.databases) {
        const QString label = databaseLabel(db);
        labels[id] = uses[label] > 1 ? label + " [" + guidText(id.elemSetId) + "]" : label;
    }
    return labels;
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
    // As in windowTypeName, an unlisted type is named by its integer value.
    return QString("element type %1").arg(static_cast<int>(type));
}

}  // namespace krx::sim::tool
