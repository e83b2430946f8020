#pragma once

// What a person reads off the add-on's orthophoto palette: its rows by element name, its header, its
// Import column. The palette is found by its resource; every look goes through the simulated toolkit,
// never into the add-on.

#include <QString>
#include <QStringList>

#include <vector>

namespace krx::sim::toolkit {
class Driver;
class ListModel;
class PopupModel;
}  // namespace krx::sim::toolkit

namespace krx::sim::tool {

class PaletteView {
public:
    // The palette window, or 0 when the add-on has not built it.
    static short panel(const toolkit::Driver& driver);
    static bool isVisible(short panel);
    static toolkit::ListModel* list(short panel);
    static toolkit::PopupModel* popup(short panel, short item);

    // Row numbers (from 1) of the rows with these element names, in the order given. False with
    // `error` naming the first name that no row has, and the rows there are.
    static bool findRows(short panel, const QStringList& names, std::vector<short>* rows, QString* error);
    // Header item number of a column by its header text, 0 when there is none.
    static short findHeaderItem(short panel, const QString& text);
    // The horizontal offset of the middle of the Import column (the last tab field).
    static short importColumnOffset(short panel);

    // The palette as the driver renders it, every text in it made printable (a row name with a line
    // feed would otherwise break the table in two); empty when there is no palette.
    static QString render(const toolkit::Driver& driver);

    // One line per row: name, sheet, reference, layer and the import mark, as the person reads them.
    static QStringList rowLines(short panel);
    static QStringList rowNames(short panel);
};

}  // namespace krx::sim::tool
