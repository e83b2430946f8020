// The three pop-ups of the selected row (reference target, sheet, layer) and the layer lookups.

#include <algorithm>
#include <set>
#include <string>

#include "Sources/AddOn/OrthoPhotoGui/KorvexPalette.hpp"
#include "diagnostics/DebugSingleton.hpp"
#include "model-operations/HostText.hpp"
#include "settings/SettingKeys.hpp"
#include "settings/Settings.hpp"

namespace {

std::ostream& log() {
    return krx::DebugSingleton::instance().log();
}

}  // namespace

// Walks the entries 1 to count and makes the first one whose text equals the choice exactly the
// current item. It returns false when the choice is not offered, including when the pop-up is
// empty, and then leaves the current item as it was.
bool KorvexPalette::showChoice(UC::TextPopup& popUp, const GS::UniString& choice) {
    const short count = popUp.GetItemCount();
    for (short entry = 1; entry <= count; ++entry) {
        if (popUp.GetItemText(entry) == choice) {
            popUp.SetCurrentItem(entry);
            return true;
        }
    }
    return false;
}

// Used when a refilled pop-up does not offer the row's stored choice. The row takes the text the
// pop-up shows, both in sortedList_ and in the given column of the list, so the model, the list
// and the pop-up agree. An empty pop-up shows nothing, so the row keeps its text.
void KorvexPalette::adoptShownChoice(short listItem, const UC::TextPopup& popUp,
                                     GS::UniString ListBoxRow::*field, TabId column) {
    if (popUp.GetItemCount() == 0) {
        return;
    }
    // listItem is the list's 1-based item number, so item 1 is sortedList_[0]; refreshPopUps has
    // already checked it against the row count.
    ListBoxRow& row = sortedList_[static_cast<UInt32>(listItem - 1)];
    const GS::UniString shown = popUp.GetCurrentItemText();
    log() << "Choice not offered, row takes the shown one: " << krx::toUtf8(row.*field) << " -> "
          << krx::toUtf8(shown) << std::endl;
    row.*field = shown;
    listBox_.SetTabItemText(listItem, static_cast<short>(column), shown);
}

void KorvexPalette::refreshPopUps() {
    // A number below 1 (nothing selected) or past the rows, such as 5 after the rows shrank to 4,
    // hides all three pop-ups instead of reading a row that does not exist.
    const short first = listBox_.GetSelectedItem();
    if (first < 1 || static_cast<UInt32>(first) > sortedList_.GetSize()) {
        referencePopUp_.Hide();
        sheetPopUp_.Hide();
        layerPopUp_.Hide();
        return;
    }
    // Each update may rewrite the selected row's text before the pop-ups are placed in their
    // columns 5, 3 and 7 of the list.
    updateRefToPopUp(first);
    updateSheetPopUp(first);
    updateLayerPopUp(first);
    listBox_.SetOnTabItem(ReferencePopUpTab, referencePopUp_);
    listBox_.SetOnTabItem(SheetPopUpTab, sheetPopUp_);
    listBox_.SetOnTabItem(LayerPopUpTab, layerPopUp_);
}

// Each story with a non-empty name becomes a label "index. name"; for example, story 2 named
// "Ground" gives "2. Ground". The label is mapped to the story index in referenceStories_ and
// appended to the pop-up, and the story handle is released afterwards.
void KorvexPalette::addStories2GUI() {
    API_StoryInfo info{};
    const GSErrCode err = ACAPI_Environment(APIEnv_GetStorySettingsID, &info);
    if (err != NoError) {
        log() << "Getting storys err: " << err << std::endl;
        return;
    }
    // firstStory to lastStory inclusive: -1 to 3 gives 5 entries, with data index 0 holding the
    // first story.
    const int count = info.lastStory - info.firstStory + 1;
    for (int i = 0; info.data != nullptr && i < count; ++i) {
        const API_StoryType& story = (*info.data)[i];
        const GS::UniString name(story.uName);
        if (name.IsEmpty()) {
            continue;
        }
        const GS::UniString label = GS::UniString(std::to_string(story.index)) + ". " + name;
        referenceStories_.Add(label, story.index);
        referencePopUp_.AppendItem(label);
    }
    BMKillHandle(reinterpret_cast<GSHandle*>(&info.data));
}

// Fills the reference pop-up with the titles of the section or elevation databases that the
// request lists. A refused list adds nothing, and a database without a readable info or title is
// skipped.
void KorvexPalette::addDatabases2GUI(API_DatabaseID request) {
    GS::Array<API_DatabaseUnId> ids;
    if (ACAPI_Database(request, nullptr, &ids) != NoError) {
        return;
    }
    for (const API_DatabaseUnId& id : ids) {
        API_DatabaseInfo info{};
        info.databaseUnId = id;
        if (ACAPI_Database(APIDb_GetDatabaseInfoID, &info) != NoError) {
            continue;
        }
        const GS::UniString title(info.title);
        if (title.IsEmpty()) {
            continue;
        }
        // The first database of a title in this refill is the one the title stands for: an earlier
        // refill may have stored one that the person has deleted since and the project made again.
        if (titlesRefilled_.insert(title).second) {
            referenceDatabases_.Put(title, id);
        }
        // A repeated title is appended again, so the pop-up can show it twice while
        // referenceDatabases_ keeps only the first database.
        referencePopUp_.AppendItem(title);
    }
}

void KorvexPalette::addSections2GUI() {
    addDatabases2GUI(APIDb_GetSectionDatabasesID);
}

void KorvexPalette::addElevations2GUI() {
    addDatabases2GUI(APIDb_GetElevationDatabasesID);
}

// The offer depends on kCreateWorksheets and on whether the section is a layout. With worksheets
// it offers the empty entry, plus "To stories" for a layout; without them it offers
// openWindowText_, plus the stories for a layout. Other rows, including one whose section is
// missing (then with an empty name), get the two "(new)" entries and the existing elevations and
// sections.
void KorvexPalette::updateRefToPopUp(short listItem) {
    // A copy: adoptShownChoice later writes the row in sortedList_ itself.
    const ListBoxRow row = sortedList_[static_cast<UInt32>(listItem - 1)];
    const std::optional<krx::Section> section = sectionNamed(row.elementName);
    const bool layout = section && section->isLayout();
    const GS::UniString name = krx::fromUtf8(section ? section->name() : std::string());
    // Emptied so that addDatabases2GUI stores the first database of each title found in this
    // refill.
    titlesRefilled_.clear();

    referencePopUp_.DeleteAllItems();
    if (_krxsettings_.boolValue(krx::settingkeys::kCreateWorksheets)) {
        // The empty text stands for "no reference".
        referencePopUp_.AppendItem(GS::UniString());
        if (layout) {
            referencePopUp_.AppendItem("To stories");
        }
    } else {
        referencePopUp_.AppendItem(openWindowText_);
        if (layout) {
            addStories2GUI();
        }
    }
    if (!layout) {
        referencePopUp_.AppendItem(GS::UniString("(new) Section - ") + name);
        referencePopUp_.AppendItem(GS::UniString("(new) Elevation - ") + name);
        addElevations2GUI();
        addSections2GUI();
    }
    if (!showChoice(referencePopUp_, row.referenceTo)) {
        adoptShownChoice(listItem, referencePopUp_, &ListBoxRow::referenceTo, ReferenceToTab);
    }
}

// Offers one sheet type text per sheet of the row's section. A missing section leaves the pop-up
// empty, and adoptShownChoice then keeps the row's sheet text.
void KorvexPalette::updateSheetPopUp(short listItem) {
    const ListBoxRow row = sortedList_[static_cast<UInt32>(listItem - 1)];
    sheetPopUp_.DeleteAllItems();
    if (const std::optional<krx::Section> section = sectionNamed(row.elementName)) {
        for (const krx::Sheet& sheet : section->sheets()) {
            sheetPopUp_.AppendItem(krx::fromUtf8(krx::Sheet::sheetType2SheetTypeStr(sheet.type)));
        }
    }
    if (!showChoice(sheetPopUp_, row.sheetName)) {
        adoptShownChoice(listItem, sheetPopUp_, &ListBoxRow::sheetName, SheetNameTab);
    }
}

// Collects the names of layers 2 to count, skipping any index the host refuses, with no duplicates
// and in std::set order. It returns false with *error set only when the count cannot be read.
bool KorvexPalette::layerNames(std::vector<GS::UniString>* names, GSErrCode* error) {
    API_AttributeIndex count = 0;
    *error = ACAPI_Attribute_GetNum(API_LayerID, &count);
    if (*error != NoError) {
        return false;
    }
    // Index 1 is the host's own default layer, never offered.
    std::set<GS::UniString> sorted;
    // For a count of 4 this reads indexes 2, 3 and 4.
    for (API_AttributeIndex index = 2; index <= count; ++index) {
        API_Attribute attribute{};
        attribute.header.typeID = API_LayerID;
        attribute.header.index = index;
        if (ACAPI_Attribute_Get(&attribute) == NoError) {
            sorted.insert(krx::fromUtf8(attribute.header.name));
        }
    }
    names->assign(sorted.begin(), sorted.end());
    return true;
}

// existingLayerOf may first reset the row to defaultLayer_. A layer not shown is not adopted, so
// the row keeps its text; an unreadable list leaves the pop-up empty.
void KorvexPalette::updateLayerPopUp(short listItem) {
    const GS::UniString choice = existingLayerOf(listItem);
    layerPopUp_.DeleteAllItems();
    std::vector<GS::UniString> names;
    GSErrCode err = NoError;
    if (!layerNames(&names, &err)) {
        log() << "updateLayerPopUp"
              << "Error: " << err << std::endl;
        return;
    }
    for (const GS::UniString& name : names) {
        layerPopUp_.AppendItem(name);
    }
    showChoice(layerPopUp_, choice);
}

// The default is the first name in sorted order, not the layer with index 2. When the names cannot
// be read, defaultLayer_ keeps its earlier value.
void KorvexPalette::getFirstLayer() {
    std::vector<GS::UniString> names;
    GSErrCode err = NoError;
    if (!layerNames(&names, &err)) {
        log() << "getFirstLayer"
              << " Layer Error: " << err << std::endl;
        return;
    }
    // Without a layer of index 2 or more, new rows get no layer name: the import then places on
    // the default layer.
    defaultLayer_ = names.empty() ? GS::UniString() : names.front();
}

// Gives the first index from 2 up whose layer has this name. 0 means an unreadable count or no
// match; the scan starts at 2, so 0 never names a found layer.
API_AttributeIndex KorvexPalette::getLayer(const GS::UniString& name) {
    API_AttributeIndex count = 0;
    const GSErrCode err = ACAPI_Attribute_GetNum(API_LayerID, &count);
    if (err != NoError) {
        log() << "getLayer"
              << "Error: " << err << std::endl;
        return 0;
    }
    for (API_AttributeIndex index = 2; index <= count; ++index) {
        API_Attribute attribute{};
        attribute.header.typeID = API_LayerID;
        attribute.header.index = index;
        if (ACAPI_Attribute_Get(&attribute) == NoError && krx::fromUtf8(attribute.header.name) == name) {
            return index;
        }
    }
    log() << "Layer Attribute not found" << std::endl;
    return 0;
}

// Returns the row's layer name, after replacing it with defaultLayer_ when the project holds no
// layer of that name.
GS::UniString KorvexPalette::existingLayerOf(short listItem) {
    ListBoxRow& row = sortedList_[static_cast<UInt32>(listItem - 1)];
    std::vector<GS::UniString> names;
    GSErrCode err = NoError;
    // A row without a layer places on the host's default layer, as it always did; an unreadable
    // layer list is no reason to change the row.
    if (row.layerName.IsEmpty() || !layerNames(&names, &err) ||
        std::find(names.begin(), names.end(), row.layerName) != names.end()) {
        return row.layerName;
    }
    log() << "Layer of the row not in the project, default layer used: " << krx::toUtf8(row.layerName)
          << " -> " << krx::toUtf8(defaultLayer_) << std::endl;
    row.layerName = defaultLayer_;
    // The list may not yet hold this item, for example before fillList; the row model is changed
    // either way.
    if (listItem <= listBox_.GetItemCount()) {
        listBox_.SetTabItemText(listItem, LayerNameTab, row.layerName);
    }
    return row.layerName;
}
