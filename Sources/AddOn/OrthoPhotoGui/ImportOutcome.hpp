#pragma once

#include <vector>

#include "host/api/UniString.hpp"

// What one row's import came to, as the person is told it: how many of the sheet's tiles became
// pictures, and the first thing that went wrong. Later failures of the same import mostly follow
// from the first, so only the first is told; the debug log has them all.
struct ImportOutcome {
    enum class Reason {
        None,
        SheetMissing,         // the row's sheet is neither in its section nor in its merger
        NoTiles,              // the sheet lists no tiles
        MissingFile,          // a tile's file is not there
        NotAnImage,           // a tile's file is there but no image
        RefusedByHost,        // the host did not place a picture
        ReferenceUnknown,     // the row's reference is none the palette offers
        ReferenceNotCreated,  // the new cut plane or elevation was refused
        WindowNotOpened,      // the window the pictures were to go into did not open
        WorksheetNotCreated,
        GhostNotFound,  // the new cut plane's or elevation's database could not be shown behind
    };

    GS::UniString rowName;
    int placed = 0;
    int total = 0;
    Reason firstReason = Reason::None;

    void fail(Reason reason) {
        if (firstReason == Reason::None) {
            firstReason = reason;
        }
    }
    // Only a placed picture marks the row: anything less would hide from the person that nothing
    // arrived.
    bool imported() const { return placed > 0; }
    bool complete() const { return firstReason == Reason::None; }
};

// Shows one alert for all the imports of one click that were not complete, in the person's
// language; nothing when every import was complete.
void tellImportOutcomes(const std::vector<ImportOutcome>& outcomes);
