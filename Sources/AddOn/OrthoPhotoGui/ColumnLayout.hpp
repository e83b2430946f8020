#pragma once

#include <array>

// Where the palette list's eight tab fields and header items lie, from the list's row width and the
// widths of the three pop-ups. The pop-up tab fields (3, 5, 7) overlap the right ends of the
// columns before them, so a pop-up sits at the right end of its cell in the selected row. The
// Import header item is wider than its column by the three pop-up widths: the pop-up widths enter
// the sum that the last header item fills up to the row width.
struct ColumnLayout {
    struct TabField {
        short begin = 0;
        short end = 0;
    };
    // Index 1 to 8; index 0 unused.
    std::array<TabField, 9> tabs{};
    // Header item sizes, index 1 to 8; 0 for the pop-up items 3, 5 and 7, which get no size.
    std::array<short, 9> headerSizes{};

    static ColumnLayout compute(short rowWidth, short sheetPopUpWidth, short referencePopUpWidth,
                                short layerPopUpWidth);
};
