// The menu helpers: the session's start enables the five items, its end disables and unchecks them
// and empties and hides the palette; the texts, and the palette's, follow the user's language.

#include "Sources/AddOn/OrthoPhotoGui/MenuHelpers.hpp"
#include "model-operations/HostText.hpp"
#include "tests/palette/PaletteFixture.hpp"
#include "translation/TranslatorProxy.hpp"

namespace krx::palette::test {
namespace {

constexpr Int16 kMenus[] = {ID_MENU_RECEIVE_3D_POINTS, ID_MENU_ORTHOPHOTOS_WINDOW, ID_MENU_RECEIVE_VIEWPORT,
                            ID_MENU_SETTINGS, ID_MENU_INFO};

class MenuHelpers : public PaletteTest {
protected:
    void TearDown() override {
        // Back to English for whatever runs next in this process: a file that does not exist
        // empties the table.
        _krxtranslator_.loadTranslation("Lumivo_none", KRX_PALETTE_TEST_TRANSLATIONS);
        PaletteTest::TearDown();
    }

    static GSFlags flags(Int16 menu) { return host().menuItem(menu, 1)->flags; }

    static void setFlags(Int16 menu, GSFlags value) {
        API_MenuItemRef item{menu, 1};
        ASSERT_EQ(ACAPI_Interface(APIIo_SetMenuItemFlagsID, &item, &value), NoError);
    }
};

TEST_F(MenuHelpers, EnablingGivesEveryItemTheFirstItemsCheckMark) {
    for (bool checked : {false, true}) {
        SCOPED_TRACE(checked);
        for (Int16 menu : kMenus) {
            setFlags(menu,
                     API_MenuItemDisabled | (menu == ID_MENU_RECEIVE_VIEWPORT ? API_MenuItemChecked : 0));
        }
        setFlags(ID_MENU_RECEIVE_3D_POINTS, API_MenuItemDisabled | (checked ? API_MenuItemChecked : 0));
        enableMenu();
        for (Int16 menu : kMenus) {
            EXPECT_EQ(flags(menu), checked ? API_MenuItemChecked : 0) << menu;
        }
    }
}

TEST_F(MenuHelpers, DisablingEmptiesAndHidesThePaletteAndLeavesEveryItemDisabledAndUnchecked) {
    openPalette();
    addRows({makeSection("N", "{1}")});
    setFlags(ID_MENU_RECEIVE_3D_POINTS, API_MenuItemChecked);
    ASSERT_EQ(flags(ID_MENU_ORTHOPHOTOS_WINDOW) & API_MenuItemChecked, API_MenuItemChecked);

    disableMenu();
    for (Int16 menu : kMenus) {
        EXPECT_EQ(flags(menu), API_MenuItemDisabled) << menu;
    }
    EXPECT_FALSE(palette()->Visible());
    EXPECT_TRUE(palette()->rows().IsEmpty());
    EXPECT_FALSE(palette()->containsRow("{1}"));

    // Without a palette only the items change.
    closePalette();
    setFlags(ID_MENU_SETTINGS, 0);
    disableMenu();
    EXPECT_EQ(flags(ID_MENU_SETTINGS), API_MenuItemDisabled);
}

TEST_F(MenuHelpers, TheMenuAndThePaletteSpeakTheLoadedLanguage) {
    struct Case {
        const char* language;
        std::vector<std::pair<Int16, std::string>> menus;  // the menu is translated once, from English
        std::string title;
        std::string shown;        // a text of the palette, letters beyond ASCII where the language has them
        std::string contextItem;  // an entry of the list's context menu
    };
    const Case cases[] = {
        {"Lumivo_de",
         {{ID_MENU_RECEIVE_3D_POINTS, "3D-Punkte empfangen"},
          {ID_MENU_ORTHOPHOTOS_WINDOW, "Orthofoto-Fenster"},
          {ID_MENU_RECEIVE_VIEWPORT, "Kameraansicht empfangen"},
          {ID_MENU_SETTINGS, "Einstellungen"},
          {ID_MENU_INFO, "Info"}},
         "Korvex Sorvane Orthofotos",
         "| Elementname ",
         "[Auswahl aus Liste und Projekt löschen]"},
        {"Lumivo_pl",
         {},
         "Ortofotomapy Korvex Sorvane",
         "RightText \"Znajdź element\"",
         "[Usuń zaznaczone z listy]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        ASSERT_TRUE(_krxtranslator_.loadTranslation(c.language, KRX_PALETTE_TEST_TRANSLATIONS));
        translateMenu();
        for (const auto& [menu, text] : c.menus) {
            EXPECT_EQ(krx::toUtf8(host().menuItem(menu, 1)->text), text) << menu;
        }

        openPalette();
        addRows({makeSection("N", "{1}")});
        const std::string shown = render();
        EXPECT_EQ(shown.substr(0, shown.find('\n')), "Palette \"" + c.title + "\" 600x320");
        EXPECT_NE(shown.find(c.shown), std::string::npos) << shown;
        ASSERT_TRUE(driver.openListContextMenu(panel_, KRX_PALETTE_LIST, 1, Driver::chooseNothing()));
        EXPECT_NE(driver.renderMenus().find(c.contextItem), std::string::npos) << driver.renderMenus();
        closePalette();
    }
}

}  // namespace
}  // namespace krx::palette::test
