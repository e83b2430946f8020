/*
 * Places the palette list's eight columns within the row width using integer fifths and
 * thirty-fifths of it. The three pop-up widths enter as negative parts, so the last column takes
 * whatever width remains. Tab spans are running sums of these parts.
 */
#include "Sources/AddOn/OrthoPhotoGui/ColumnLayout.hpp"

ColumnLayout ColumnLayout::compute(short rowWidth, short sheetPopUpWidth, short referencePopUpWidth,
                                   short layerPopUpWidth) {
    const int w = rowWidth;
    const int fifth = w / 5;
    const int small = w / 35;
    std::array<int, 9> e{};
    e[1] = fifth;
    e[2] = fifth;
    e[3] = -sheetPopUpWidth;
    e[4] = 3 * small + fifth;
    e[5] = -referencePopUpWidth;
    e[6] = fifth + small;
    e[7] = -layerPopUpWidth;
    int sum = 0;
    for (int i = 0; i < 8; ++i) {
        sum += e[static_cast<std::size_t>(i)];
    }
    // Example: width 700, pop-ups 100. Then fifth is 140, small is 20, the parts sum to 340 and
    // e[8] is 360. Tab 8 spans only 640 to 700, but its header gets the full 360.
    e[8] = w - sum;

    const int b2 = e[1] + e[2];
    const int b4 = b2 + e[4];
    const int b6 = b4 + e[6];
    ColumnLayout layout;
    const auto tab = [&](std::size_t i, int begin, int end) {
        layout.tabs[i] = {static_cast<short>(begin), static_cast<short>(end)};
    };
    tab(1, 0, e[1]);
    tab(2, e[1], b2);
    tab(3, b2 - sheetPopUpWidth, b2);
    tab(4, b2, b4);
    tab(5, b4 - referencePopUpWidth, b4);
    tab(6, b4, b6);
    tab(7, b6 - layerPopUpWidth, b6);
    tab(8, b6, w);
    for (std::size_t i : {1u, 2u, 4u, 6u, 8u}) {
        layout.headerSizes[i] = static_cast<short>(e[i]);
    }
    return layout;
}
