/*
 * Reads and renders the add-on's palette through the simulated toolkit's models. Each lookup goes
 * from the panel number to its panel model, then to an item, then to that item's list or pop-up,
 * and returns an empty result or 0 as soon as a link is missing. Row, tab and entry numbers count
 * from 1, as the models do. render puts printable texts into the panel only while the driver
 * renders it, using a scoped object whose destructor puts the add-on's own texts back.
 */
#include "tools/korvex-sim/PaletteView.hpp"

#include <functional>

#include "host/dg/DGImage.hpp"
#include "host/sim/toolkit/Driver.hpp"
#include "host/sim/toolkit/PanelModel.hpp"
#include "resources/DialogItemIds.hpp"
#include "resources/ResourceIds.hpp"
#include "tools/korvex-sim/ProjectText.hpp"

namespace krx::sim::tool {

using toolkit::ListModel;
using toolkit::PanelModel;
using toolkit::Toolkit;

namespace {

// The list's columns as the palette lays them out: name, sheet, reference, layer; the mark is last.
constexpr short kNameTab = 1;
constexpr short kSheetTab = 2;
constexpr short kReferenceTab = 4;
constexpr short kLayerTab = 6;

QString cell(const ListModel& list, short row, short tab) {
    return QString::fromStdString(list.cellText(row, tab));
}

std::string printableUtf8(const std::string& text) {
    return printable(QString::fromStdString(text)).toStdString();
}

// Puts printable texts into the palette's model for as long as it lives and the texts the add-on set
// back afterwards; the driver's rendering reads the model, and nothing runs in between.
class PrintableTexts {
public:
    // Each text it changes gets a closure that restores it. List headers and cells have no field
    // to refer to, so they are changed and restored through the model's setters.
    explicit PrintableTexts(PanelModel& panel) {
        swap(panel.title);
        // Item numbers run from 1 to itemCount inclusive, so an empty panel only has its title
        // swapped.
        for (short i = 1; i <= panel.itemCount(); ++i) {
            toolkit::ItemModel& item = *panel.item(i);
            swap(item.text);
            if (ListModel* list = item.list()) {
                for (short tab = 1; tab <= list->tabFieldCount(); ++tab) {
                    const std::string header = list->headerItemText(tab);
                    list->setHeaderItemText(tab, printableUtf8(header));
                    restore_.push_back([list, tab, header] { list->setHeaderItemText(tab, header); });
                    for (short row = 1; row <= list->itemCount(); ++row) {
                        const std::string text = list->cellText(row, tab);
                        list->setCellText(row, tab, printableUtf8(text));
                        restore_.push_back([list, row, tab, text] { list->setCellText(row, tab, text); });
                    }
                }
            }
            // The pop-up's entries are rebuilt from a copy, and the current choice is set again
            // because deleting all entries drops it. The whole saved model is assigned back in one
            // step on restore.
            if (toolkit::PopupModel* popup = item.popup()) {
                const toolkit::PopupModel saved = *popup;
                const short current = popup->current();
                popup->deleteAllItems();
                for (short entry = 1; entry <= saved.itemCount(); ++entry) {
                    popup->appendItem(printableUtf8(saved.itemText(entry)));
                }
                popup->setCurrent(current);
                restore_.push_back([popup, saved] { *popup = saved; });
            }
        }
    }
    // Runs the restorers last to first, undoing the changes in the opposite order to how they were
    // made.
    ~PrintableTexts() {
        for (auto it = restore_.rbegin(); it != restore_.rend(); ++it) {
            (*it)();
        }
    }
    PrintableTexts(const PrintableTexts&) = delete;
    PrintableTexts& operator=(const PrintableTexts&) = delete;

private:
    // The closure captures `field` by reference, so the panel model must outlive this object;
    // render keeps the object in a scope inside the model's lifetime.
    void swap(std::string& field) {
        const std::string saved = field;
        field = printableUtf8(saved);
        restore_.push_back([&field, saved] { field = saved; });
    }

    std::vector<std::function<void()>> restore_;
};

}  // namespace

short PaletteView::panel(const toolkit::Driver& driver) {
    return driver.findPanel(ID_PALETTE);
}

bool PaletteView::isVisible(short panel) {
    const PanelModel* model = Toolkit::instance().panel(panel);
    return model != nullptr && model->visible;
}

ListModel* PaletteView::list(short panel) {
    const PanelModel* model = Toolkit::instance().panel(panel);
    const toolkit::ItemModel* item = model != nullptr ? model->item(KRX_PALETTE_LIST) : nullptr;
    return item != nullptr ? item->list() : nullptr;
}

toolkit::PopupModel* PaletteView::popup(short panel, short number) {
    const PanelModel* model = Toolkit::instance().panel(panel);
    const toolkit::ItemModel* item = model != nullptr ? model->item(number) : nullptr;
    return item != nullptr ? item->popup() : nullptr;
}

QString PaletteView::render(const toolkit::Driver& driver) {
    const short id = panel(driver);
    PanelModel* model = Toolkit::instance().panel(id);
    // An id of 0 means the add-on has not built the palette, so there is nothing to render.
    if (id == 0 || model == nullptr) {
        return {};
    }
    // This lives until after driver.render returns, so the rendering reads printable texts and the
    // add-on's texts are back before the caller continues.
    const PrintableTexts printable(*model);
    return QString::fromStdString(driver.render(id));
}

QStringList PaletteView::rowNames(short panel) {
    QStringList names;
    if (const ListModel* l = list(panel)) {
        for (short row = 1; row <= l->itemCount(); ++row) {
            names << cell(*l, row, kNameTab);
        }
    }
    return names;
}

bool PaletteView::findRows(short panel, const QStringList& names, std::vector<short>* rows, QString* error) {
    const QStringList present = rowNames(panel);
    rows->clear();
    for (const QString& name : names) {
        // indexOf finds the first row with that name, so when two rows share a name the later one
        // is never chosen.
        const int index = present.indexOf(name);
        if (index < 0) {
            *error = "the palette has no row \"" + name + "\"" +
                     (present.isEmpty() ? QString("; it is empty")
                                        : "; its rows are \"" + present.join("\", \"") + "\"");
            return false;
        }
        // Converts the 0-based list index to a 1-based row: with rows ["A", "B"], the name "B" has
        // index 1 and becomes row 2.
        rows->push_back(static_cast<short>(index + 1));
    }
    return true;
}

short PaletteView::findHeaderItem(short panel, const QString& text) {
    if (const ListModel* l = list(panel)) {
        for (short item = 1; item <= l->tabFieldCount(); ++item) {
            if (QString::fromStdString(l->headerItemText(item)) == text) {
                return item;
            }
        }
    }
    return 0;
}

short PaletteView::importColumnOffset(short panel) {
    const ListModel* l = list(panel);
    // The last tab field is taken as the Import column. Its middle is the mean of its edges: a
    // field from 300 to 340 gives 320. With no list or no field the result is 0.
    const toolkit::TabField* field = l != nullptr ? l->tabField(l->tabFieldCount()) : nullptr;
    return field != nullptr ? static_cast<short>((field->begin + field->end) / 2) : 0;
}

QStringList PaletteView::rowLines(short panel) {
    QStringList lines;
    const ListModel* l = list(panel);
    if (l == nullptr) {
        return lines;
    }
    for (short row = 1; row <= l->itemCount(); ++row) {
        // The import mark is an icon in the last column. Only the host's checked and unchecked
        // icons are read as marks; any other icon leaves the mark empty.
        const toolkit::ListIcon icon = l->cellIcon(row, l->tabFieldCount());
        QString mark;
        if (icon.module == DG::HostResourceModule && icon.resourceId == DG::CheckedIconId) {
            mark = "[x]";
        } else if (icon.module == DG::HostResourceModule && icon.resourceId == DG::UncheckedIconId) {
            mark = "[ ]";
        }
        // The name is quoted so that leading or trailing spaces in it stay visible in the line.
        lines << QString("\"%1\" | %2 | %3 | %4 | %5")
                     .arg(cell(*l, row, kNameTab), cell(*l, row, kSheetTab), cell(*l, row, kReferenceTab),
                          cell(*l, row, kLayerTab), mark);
    }
    return lines;
}

}  // namespace krx::sim::tool
