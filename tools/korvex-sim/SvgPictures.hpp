#pragma once

// Pictures of the host's project as SVG, for a person to recognise an import at a glance:
// - the floor plan: cut planes and elevations as lines with their markers and names, height points as
//   dots labelled with their level, the 3D camera's position and viewing direction, and any pictures
//   placed on the floor plan;
// - every worksheet, section and elevation database that holds pictures: each picture at its
//   destination box with its image embedded, the outline of each group, the database shown as a ghost
//   drawn faintly behind, and a title with the database's name and reference ID.
// Model y points up, SVG y down; one model unit is drawn at a scale that fits the drawing's width.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "host/sim/Project.hpp"

namespace krx::sim::tool {

QByteArray floorPlanSvg(const Project& project);
QByteArray databaseSvg(const Project& project, const API_DatabaseUnId& database);

// The file name of a database's picture: its type and title, e.g. "worksheet-Hall-north-color.svg",
// of letters, digits, '.', '_' and '-' alone. A title too long for a file name is cut and the
// database's identifier follows it, so that every database still gets a name of its own.
QString databaseSvgName(const DatabaseRecord& database);

// The file names writePictures gives the project's pictures, floor plan first.
QStringList pictureNames(const Project& project);

// Writes floor-plan.svg and the pictures of the databases that hold pictures into `folder`. Returns
// the file names written, floor plan first; each file that cannot be written is added to `errors` as
// its path and the reason.
QStringList writePictures(const Project& project, const QString& folder, QStringList* errors);

}  // namespace krx::sim::tool
