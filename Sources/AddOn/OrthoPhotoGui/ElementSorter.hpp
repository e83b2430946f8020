#pragma once

#include "Sources/AddOn/OrthoPhotoGui/ListBoxRow.hpp"

// Orders list rows by the text of one column, ignoring letter case. A strict ordering: rows with
// equal texts never precede each other, so their relative order after a sort is not defined.
class ElementSorter {
public:
    ElementSorter(TabId tab, bool up) : tab_(tab), up_(up) {}

    bool operator()(const ListBoxRow& a, const ListBoxRow& b) const {
        const int order = columnText(a).Compare(columnText(b), GS::CaseInsensitive);
        return up_ ? order < 0 : order > 0;
    }

    // The row's text in a column; columns without a row field read as empty.
    const GS::UniString& columnText(const ListBoxRow& row) const {
        static const GS::UniString empty;
        switch (tab_) {
            case ElementNameTab:
                return row.elementName;
            case SheetNameTab:
                return row.sheetName;
            case ReferenceToTab:
                return row.referenceTo;
            case LayerNameTab:
                return row.layerName;
            default:
                return empty;
        }
    }

private:
    TabId tab_;
    bool up_;
};
