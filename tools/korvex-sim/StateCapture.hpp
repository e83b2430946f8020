#pragma once

// What a person and the report care about in the host, captured before and after each step so that
// the report can say what the step changed.

#include <QString>
#include <QStringList>

#include <cstddef>
#include <map>
#include <utility>
#include <vector>

#include "host/sim/Project.hpp"

namespace krx::sim {
class Host;
}  // namespace krx::sim
namespace krx::sim::toolkit {
class Driver;
}  // namespace krx::sim::toolkit

namespace krx::sim::tool {

// Databases, elements and groups are keyed by their identifiers: two databases of one title are two
// databases. Labels are kept beside them for the report alone.
struct StateCapture {
    using GhostKey = std::pair<API_DatabaseUnId, API_DatabaseUnId>;  // shown, shown in

    bool paletteExists = false;
    bool paletteVisible = false;
    QStringList paletteRows;  // PaletteView::rowLines
    QStringList selectedRows;
    std::map<API_Guid, API_ElemTypeID> elements;
    std::map<API_Guid, bool> lockedElements;
    std::map<API_Guid, std::size_t> groups;         // members
    std::map<API_DatabaseUnId, QString> databases;  // label, databaseLabels
    std::map<GhostKey, std::size_t> ghosts;         // how many ghost records show the one in the other
    std::map<GhostKey, QString> ghostLabels;        // "section "X" behind worksheet "Y""
    API_WindowTypeID windowType = APIWind_NoneID;
    API_DatabaseUnId windowDatabase{};
    QString window;
    QString camera;                             // the 3D window's view
    std::map<API_DatabaseUnId, QString> zooms;  // database -> zoomed box
    std::map<QString, QString> settingsFile;    // key -> value as written; empty while there is no file
    bool settingsFileExists = false;
    int story = 0;
    std::vector<std::string> undo;
    std::map<QString, QString> menus;  // menu item text -> "checked", "disabled", ...
    std::size_t alerts = 0;
    std::size_t contextMenus = 0;
};

// `module` is the add-on's resource module: only its menu items are read.
StateCapture captureState(Host& host, const toolkit::Driver& driver, int module);

// One line per change, in a fixed order: palette, elements (created, deleted, locked, unlocked), groups,
// databases, ghosts, window, story, 3D view, zooms, settings, undo, menus, alerts and context menus
// shown. Names are as the host holds them; the report makes them printable.
QStringList describeChanges(const StateCapture& before, const StateCapture& after);

// "2 cut planes, 4 pictures": a count per element type.
QString countByType(const std::map<API_Guid, API_ElemTypeID>& elements);

}  // namespace krx::sim::tool
