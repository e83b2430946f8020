// The settings dialog as the person uses it: the driver works its property list while Invoke runs,
// and the test reads the settings store and its file afterwards.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "diagnostics/DebugSingleton.hpp"
#include "host/sim/Host.hpp"
#include "host/sim/toolkit/Driver.hpp"
#include "host/sim/toolkit/PanelModel.hpp"
#include "host/sim/toolkit/Toolkit.hpp"
#include "resources/DialogItemIds.hpp"
#include "resources/ResourceIds.hpp"
#include "settings/SettingKeys.hpp"
#include "settings/Settings.hpp"
#include "settings/SettingsGuiDialog.hpp"
#include "tests/support/IsolatedEnvironment.hpp"
#include "translation/TranslatorProxy.hpp"

// While a test refuses them, the calling thread's allocations fail as they do when memory runs out. Every
// ordinary form of the global allocation functions is replaced, so that each block is released by the
// counterpart of what allocated it.
namespace {

// Only the thread that sets this flag has its allocations refused, so host or toolkit threads keep
// allocating; the handler test raises it just around one callback and lowers it right after.
thread_local bool refuseAllocations = false;

// A zero-byte request is raised to one byte because malloc(0) may return null, which would be
// mistaken for a refusal, and operator new must hand back a distinct block even for size 0.
void* allocate(std::size_t size) noexcept {
    return refuseAllocations ? nullptr : std::malloc(size == 0 ? 1 : size);
}

// The throwing forms turn a null block into std::bad_alloc at once; no new-handler is consulted,
// so a refusal always surfaces as that exception.
void* allocateOrThrow(std::size_t size) {
    if (void* block = allocate(size)) {
        return block;
    }
    throw std::bad_alloc();
}

}  // namespace

// The plain and array forms share one path, so both are refused together while the flag is set.
void* operator new(std::size_t size) {
    return allocateOrThrow(size);
}
void* operator new[](std::size_t size) {
    return allocateOrThrow(size);
}
// The nothrow forms report a refusal as nullptr rather than an exception, as callers of these
// forms expect.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
// Every form, sized and nothrow alike, ends in free, matching the malloc behind every new above;
// the size argument is not needed for that.
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}

namespace krx {
namespace {

using sim::Host;
using sim::toolkit::Driver;
using sim::toolkit::Toolkit;
namespace keys = settingkeys;

// Every driver call below works the dialog through this one property-list item.
constexpr short kList = KRX_SETTINGS_PROPERTY_LIST;

class SettingsGuiDialogTest : public test::IsolatedEnvironment {
protected:
    // The log instance is created in the temporary folder before the dialog can log, and host and
    // toolkit are reset so nothing from an earlier test remains; only then is the bundle attached,
    // because the dialog reads its resources from it.
    void SetUp() override {
        IsolatedEnvironment::SetUp();
        log_ = std::make_unique<DebugSingleton::ScopedInstance>(tmp());
        Host::instance().reset();
        Toolkit::instance().reset();
        attach(KRX_BUNDLE_DIR);
    }

    void TearDown() override {
        // quit returns the leak report; only its first line is printed, to keep a failure short.
        const sim::LeakReport leaks = Host::instance().quit();
        EXPECT_TRUE(leaks.empty()) << (leaks.lines.empty() ? "" : leaks.lines.front());
        // Host calls made off the main thread are recorded, and a dialog test must make none.
        EXPECT_TRUE(Host::instance().offMainThreadCalls().empty());
        const std::vector<std::string> faults = Toolkit::instance().faults();
        EXPECT_TRUE(faults.empty()) << (faults.empty() ? "" : faults.front());
        // A panel still registered here means a dialog built by the test was never destroyed.
        EXPECT_TRUE(Toolkit::instance().panels().empty()) << "a dialog outlived its test";
        // Teardown resets in the reverse order of SetUp, releasing the log only after host and
        // toolkit are reset.
        Toolkit::instance().reset();
        Host::instance().reset();
        log_.reset();
        IsolatedEnvironment::TearDown();
    }

    // The dialog's resources are read from the add-on that calls the toolkit.
    void attach(const std::string& bundle) {
        sim::InProcessAddOn addOn;
        addOn.bundlePath = bundle;
        std::string error;
        // attachAddOn returns a positive value on success; as an ASSERT inside a helper it ends
        // only this function, not the test.
        ASSERT_GT(Host::instance().attachAddOn(addOn, &error), 0) << error;
    }

    // Builds the dialog, lets the person act in it, and returns whether it closed accepted.
    bool runDialog(const Driver::DialogScript& script) {
        // The script must be registered before Invoke, which blocks while the dialog is modal; the
        // driver runs it when the dialog opens.
        driver_.whenModalDialogOpens(script);
        SettingsGuiDialog dialog(settings_, translator_);
        // EXPECT rather than ASSERT, since gtest's ASSERT macros cannot be used in a function
        // returning a value.
        EXPECT_NE(dialog.GetId(), 0);
        // The dialog is destroyed on return, which the panel check in TearDown relies on.
        return dialog.Invoke();
    }

    // What the dialog shows, taken while it is open.
    std::string renderedDialog() {
        std::string seen;
        // The rendering is captured by reference from inside the script, while the panel still
        // exists.
        runDialog([&seen](Driver& d, short dialog) { seen = d.render(dialog); });
        return seen;
    }

    std::string settingsFile() const { return home() + "/.Korvex/KorvexLumivo/settings.json"; }

    // Without this folder writing the file fails, which the confirm test uses on purpose.
    void makeSettingsFolder() const { std::filesystem::create_directories(home() + "/.Korvex/KorvexLumivo"); }

    // A missing file gives an empty object, so lookups on it yield empty or default values instead
    // of failing the read.
    QJsonObject fileContent() const {
        QFile file(QString::fromStdString(settingsFile()));
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    std::string logText() const {
        // The whole log file is read through its stream buffer, so a search sees every message
        // written so far.
        std::ifstream in(DebugSingleton::filePathIn(tmp()));
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Held by pointer so it can be built in SetUp, after the isolated environment has made tmp(),
    // and released before that environment is torn down.
    std::unique_ptr<DebugSingleton::ScopedInstance> log_;
    // The store, translator and driver are built with the fixture, before SetUp runs, and every
    // dialog in a test shares them.
    Settings settings_;
    TranslatorProxy translator_;
    Driver driver_;
};

TEST_F(SettingsGuiDialogTest, ShowsTheStoreInElevenRowsUnderTheTranslatedTitle) {
    // These two keys are set so that one check row shows [ ] and one shows [x]; every other row
    // shows its default.
    settings_.setValue(keys::kLockImages, false);
    settings_.setValue(keys::kImportMerger, true);
    const std::string seen = renderedDialog();
    EXPECT_NE(seen.find("Dialog \"Settings Korvex Lumivo plugin\""), std::string::npos) << seen;
    const std::vector<std::string> rows = {
        "Language: <English> of English | German | Polish",
        "Create Worksheets and import images to them: [x]",
        "Delete Orthophotos on Sorvane delete: [ ]",
        "Lock images after import: [ ]",
        "Remove from list after import: [ ]",
        "Warn if section is duplicate: [x]",
        "Interface file check time [ms] [10] (5..1500)",
        "Parse complete KPJ project on first read: [ ]",
        "Import Merger image instead of Layout/Section tiles: [x]",
        "Delete section from project on delete: [x]",
        "Delete worksheet from project on delete: [ ]",
    };
    // Each search starts past the previous match, so a row that is present but earlier than the
    // one before it fails as out of order.
    std::size_t from = 0;
    for (const std::string& row : rows) {
        const std::size_t at = seen.find(row, from);
        ASSERT_NE(at, std::string::npos) << row << " missing or out of order in\n" << seen;
        from = at + row.size();
    }
}

TEST_F(SettingsGuiDialogTest, EachCheckRowChangesItsOwnKeyAtOnceAndLeavesTheFileAlone) {
    struct Case {
        const char* row;
        const char* key;
    };
    const Case cases[] = {
        {"Create Worksheets and import images to them:", keys::kCreateWorksheets},
        {"Delete Orthophotos on Sorvane delete:", keys::kDeleteOrthophotoOnSorvaneDelete},
        {"Lock images after import:", keys::kLockImages},
        {"Remove from list after import:", keys::kRemoveOrthophotoFromListAfterImport},
        {"Warn if section is duplicate:", keys::kWarnAboutDuplicates},
        {"Parse complete KPJ project on first read:", keys::kParseCompleteKPJOnFirstLoad},
        {"Import Merger image instead of Layout/Section tiles:", keys::kImportMerger},
        {"Delete section from project on delete:", keys::kDeleteSection},
        {"Delete worksheet from project on delete:", keys::kDeleteWorksheet},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // Each case starts from the standard values, so every toggle flips a default and not the
        // previous case's change.
        settings_.standardValues();
        const Settings::Table before = settings_.values();
        Settings::Table during;
        runDialog([&](Driver& d, short dialog) {
            const short row = d.findAttributeRow(dialog, kList, c.row);
            ASSERT_NE(row, 0);
            ASSERT_TRUE(d.toggleCheckItem(dialog, kList, row)) << d.lastError();
            // Read inside the script, while the dialog is still open, to show the store changes at
            // once and not on close.
            during = settings_.values();
            d.closeModalDialog(dialog);
        });
        Settings::Table expected = before;
        // Only the case's key is flipped; std::get throws if that key does not hold a bool.
        expected[c.key] = !std::get<bool>(before.at(c.key));
        EXPECT_EQ(during, expected) << "the change is in memory while the dialog is open";
        EXPECT_EQ(settings_.values(), expected) << "closing without the button keeps it";
        EXPECT_FALSE(std::filesystem::exists(settingsFile()));
    }
}

TEST_F(SettingsGuiDialogTest, TheLanguageRowShowsTheStoredLanguageAndStoresTheChoice) {
    struct Case {
        const char* stored;
        const char* shown;
        short chosen;  // 0: the row is left alone
        const char* afterwards;
    };
    // An unknown code such as fr, or an empty one, is shown as English but stored unchanged unless
    // an entry is chosen; entries 1 to 3 store en, de and pl, so {pl, Polish, 2} ends as de.
    const Case cases[] = {
        {"en", "English", 0, "en"}, {"de", "German", 0, "de"}, {"pl", "Polish", 0, "pl"},
        {"fr", "English", 0, "fr"}, {"", "English", 0, ""},    {"en", "English", 3, "pl"},
        {"fr", "English", 1, "en"}, {"pl", "Polish", 2, "de"},
    };
    // Made once so each confirm writes the file and its language can be compared with the store.
    makeSettingsFolder();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " then entry " + std::to_string(c.chosen));
        settings_.setValue(keys::kLanguage, std::string(c.stored));
        const bool accepted = runDialog([&](Driver& d, short dialog) {
            EXPECT_NE(d.render(dialog).find(std::string("Language: <") + c.shown + ">"), std::string::npos);
            if (c.chosen != 0) {
                EXPECT_TRUE(d.chooseSelectionItem(dialog, kList, 1, c.chosen)) << d.lastError();
            }
            d.pressButton(dialog, KRX_SETTINGS_CONFIRM_BUTTON);
        });
        EXPECT_TRUE(accepted);
        EXPECT_EQ(settings_.textValue(keys::kLanguage), c.afterwards);
        EXPECT_EQ(fileContent()["language"].toString().toStdString(), c.afterwards);
    }
}

TEST_F(SettingsGuiDialogTest, AChosenLanguageStaysInMemoryButReachesTheFileOnlyWithTheButton) {
    makeSettingsFolder();
    // The file first holds the standard values, so its language is en before the dialog runs.
    ASSERT_TRUE(settings_.writeSettings2File());
    const bool accepted = runDialog([](Driver& d, short dialog) {
        // Entry 2 stores de in memory; closing without the button makes Invoke return false and
        // leaves the file at en.
        EXPECT_TRUE(d.chooseSelectionItem(dialog, kList, 1, 2));
        EXPECT_TRUE(d.closeModalDialog(dialog));
    });
    EXPECT_FALSE(accepted);
    EXPECT_EQ(settings_.textValue(keys::kLanguage), "de");
    EXPECT_EQ(fileContent()["language"].toString().toStdString(), "en");

    // A second dialog that only confirms writes the de already in memory.
    runDialog([](Driver& d, short dialog) { d.pressButton(dialog, KRX_SETTINGS_CONFIRM_BUTTON); });
    EXPECT_EQ(fileContent()["language"].toString().toStdString(), "de");
}

TEST_F(SettingsGuiDialogTest, TheIntervalShowsItsWholeMillisecondsWithinItsRangeAndIsStoredOnConfirm) {
    struct Case {
        double stored;
        long long typed;  // what the person enters; 0: nothing
        bool confirm;
        long long shown;
        double afterwards;
    };
    // A stored 12.7 is shown as 12 and confirmed as 12.0, while without confirming 12.7 stays;
    // typed values are held to 5..1500, so 3 becomes 5 and 2000 becomes 1500.
    const Case cases[] = {
        {12.7, 0, true, 12, 12.0},
        {12.7, 0, false, 12, 12.7},
        {10.0, 250, true, 10, 250.0},
        {10.0, 250, false, 10, 10.0},
        {10.0, 3, true, 10, 5.0},
        {10.0, 2000, true, 10, 1500.0},
        // A stored value out of the row's range is shown and saved at the nearest limit.
        {-3.9, 0, true, 5, 5.0},
        {-3.9, 0, false, 5, -3.9},
        {1e300, 0, true, 1500, 1500.0},
    };
    makeSettingsFolder();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + " typed " + std::to_string(c.typed));
        settings_.setValue(keys::kInterfaceFileCheckTimerMS, c.stored);
        runDialog([&](Driver& d, short dialog) {
            EXPECT_NE(d.render(dialog).find("Interface file check time [ms] [" + std::to_string(c.shown) +
                                            "] (5..1500)"),
                      std::string::npos)
                << d.render(dialog);
            if (c.typed != 0) {
                const short row = d.findAttributeRow(dialog, kList, "Interface file check time [ms]");
                // Row 7 is the interval row, matching its place among the eleven rows listed
                // above.
                EXPECT_EQ(row, 7);
                EXPECT_TRUE(d.editIntegerItem(dialog, kList, row, c.typed)) << d.lastError();
            }
            if (c.confirm) {
                d.pressButton(dialog, KRX_SETTINGS_CONFIRM_BUTTON);
            }
        });
        EXPECT_EQ(settings_.numberValue(keys::kInterfaceFileCheckTimerMS), c.afterwards);
        if (c.confirm) {
            // The file is compared only when the case confirmed, since a cancelled dialog writes
            // nothing.
            EXPECT_EQ(fileContent()["interfaceFileCheckTimerMS"].toDouble(), c.afterwards);
        }
    }
}

TEST_F(SettingsGuiDialogTest, ConfirmWritesEveryKeyAndClosesEvenWhenTheFileCannotBeWritten) {
    // No settings folder: the store creates none when it writes.
    const bool accepted = runDialog([](Driver& d, short dialog) {
        // The check row flips lockImages from its default true, which the later EXPECT_FALSE
        // relies on.
        d.toggleCheckItem(dialog, kList, d.findAttributeRow(dialog, kList, "Lock images after import:"));
        EXPECT_TRUE(d.pressButton(dialog, KRX_SETTINGS_CONFIRM_BUTTON));
    });
    // The write fails without the folder, yet the dialog still closes accepted and the failure
    // goes to the log.
    EXPECT_TRUE(accepted);
    EXPECT_FALSE(settings_.boolValue(keys::kLockImages));
    EXPECT_FALSE(std::filesystem::exists(settingsFile()));
    EXPECT_NE(logText().find("Writing settings file failed: "), std::string::npos);

    makeSettingsFolder();
    EXPECT_TRUE(
        runDialog([](Driver& d, short dialog) { d.pressButton(dialog, KRX_SETTINGS_CONFIRM_BUTTON); }));
    const QJsonObject file = fileContent();
    EXPECT_EQ(file.size(), 13);
    // toBool(true) makes a missing key read as true, so this passes only if the key was written as
    // false, carried over in memory from the first dialog.
    EXPECT_FALSE(file["lockImages"].toBool(true));
    EXPECT_EQ(file["name"].toString().toStdString(), "archicad");
}

TEST_F(SettingsGuiDialogTest, ResizingMovesTheButtonWithTheBottomAndStretchesBothWithTheDialog) {
    struct Case {
        short width, height;
    };
    // Sizes are relative to 480 by 420: 520 by 450 gives dh 40 and dv 30, so the button moves down
    // 30 and widens 40 while the list widens 40 and grows 30; the last case returns to the base
    // size to check it is restored exactly.
    const Case cases[] = {{520, 450}, {480, 420}, {400, 500}, {480, 420}};
    runDialog([&](Driver& d, short dialog) {
        // Pointers into the panel stay valid while the dialog is open, so each resize is read
        // through the same rects.
        const auto* panel = Toolkit::instance().panel(dialog);
        const auto* button = panel->item(KRX_SETTINGS_CONFIRM_BUTTON);
        const auto* list = panel->item(kList);
        const sim::toolkit::Rect button0 = button->rect;
        const sim::toolkit::Rect list0 = list->rect;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
            ASSERT_TRUE(d.resizePanel(dialog, c.width, c.height)) << d.lastError();
            const short dh = static_cast<short>(c.width - 480);
            const short dv = static_cast<short>(c.height - 420);
            EXPECT_EQ(button->rect.left, button0.left);
            EXPECT_EQ(button->rect.top, button0.top + dv);
            EXPECT_EQ(button->rect.width, button0.width + dh);
            EXPECT_EQ(button->rect.height, button0.height);
            EXPECT_EQ(list->rect.left, list0.left);
            EXPECT_EQ(list->rect.top, list0.top);
            EXPECT_EQ(list->rect.width, list0.width + dh);
            EXPECT_EQ(list->rect.height, list0.height + dv);
        }
        d.closeModalDialog(dialog);
    });
}

TEST_F(SettingsGuiDialogTest, GermanTextsComeFromTheTranslationFileIncludingTheOlderSourceWording) {
    translator_.loadTranslation("Lumivo_de",
                                std::string(KRX_BUNDLE_DIR) + "/Contents/Resources/translations");
    const std::string seen = renderedDialog();
    // The language names stay untranslated in the German dialog; only labels, title and button
    // change.
    for (const char* text :
         {"Dialog \"Einstellungen für Korvex Lumivo\"", "Sprache: <English> of English | German | Polish",
          "Arbeitsblätter erstellen und Bilder darauf importieren: [x]",
          "Prüfintervall der Schnittstellendatei [ms] [10]", "Button \"Speichern\""}) {
        EXPECT_NE(seen.find(text), std::string::npos) << text << " not in\n" << seen;
    }
    // Loading the Polish file afterwards replaces the German texts in the same translator, as the
    // Polish button shows.
    translator_.loadTranslation("Lumivo_pl",
                                std::string(KRX_BUNDLE_DIR) + "/Contents/Resources/translations");
    const std::string polish = renderedDialog();
    EXPECT_NE(polish.find("Button \"Zapisz\""), std::string::npos) << polish;
}

// The dialog's handlers are the host's callbacks: what goes wrong in them, even running out of memory,
// ends there and never reaches the host.
TEST_F(SettingsGuiDialogTest, AFailingHandlerKeepsItsExceptionFromTheHost) {
    runDialog([&](Driver& d, short dialog) {
        const auto* list = Toolkit::instance().panel(dialog)->item(kList)->attributeList;
        auto* check = dynamic_cast<VBAL::APIAttributeListCheckItem*>(list->GetRows()[static_cast<std::size_t>(
            d.findAttributeRow(dialog, kList, "Create Worksheets and import images to them:") - 1)]);
        ASSERT_NE(check, nullptr);
        auto* observer =
            dynamic_cast<VBAL::APIAttributeListCheckItemObserver*>(check->GetObservers().front());
        ASSERT_NE(observer, nullptr);
        // The check is cleared so the callback would store false if it succeeded.
        check->SetState(false);
        refuseAllocations = true;
        bool escaped = false;
        try {
            observer->CheckChanged(*check);
        } catch (...) {
            escaped = true;
        }
        // Lowered before any EXPECT, and after catch(...), so gtest can allocate again whether or
        // not an exception escaped.
        refuseAllocations = false;
        EXPECT_FALSE(escaped);
        d.closeModalDialog(dialog);
    });
    // kCreateWorksheets stays at its default true, though the check item now shows false.
    EXPECT_TRUE(settings_.boolValue(keys::kCreateWorksheets)) << "the failed change left the store alone";
}

TEST_F(SettingsGuiDialogTest, WithoutItsResourceTheDialogIsNotBuiltAndChangesNothing) {
    // Resetting the host drops the attached bundle, so only the bare bundle with an empty
    // Resources folder is seen.
    Host::instance().reset();
    const std::string bare = tmp() + "/Bare.bundle";
    std::filesystem::create_directories(bare + "/Contents/Resources");
    attach(bare);
    const Settings::Table before = settings_.values();
    {
        SettingsGuiDialog dialog(settings_, translator_);
        EXPECT_EQ(dialog.GetId(), 0);
    }
    EXPECT_EQ(settings_.values(), before);
}

}  // namespace
}  // namespace krx
