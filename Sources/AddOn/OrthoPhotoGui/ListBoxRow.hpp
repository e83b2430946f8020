#pragma once

#include "host/api/UniString.hpp"

// One row of the orthophoto palette's list: the section's name and the person's three choices for
// its import, plus whether it has been imported. A plain value.
struct ListBoxRow {
    GS::UniString elementName;  // also the section's key in KorvexPalette::sections_
    GS::UniString sheetName;    // a sheet type text ("layout", "color", ...)
    GS::UniString referenceTo;  // a text of the reference pop-up
    GS::UniString layerName;
    bool imported = false;
};

// The list's tab fields (columns), numbered as the list numbers them. 3, 5 and 7 have no text of
// their own: the pop-ups of the selected row sit there.
enum TabId : Int32 {
    ElementNameTab = 1,
    SheetNameTab = 2,
    SheetPopUpTab = 3,
    ReferenceToTab = 4,
    ReferencePopUpTab = 5,
    LayerNameTab = 6,
    LayerPopUpTab = 7,
    ImportTab = 8,
};
