/*
 * Takes a snapshot of what a person or the add-on can observe and turns two snapshots into lines
 * that say what changed. captureState reads the palette, the project's elements, groups,
 * databases, ghosts, window, story, camera and zooms, the settings file, the undo names and the
 * module's menu items, plus only the counts of toolkit alerts and context menus. describeChanges
 * runs the comparisons in a fixed order, one line per change. For alerts and context menus it
 * reads the toolkit's records past the before count, so it must run while the toolkit still holds
 * them.
 */
#include "tools/korvex-sim/StateCapture.hpp"

#include "host/sim/Host.hpp"
#include "host/sim/toolkit/Driver.hpp"
#include "host/sim/toolkit/ListModel.hpp"
#include "host/sim/toolkit/TextRendering.hpp"
#include "host/sim/toolkit/Toolkit.hpp"
#include "tools/korvex-sim/PaletteView.hpp"
#include "tools/korvex-sim/ProjectText.hpp"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <set>

namespace krx::sim::tool {
namespace {

// A count of 1 keeps the singular; any other count, zero included, adds "s": plural(0, "element")
// gives "0 elements".
QString plural(std::size_t count, const QString& singular) {
    QString word = singular;
    if (count != 1) {
        word = singular == "object" ? "objects" : singular + "s";
    }
    return QString("%1 %2").arg(count).arg(word);
}

// The text always starts with "checked" or "unchecked"; a disabled item adds ", disabled", e.g.
// "unchecked, disabled".
QString menuState(GSFlags flags) {
    QStringList words;
    words << ((flags & API_MenuItemChecked) != 0 ? "checked" : "unchecked");
    if ((flags & API_MenuItemDisabled) != 0) {
        words << "disabled";
    }
    return words.join(", ");
}

// A row's name is the text before its first " | ", or the whole line when there is none; rows are
// matched across captures by this name.
QString rowName(const QString& line) {
    return line.section(" | ", 0, 0);
}

QString quotedList(const QStringList& names) {
    // For "A" and "B" this gives "A", "B", each in quotes.
    return names.isEmpty() ? QString("none") : "\"" + names.join("\", \"") + "\"";
}

QString cameraText(const API_3DProjectionInfo& projection) {
    if (!projection.isPersp) {
        return "axonometric";
    }
    const API_PerspPars& p = projection.persp;
    return QString::asprintf(
        "perspective from (%.2f, %.2f, %.2f) to (%.2f, %.2f, %.2f), view cone %.1f degrees", p.pos.x, p.pos.y,
        p.cameraZ, p.target.x, p.target.y, p.targetZ, p.viewCone);
}

// The add-on's settings file as the dialog wrote it into the session's home.
void readSettingsFile(StateCapture& state) {
    QFile file(QDir::homePath() + "/.Korvex/KorvexLumivo/settings.json");
    // A missing or unreadable file marks the settings as absent; a file that is not a JSON object
    // still counts as present, with no keys.
    state.settingsFileExists = file.open(QIODevice::ReadOnly);
    if (!state.settingsFileExists) {
        return;
    }
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // Each value is written as compact JSON inside {"v": value} and the wrapper is cut off:
        // mid(5) drops the five characters {"v": and size - 6 drops the closing brace. So true
        // becomes true and the string en becomes "en", quotes included.
        QString value =
            QString::fromUtf8(QJsonDocument(QJsonObject{{"v", it.value()}}).toJson(QJsonDocument::Compact));
        state.settingsFile[it.key()] = value.mid(5, value.size() - 6);
    }
}

void describeSettings(const StateCapture& before, const StateCapture& after, QStringList& out) {
    if (!after.settingsFileExists) {
        if (before.settingsFileExists) {
            out << "settings file removed";
        }
        return;
    }
    QStringList changed;
    for (const auto& [key, value] : after.settingsFile) {
        const auto it = before.settingsFile.find(key);
        // A file that did not exist before lists every key with its value. Otherwise only new or
        // changed keys are listed as old -> new, with "(none)" as the old value of a new key.
        if (!before.settingsFileExists) {
            changed << key + " " + value;
        } else if (it == before.settingsFile.end() || it->second != value) {
            changed << key + " " + (it == before.settingsFile.end() ? QString("(none)") : it->second) +
                           " -> " + value;
        }
    }
    if (!changed.isEmpty()) {
        out << (before.settingsFileExists ? "settings file: " : "settings file written: ") +
                   changed.join(", ");
    }
}

void describePalette(const StateCapture& before, const StateCapture& after, QStringList& out) {
    if (!before.paletteExists && after.paletteExists) {
        out << "palette built";
    }
    if (before.selectedRows != after.selectedRows) {
        out << "palette selection: " + quotedList(after.selectedRows);
    }
    if (before.paletteVisible != after.paletteVisible) {
        out << (after.paletteVisible ? "palette shown" : "palette hidden");
    }
    // Rows are keyed by name, so a row whose text changed under the same name reads as changed,
    // not as removed and added.
    std::map<QString, QString> old;
    for (const QString& line : before.paletteRows) {
        old.emplace(rowName(line), line);
    }
    std::set<QString> seen;
    for (const QString& line : after.paletteRows) {
        const QString name = rowName(line);
        seen.insert(name);
        const auto it = old.find(name);
        if (it == old.end()) {
            out << "palette row added: " + line;
        } else if (it->second != line) {
            out << "palette row changed: " + line;
        }
    }
    for (const QString& line : before.paletteRows) {
        if (seen.count(rowName(line)) == 0) {
            out << "palette row removed: " + rowName(line);
        }
    }
    // The same rows in another order: a sort.
    QStringList oldOrder;
    QStringList newOrder;
    for (const QString& line : before.paletteRows) {
        oldOrder << rowName(line);
    }
    for (const QString& line : after.paletteRows) {
        newOrder << rowName(line);
    }
    // The order line appears only when the names are the same set in another order: ["A", "B"] ->
    // ["B", "A"] gives "palette rows now in the order B, A", while an added row does not count as
    // a sort.
    if (oldOrder != newOrder &&
        std::is_permutation(oldOrder.begin(), oldOrder.end(), newOrder.begin(), newOrder.end())) {
        out << "palette rows now in the order " + newOrder.join(", ");
    }
}

void describeElements(const StateCapture& before, const StateCapture& after, QStringList& out) {
    std::map<API_Guid, API_ElemTypeID> created;
    std::map<API_Guid, API_ElemTypeID> deleted;
    for (const auto& [guid, type] : after.elements) {
        if (before.elements.count(guid) == 0) {
            created.emplace(guid, type);
        }
    }
    for (const auto& [guid, type] : before.elements) {
        if (after.elements.count(guid) == 0) {
            deleted.emplace(guid, type);
        }
    }
    std::size_t locked = 0;
    std::size_t unlocked = 0;
    // The lock counts walk only the after capture, so a newly created element counts as locked
    // when it arrives locked.
    for (const auto& [guid, isLocked] : after.lockedElements) {
        const auto it = before.lockedElements.find(guid);
        const bool was = it != before.lockedElements.end() && it->second;
        locked += isLocked && !was ? 1 : 0;
        // Only an element that is still there can have been unlocked; a deleted one is told as deleted.
        unlocked += !isLocked && was ? 1 : 0;
    }
    if (!created.empty()) {
        out << "elements created: " + countByType(created);
    }
    if (!deleted.empty()) {
        out << "elements deleted: " + countByType(deleted);
    }
    if (locked != 0) {
        out << "elements locked: " + QString::number(locked);
    }
    if (unlocked != 0) {
        out << "elements unlocked: " + QString::number(unlocked);
    }
    // Groups are compared only by their member counts, so a group that swapped members but kept
    // its size is not reported.
    for (const auto& [guid, members] : after.groups) {
        const auto it = before.groups.find(guid);
        if (it == before.groups.end()) {
            out << QString("group created of %1").arg(plural(members, "element"));
        } else if (it->second != members) {
            out << QString("group changed: it holds %1 instead of %2")
                       .arg(plural(members, "element"))
                       .arg(it->second);
        }
    }
    for (const auto& [guid, members] : before.groups) {
        if (after.groups.count(guid) == 0) {
            out << QString("group deleted (it held %1)").arg(plural(members, "element"));
        }
    }
}

void describeDatabases(const StateCapture& before, const StateCapture& after, QStringList& out) {
    for (const auto& [id, label] : after.databases) {
        const auto it = before.databases.find(id);
        if (it == before.databases.end()) {
            out << "database created: " + label;
        } else if (it->second != label) {
            out << "database renamed: " + it->second + " -> " + label;
        }
    }
    for (const auto& [id, label] : before.databases) {
        if (after.databases.count(id) == 0) {
            out << "database deleted: " + label;
        }
    }
    // Ghosts are counted per pair of ghost and parent database, one line per unit of difference: a
    // count going from 1 to 3 gives two "ghost added" lines.
    for (const auto& [key, count] : after.ghosts) {
        const auto it = before.ghosts.find(key);
        const std::size_t was = it == before.ghosts.end() ? 0 : it->second;
        for (std::size_t i = was; i < count; ++i) {
            out << "ghost added: " + after.ghostLabels.at(key);
        }
    }
    for (const auto& [key, count] : before.ghosts) {
        const auto it = after.ghosts.find(key);
        const std::size_t now = it == after.ghosts.end() ? 0 : it->second;
        for (std::size_t i = now; i < count; ++i) {
            out << "ghost removed: " + before.ghostLabels.at(key);
        }
    }
}

void describeUndo(const StateCapture& before, const StateCapture& after, QStringList& out) {
    // The undo lists are compared by their common prefix. Before [A, B, C] and after [A, D] give
    // common 1, then "taken back" for C and then B, newest first, then "undo entries added: "D"".
    std::size_t common = 0;
    while (common < before.undo.size() && common < after.undo.size() &&
           before.undo[common] == after.undo[common]) {
        ++common;
    }
    for (std::size_t i = before.undo.size(); i > common; --i) {
        out << "undo entry taken back: \"" + QString::fromStdString(before.undo[i - 1]) + "\"";
    }
    QStringList added;
    for (std::size_t i = common; i < after.undo.size(); ++i) {
        added << "\"" + QString::fromStdString(after.undo[i]) + "\"";
    }
    if (!added.isEmpty()) {
        out << "undo entries added: " + added.join(", ");
    }
}

}  // namespace

// Counts are grouped by the numeric type value and listed in ascending order of it. API_ObjectID
// is always written "object", whatever elementTypeName says.
QString countByType(const std::map<API_Guid, API_ElemTypeID>& elements) {
    std::map<int, std::size_t> counts;
    for (const auto& entry : elements) {
        ++counts[static_cast<int>(entry.second)];
    }
    QStringList parts;
    for (const auto& [type, count] : counts) {
        QString name = elementTypeName(static_cast<API_ElemTypeID>(type));
        if (type == API_ObjectID) {
            name = "object";
        }
        parts << plural(count, name);
    }
    return parts.join(", ");
}

StateCapture captureState(Host& host, const toolkit::Driver& driver, int module) {
    StateCapture state;
    const short palette = PaletteView::panel(driver);
    state.paletteExists = palette != 0;
    state.paletteVisible = PaletteView::isVisible(palette);
    state.paletteRows = PaletteView::rowLines(palette);
    if (const toolkit::ListModel* list = PaletteView::list(palette)) {
        const QStringList names = PaletteView::rowNames(palette);
        for (short row : list->selectedItems()) {
            // Selected rows are 1-based while names is 0-based; a row outside names yields an
            // empty name, not an exception.
            state.selectedRows << names.value(row - 1);
        }
    }
    const Project& project = host.project();
    for (const auto& [guid, record] : project.elements) {
        state.elements.emplace(guid, record.element.header.typeID);
        state.lockedElements.emplace(guid, record.element.header.locked);
    }
    for (const auto& [guid, group] : project.groups) {
        state.groups.emplace(guid, group.members.size());
    }
    state.databases = databaseLabels(project);
    // Databases without a label show as "?" in ghost and window texts.
    const auto labelOf = [&](const API_DatabaseUnId& id) {
        const auto it = state.databases.find(id);
        return it != state.databases.end() ? it->second : QString("?");
    };
    for (const API_GhostRecord& ghost : project.ghosts) {
        const StateCapture::GhostKey key{ghost.ghostDatabase, ghost.parentDatabase};
        ++state.ghosts[key];
        state.ghostLabels[key] = labelOf(ghost.ghostDatabase) + " behind " + labelOf(ghost.parentDatabase);
    }
    state.windowType = project.currentWindow.type;
    state.windowDatabase = project.currentWindow.id;
    const DatabaseRecord* window = project.database(project.currentWindow.id);
    // The window is named by its database's label when the project knows that database, otherwise
    // by its window type.
    state.window = window != nullptr ? labelOf(window->id) : windowTypeName(project.currentWindow.type);
    state.story = project.currentStory;
    state.camera = cameraText(project.projection);
    for (const auto& [id, db] : project.databases) {
        if (db.zoom) {
            state.zooms[id] = QString::asprintf("x %.2f to %.2f, y %.2f to %.2f", db.zoom->xMin,
                                                db.zoom->xMax, db.zoom->yMin, db.zoom->yMax);
        }
    }
    readSettingsFile(state);
    state.undo = host.undoNames();
    for (const MenuItemState& item : host.menuItems()) {
        // Only menu items of the given module count, so the host's own items never show as
        // changes.
        if (item.module == module) {
            state.menus[qText(item.text)] = menuState(item.flags);
        }
    }
    state.alerts = toolkit::Toolkit::instance().alerts().size();
    state.contextMenus = toolkit::Toolkit::instance().menus().size();
    return state;
}

// Changes are listed in this fixed order: palette, elements, databases, window, story, camera,
// zooms, settings, undo, menus, alerts, context menus.
QStringList describeChanges(const StateCapture& before, const StateCapture& after) {
    QStringList out;
    describePalette(before, after, out);
    describeElements(before, after, out);
    describeDatabases(before, after, out);
    if (before.windowType != after.windowType || before.windowDatabase != after.windowDatabase) {
        out << "window: " + before.window + " -> " + after.window;
    }
    if (before.story != after.story) {
        out << QString("story: %1 -> %2").arg(before.story).arg(after.story);
    }
    if (before.camera != after.camera) {
        out << "3D view: " + after.camera;
    }
    for (const auto& [id, box] : after.zooms) {
        const auto it = before.zooms.find(id);
        // A zoom is reported when it is new or its box text differs; the label falls back to "?".
        if (it == before.zooms.end() || it->second != box) {
            const auto label = after.databases.find(id);
            out << "zoom of " + (label != after.databases.end() ? label->second : QString("?")) + ": " + box;
        }
    }
    describeSettings(before, after, out);
    describeUndo(before, after, out);
    for (const auto& [text, state] : after.menus) {
        const auto it = before.menus.find(text);
        if (it == before.menus.end() || it->second != state) {
            out << "menu \"" + text + "\": " + state;
        }
    }
    // One line per alert and per context menu, taken record by record: an alert's text or a menu
    // entry may run over several lines, which are joined here so that the step's list keeps one entry
    // per record.
    const std::vector<toolkit::AlertRecord>& alerts = toolkit::Toolkit::instance().alerts();
    // The start is clamped to the current size so that a toolkit list shorter than the captured
    // count gives no lines rather than an out-of-range read.
    for (std::size_t i = std::min(before.alerts, alerts.size()); i < alerts.size(); ++i) {
        out << "alert: " +
                   QString::fromStdString(toolkit::renderAlerts({alerts[i]})).trimmed().replace('\n', " / ");
    }
    const std::vector<toolkit::MenuRecord>& menus = toolkit::Toolkit::instance().menus();
    for (std::size_t i = std::min(before.contextMenus, menus.size()); i < menus.size(); ++i) {
        out << "context menu: " +
                   QString::fromStdString(toolkit::renderMenus({menus[i]})).trimmed().replace('\n', " / ");
    }
    return out;
}

}  // namespace krx::sim::tool
