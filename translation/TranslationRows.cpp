/*
 * Holds the fixed table of translation rows the plugin looks up, each pairing a context with a
 * source text, a key and a small number. Rows are grouped by context (menu, context menu,
 * orthophoto window, settings), and one text may appear under more than one context, as "Import"
 * does. The table is reached only through a pointer to its first row and a separate row count, so
 * callers walk it as a plain array with an index below the count. Nothing here changes the rows at
 * run time, so every caller sees the same order.
 */
#include "translation/TranslationRows.hpp"

namespace krx {

namespace {

// Each row stores one of these four pointers as its context rather than its own copy of the name,
// so all rows of a group point at the same string literal. The literals have static storage, so
// the pointers stay valid for the whole run.
constexpr const char* kMenu = "Menu";
// Used only by the three deletion entries of the list's right-click menu, which differ in whether
// the list, the project or both are affected.
constexpr const char* kContextMenu = "ContextMenu";
// The largest group: the palette's labels, plus the alert title, the placeholder pattern and the
// reason texts that are put together into one message after an import that placed fewer tiles than
// it had.
constexpr const char* kOrthophotoWindow = "OrthophotoWindow";
// Labels in this group come in pairs with and without a trailing colon, so each spelling needs its
// own row to be found.
constexpr const char* kSettings = "Settings";

// Source texts and keys must match the translation files and the callers byte for byte.
constexpr TranslationRow kRows[] = {
    {kMenu, "Receive 3D points", "Receive 3D points", 1},
    {kMenu, "Orthophotos window", "Orthophotos window", 1},
    {kMenu, "Receive Viewport", "Receive Viewport", 1},
    {kMenu, "Settings", "Settings", 1},
    {kMenu, "Info", "Info", 1},
    {kMenu, "Plugin interface to get data from Korvex Sorvane to Archicad",
     "Plugin interface to get data from Korvex Sorvane to Archicad", 1},
    {kContextMenu, "Delete selected from list", "Delete selected from list", 1},
    {kContextMenu, "Delete selected from project", "Delete selected from project", 1},
    {kContextMenu, "Delete selected from list and project", "Delete selected from list and project", 1},
    {kOrthophotoWindow, "Korvex Sorvane Orthophotos", "Korvex Sorvane Orthophotos", 1},
    {kOrthophotoWindow, "Close", "Close", 1},
    {kOrthophotoWindow, "Find element", "Find element", 1},
    {kOrthophotoWindow, "Search", "Search", 1},
    {kOrthophotoWindow, "Element name", "Element name", 1},
    {kOrthophotoWindow, "Sheet name", "Sheet name", 1},
    {kOrthophotoWindow, "Reference to", "Reference to", 1},
    {kOrthophotoWindow, "Layer name", "Layer name", 1},
    {kOrthophotoWindow, "Import", "Import", 1},
    // The alert after an import that did not place every tile; "%1".."%4" are filled in after the
    // lookup (row, placed, total, reason).
    {kOrthophotoWindow, "Orthophotos not fully imported", "Orthophotos not fully imported", 1},
    {kOrthophotoWindow, "%1: %2 of %3 tiles placed - %4", "%1: %2 of %3 tiles placed - %4", 1},
    {kOrthophotoWindow, "the sheet is not in the section", "the sheet is not in the section", 1},
    {kOrthophotoWindow, "the sheet has no tiles", "the sheet has no tiles", 1},
    {kOrthophotoWindow, "a tile file is missing", "a tile file is missing", 1},
    {kOrthophotoWindow, "a tile file is not an image", "a tile file is not an image", 1},
    {kOrthophotoWindow, "the program refused a picture", "the program refused a picture", 1},
    {kOrthophotoWindow, "the reference is not in the project", "the reference is not in the project", 1},
    {kOrthophotoWindow, "the section or elevation could not be created",
     "the section or elevation could not be created", 1},
    {kOrthophotoWindow, "the reference window could not be opened",
     "the reference window could not be opened", 1},
    {kOrthophotoWindow, "the worksheet could not be created", "the worksheet could not be created", 1},
    {kOrthophotoWindow, "the reference could not be shown behind the worksheet",
     "the reference could not be shown behind the worksheet", 1},
    {kOrthophotoWindow, "The debug log has the details.", "The debug log has the details.", 1},
    {kSettings, "Settings Korvex Lumivo plugin", "Settings Korvex Lumivo plugin", 1},
    {kSettings, "Language:", "Language:", 1},
    {kSettings, "Save", "Save", 1},
    // The translation files know these two under the doubled "import import" wording.
    {kSettings, "Create Worksheets and import import images to them:",
     "Create Worksheets and import images to them:", 1},
    {kSettings, "Create Worksheets and import import images to them",
     "Create Worksheets and import images to them", 1},
    {kSettings, "Delete Orthophotos on Sorvane delete:", "Delete Orthophotos on Sorvane delete:", 1},
    {kSettings, "Delete Orthophotos on Sorvane delete", "Delete Orthophotos on Sorvane delete", 1},
    {kSettings, "Lock images after import:", "Lock images after import:", 1},
    {kSettings, "Lock images after import", "Lock images after import", 1},
    {kSettings, "Remove from list after import:", "Remove from list after import:", 1},
    {kSettings, "Remove from list after import", "Remove from list after import", 1},
    {kSettings, "Warn if section is duplicate:", "Warn if section is duplicate:", 1},
    {kSettings, "Warn if section is duplicate", "Warn if section is duplicate", 1},
    // Name and tooltip of the settings row are the same text.
    {kSettings, "Interface file check time [ms]", "Interface file check time [ms]", 2},
    {kSettings, "Parse complete KPJ project on first read:", "Parse complete KPJ project on first read:", 1},
    {kSettings,
     "When the interface file is generated the first time, parses the complete open project into elements",
     "When the interface file is generated the first time, parses the complete open project into elements",
     1},
    {kSettings, "Import Merger image instead of Layout/Section tiles:",
     "Import Merger image instead of Layout/Section tiles:", 1},
    {kSettings, "When checked the PlugIn will try to load the Merger image instead of Layout/Section tiles",
     "When checked the PlugIn will try to load the Merger image instead of Layout/Section tiles", 1},
    {kSettings, "Delete section from project on delete:", "Delete section from project on delete:", 1},
    {kSettings, "When checked the PlugIn will try to delete sections from the project which were deleted",
     "When checked the PlugIn will try to delete sections from the project which were deleted", 1},
    {kSettings, "Delete worksheet from project on delete:", "Delete worksheet from project on delete:", 1},
    {kSettings, "When checked the PlugIn will try to delete worksheets from the project which were deleted",
     "When checked the PlugIn will try to delete worksheets from the project which were deleted", 1},
    // Shares its key with the palette's "Import" column, which therefore shows this context's text.
    {kSettings, "Import", "Import", 2},
};

}  // namespace

// Returns the start of a static array, so the pointer never dangles and callers must not free it.
// The table has no terminating row, so a loop over it must stop at translationRowCount() instead
// of looking for an empty entry.
const TranslationRow* translationRows() {
    return kRows;
}

// The count is computed at compile time as the array's total size divided by the size of one row,
// so adding or removing a row updates it without further edits. With the rows as listed (6 menu, 3
// context menu, 22 orthophoto window, 23 settings), it returns 54.
std::size_t translationRowCount() {
    return sizeof(kRows) / sizeof(kRows[0]);
}

}  // namespace krx
