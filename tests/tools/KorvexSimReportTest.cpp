// What korvex-sim's report says beyond the changes themselves: why input was refused or ignored (from
// the add-on's own log), changes told apart by identifier where titles are equal, names shown as they
// are without breaking a line, and pictures and outputs never left unwritten without a word.

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "host/sim/Host.hpp"
#include "host/sim/toolkit/Driver.hpp"
#include "host/sim/toolkit/Toolkit.hpp"
#include "tests/support/IsolatedEnvironment.hpp"
#include "tests/tools/SimProcess.hpp"
#include "tests/tools/SvgCheck.hpp"
#include "tools/korvex-sim/LogFindings.hpp"
#include "tools/korvex-sim/ProjectText.hpp"
#include "tools/korvex-sim/Report.hpp"
#include "tools/korvex-sim/SessionPlayer.hpp"
#include "tools/korvex-sim/StateCapture.hpp"
#include "tools/korvex-sim/SvgPictures.hpp"

namespace krx::test {
namespace {

using krx::sim::DatabaseRecord;
using krx::sim::ElementRecord;
using krx::sim::Project;
namespace tool = krx::sim::tool;

// A file that cannot be opened reads as an empty array, so a run that wrote no report leaves
// report_ empty and the searches on it fail rather than crash.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The parent folders are made first, so a path such as hall/loop/loop.vsq can be written into a
// fresh temporary folder. Truncate matters: rewriting the log with shorter text is how the tail
// test starts the log again. The result is true only when every byte was written.
bool writeAll(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

// The first character of the text that a report must never hold raw, or 0.
char16_t unprintable(const QString& text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // A line feed is the one control a report may hold raw, since it separates the report's
        // lines. A tab (0x09), carriage return, DEL and the C1 range 0x80–0x9F all count as
        // unprintable.
        const bool control = (u < 0x20 && u != '\n') || (u >= 0x7F && u <= 0x9F);
        const bool separator = u == 0x2028 || u == 0x2029;
        // These are the Arabic letter mark, the left-to-right and right-to-left marks, the
        // embeddings and overrides U+202A–U+202E, and the isolates U+2066–U+2069. The loop walks
        // UTF-16 code units, and surrogates fall in none of these ranges, so an emoji such as
        // U+1F3E0 passes.
        const bool direction = u == 0x061C || u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) ||
                               (u >= 0x2066 && u <= 0x2069);
        if (control || separator || direction) {
            return u;
        }
    }
    // Zero is the only return that means the whole text may be shown as it is.
    return 0;
}

// Each case is one raw line of the add-on's log and the single report line it must turn into.
struct FindingCase {
    const char* log;
    const char* finding;  // empty: the line tells of nothing refused
};

// Each line is given alone, with "/h" as the home folder. A path under /h is therefore shown from
// "~", as /h/.Korvex/refused/k.vsq becomes ~/.Korvex/refused/k.vsq, while /elsewhere/k.vsq stays
// whole. Host codes appear under the names these cases give them, and -77, which no case names,
// stays a number.
TEST(KorvexSimFindings, EachRefusalTheAddOnLogsBecomesOneLineWithItsReason) {
    const FindingCase cases[] = {
        {"Interface file refused, kept as /h/.Korvex/refused/korvexplexa-1.vsq: not well-formed XML: "
         "unexpected end of file at line 3, column 1",
         "interface file refused: not well-formed at line 3, column 1: unexpected end of file (kept as "
         "~/.Korvex/refused/korvexplexa-1.vsq)"},
        {"Interface file refused, kept as /h/.Korvex/refused/k.vsq: refused markup: a document type "
         "declaration at line 2, column 10",
         "interface file refused: refused markup at line 2, column 10: a document type declaration (kept as "
         "~/.Korvex/refused/k.vsq)"},
        {"Interface file refused, kept as /elsewhere/k.vsq: root element Foo is not SorvaneInterface",
         "interface file refused: root element Foo is not SorvaneInterface (kept as /elsewhere/k.vsq)"},
        {"Interface file refused, could not be kept: empty",
         "interface file refused: empty (deleted, it could not be kept)"},
        {"Tile cannot be placed: -6 /s/tiles/color_1.png",
         "tile not placed: /s/tiles/color_1.png: ErrNotAnImage"},
        {"Tile cannot be placed: -5 /s/tiles/color_2.png",
         "tile not placed: /s/tiles/color_2.png: ErrFileNotFound"},
        {"No tile can be placed - return",
         "tile not placed: no tile of the sheet can be placed, nothing imported"},
        {"Sheet has no tiles - return", "tile not placed: the sheet has no tiles"},
        {"Tile 7 without three numbers in CornerLeftUpper, tile left out",
         "tile left out: tile 7 has no three numbers in CornerLeftUpper"},
        // Section description files that are not read, and the section they leave without sheets.
        {"Section description file leads back to itself, not read again: /h/hall/loop/loop.vsq",
         "section description file not read: ~/hall/loop/loop.vsq leads back to a description file being "
         "read"},
        {"Section description files nested too deeply, not read: /s/deep/33.vsq",
         "section description file not read: /s/deep/33.vsq is nested too deeply"},
        {"Reading the VSQ file failed",
         "section listed without its sheets: its description file was not read"},
        {"File does not exist: /s/north.dwg",
         "section description file not read: /s/north.dwg does not exist or is no .vsq file"},
        // Host refusals, with the code's name, whether or not the line names the call.
        {"APIDb_SetZoomID error: -2130313215", "host refused ACAPI_Database APIDb_SetZoomID: APIERR_GENERAL"},
        {"ACAPI_Element_Create error: -2130313112", "host refused ACAPI_Element_Create: APIERR_BADPARS"},
        {"Switchting database error: -2130313110",
         "host refused ACAPI_Database APIDb_ChangeCurrentDatabaseID: APIERR_BADDATABASE"},
        {"APIDo_ChangeWindowID section error: -2130313109",
         "host refused ACAPI_Automate APIDo_ChangeWindowID: APIERR_BADWINDOW"},
        {"error APIEnv_CreateGhostRecordID-2130000099",
         "host refused ACAPI_Environment APIEnv_CreateGhostRecordID: APIERR_FAULTINJECTED"},
        {"Cutplane creation APIERR_INVALFLOOR",
         "host refused ACAPI_Element_CreateExt (Cutplane): APIERR_INVALFLOOR"},
        {"Locking elem success error: -77", "host refused ACAPI_Element_Tool (lock): -77"},
        {"ACAPI_Install_ModulCommandHandler KOBJ error: -2130313112",
         "host refused ACAPI_Install_ModulCommandHandler (KOBJ): APIERR_BADPARS"},
        {"Reading menu flags error: 32500 -2130313215",
         "host refused ACAPI_Interface APIIo_GetMenuItemFlagsID (menu 32500): APIERR_GENERAL"},
        {"Initialize interface errors: 0 -2130313112 0",
         "host refused ACAPI_Install_MenuHandler: APIERR_BADPARS"},
        // Some calls log their result whatever it is: success is no refusal.
        {"Cutplane creation Error: 0", ""},
        {"ACAPI_Install_ModulCommandHandler KOBJ error: 0", ""},
        {"Initialize interface errors: 0 0 0 0 0", ""},
        // What the person chose and the add-on could not keep; a name holding "%2" stays as it is.
        {"Choice not offered, row takes the shown one: 100%2 -> To open window",
         "choice not offered: \"100%2\", the row takes \"To open window\""},
        {"PanelOpened failed: bad_alloc", "exception in PanelOpened: bad_alloc"},
        // The add-on's ordinary work stays in the log alone.
        {"Import tile images", ""},
        {"Could not open json settings: /h/.Korvex/KorvexLumivo/settings.json No such file or directory", ""},
        {"Loaded translation succesfully: false", ""},
    };
    for (const FindingCase& c : cases) {
        SCOPED_TRACE(c.log);
        // findingsIn takes a list of log lines and the home folder, and returns the findings in
        // the order of the lines.
        const QStringList found = tool::findingsIn({QString::fromUtf8(c.log)}, "/h");
        // An empty finding means the line must yield no finding at all: the list must be empty,
        // not a list holding one empty string.
        if (*c.finding == '\0') {
            EXPECT_EQ(found, QStringList());
        } else {
            EXPECT_EQ(found, QStringList{QString::fromUtf8(c.finding)});
        }
    }
}

// The fixture gives each test its own temporary folder through tmp().
class KorvexSimLogTail : public IsolatedEnvironment {};

TEST_F(KorvexSimLogTail, ReadsOnlyCompletedLinesAndFollowsALogStartedAgain) {
    const QString path = QString::fromStdString(tmp()) + "/KorvexLumivo.log";
    tool::LogTail tail(path);
    // Before the log exists the tail returns nothing and does not fail.
    EXPECT_EQ(tail.readNewLines(), QStringList());  // no log yet
    QFile file(path);
    // Unbuffered makes each write reach the file before the next readNewLines, so the tail sees
    // exactly the bytes written so far.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered));
    // "Sheet has no" has no line feed yet, so only "Init" may come back. The partial line is held
    // until its end arrives.
    file.write("Init\nSheet has no");
    EXPECT_EQ(tail.readNewLines(), QStringList{"Init"});
    file.write(" tiles - return\n");
    // The two writes are joined into one line, not returned as two pieces.
    EXPECT_EQ(tail.readNewLines(), QStringList{"Sheet has no tiles - return"});
    EXPECT_EQ(tail.readNewLines(), QStringList());
    file.close();
    // The log now holds 6 bytes against the 33 the tail has already read: 5 for "Init\n", 12 for
    // "Sheet has no" and 16 for " tiles - return\n". Returning "Start" shows the tail reads the
    // new log from its beginning instead of waiting past byte 33.
    ASSERT_TRUE(writeAll(path, "Start\n"));
    EXPECT_EQ(tail.readNewLines(), QStringList{"Start"});
}

// shown is the expected result of tool::printable for text.
struct PrintableCase {
    const char16_t* text;
    const char16_t* shown;
};

TEST(KorvexSimPrintable, ControlAndDirectionCharactersAreShownAsEscapes) {
    const PrintableCase cases[] = {
        {u"Hall\tnorth", u"Hall\\tnorth"},
        {u"Hall\nnorth\r", u"Hall\\nnorth\\r"},
        {u"a\u0001b\u007Fc\u0085d", u"a\\u0001b\\u007Fc\\u0085d"},
        {u"\u202Eevil\u202C", u"\\u202Eevil\\u202C"},
        {u"\u2066x\u2069\u200E\u200F", u"\\u2066x\\u2069\\u200E\\u200F"},
        {u"Hall\u2028north\u2029", u"Hall\\u2028north\\u2029"},
        {u"\u061C\u0661-\u0662", u"\\u061C\u0661-\u0662"},
        // A backslash of the name itself stays apart from the escapes.
        {u"C:\\tmp", u"C:\\\\tmp"},
        {u"Weststra\u00DFe 14 \U0001F3E0", u"Weststra\u00DFe 14 \U0001F3E0"},
    };
    for (const PrintableCase& c : cases) {
        const QString text = QString::fromStdU16String(c.text);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(tool::printable(text), QString::fromStdU16String(c.shown));
        // The escaped form must pass unprintable with no exception at all. Because printable
        // escapes even the line feed that unprintable would allow, a name can never break a report
        // line.
        EXPECT_EQ(unprintable(tool::printable(text)), 0);
    }
}

// The database's title in labels joins ref and name: ref "Hall north" with name "color" reads
// "Hall north color". seq comes from the project's running counter, so records keep the order in
// which they were added.
API_DatabaseUnId addDatabase(Project& project, API_WindowTypeID type, const char16_t* name, const char* ref) {
    DatabaseRecord db;
    db.id = project.newDatabaseId();
    db.type = type;
    db.name = GS::UniString(std::u16string(name));
    db.ref = ref;
    db.seq = project.nextSeq++;
    project.databases[db.id] = db;
    return db.id;
}

// A minimal picture element of 1 by 1 in the given database. Its seq shares the counter with the
// databases, and locked decides whether it starts locked.
API_Guid addPicture(Project& project, const API_DatabaseUnId& database, bool locked) {
    ElementRecord e;
    e.element.header.typeID = API_PictureID;
    e.element.header.guid = project.newGuid();
    e.element.header.locked = locked;
    e.element.picture.destBox = {0, 0, 1, 1};
    e.database = database;
    e.seq = project.nextSeq++;
    project.elements[e.element.header.guid] = e;
    return e.element.header.guid;
}

// A fresh simulated host and toolkit, without the bundle: the tool's parts on a project built here.
class KorvexSimHost : public IsolatedEnvironment {
protected:
    // The host and toolkit are process-wide singletons, so they are cleared before each test and
    // again after it. Without this, databases, elements, alerts or menus from one test would show
    // up as changes in the next. The GUI application is made sure of first, since the toolkit
    // works on it.
    void SetUp() override {
        IsolatedEnvironment::SetUp();
        ensureGuiApplication();
        host_.reset();
        krx::sim::toolkit::Toolkit::instance().reset();
    }
    void TearDown() override {
        host_.reset();
        krx::sim::toolkit::Toolkit::instance().reset();
        IsolatedEnvironment::TearDown();
    }
    QString folder() const { return QString::fromStdString(tmp()); }

    // Bound once to the singleton when the fixture is built. SetUp and TearDown clear its state
    // through reset and never rebind it.
    krx::sim::Host& host_ = krx::sim::Host::instance();
};

class KorvexSimChanges : public KorvexSimHost {
protected:
    // The capture reads the simulated host and the toolkit's records through driver_.
    tool::StateCapture capture() { return tool::captureState(host_, driver_, 0); }
    // Compares the given capture with one taken now, so a test captures, changes the project, then
    // calls this.
    QStringList changes(const tool::StateCapture& before) { return tool::describeChanges(before, capture()); }

    krx::sim::toolkit::Driver driver_;
};

// Labels must tell apart databases of equal kind and title. The test starts from one worksheet
// "color" under "Hall north" and adds a second of the same name.
TEST_F(KorvexSimChanges, TwoDatabasesOfOneTitleEachGetTheirLines) {
    Project& project = host_.project();
    const API_DatabaseUnId section = addDatabase(project, APIWind_SectionID, u"Hall north", "Korvex");
    const API_DatabaseUnId first = addDatabase(project, APIWind_WorksheetID, u"color", "Hall north");
    // This capture sees a single "color" worksheet, whose label is then the plain title with no
    // identifier.
    const tool::StateCapture empty = capture();
    const API_DatabaseUnId second = addDatabase(project, APIWind_WorksheetID, u"color", "Hall north");
    const QString firstLabel = tool::databaseLabels(project).at(first);
    const QString secondLabel = tool::databaseLabels(project).at(second);
    // Once two worksheets share a title, each label carries its identifier in brackets after the
    // title.
    ASSERT_NE(firstLabel, secondLabel);
    EXPECT_TRUE(firstLabel.startsWith("worksheet \"Hall north color\" [")) << firstLabel.toStdString();

    const QStringList created = changes(empty);
    EXPECT_TRUE(created.contains("database created: " + secondLabel)) << created.join('\n').toStdString();
    // The label of the first worksheet changed, because its title now has a twin, so it is told as
    // a rename from the plain title. Only the second is told as created.
    EXPECT_TRUE(created.contains("database renamed: worksheet \"Hall north color\" -> " + firstLabel))
        << created.join('\n').toStdString();

    struct Step {
        const char* name;
        std::function<void()> change;
        QStringList lines;
    };
    // Every ghost in these steps shows the section "Korvex Hall north", ref and name joined. Only
    // the parent differs.
    API_GhostRecord ghost{};
    ghost.ghostDatabase = section;
    const Step steps[] = {
        {"a ghost behind each",
         [&] {
             ghost.parentDatabase = first;
             // push_back copies the record, so changing parentDatabase afterwards does not touch
             // the ghost already stored.
             project.ghosts.push_back(ghost);
             ghost.parentDatabase = second;
             project.ghosts.push_back(ghost);
         },
         {"ghost added: section \"Korvex Hall north\" behind " + firstLabel,
          "ghost added: section \"Korvex Hall north\" behind " + secondLabel}},
        {"from the one to the other window",
         [&] {
             // The project starts in the floor plan, so the first move is told from "floor plan".
             project.currentWindow = {APIWind_WorksheetID, first};
         },
         {"window: floor plan -> " + firstLabel}},
        {"to the other of the same title",
         [&] {
             project.currentWindow = {APIWind_WorksheetID, second};
         },
         {"window: " + firstLabel + " -> " + secondLabel}},
        {"both zoomed alike",
         [&] {
             project.databases[first].zoom = API_Box{0, 0, 2, 1};
             // Equal zooms on same-titled databases still give two lines, one per label. The box's
             // corners are shown with two decimals for x and for y.
             project.databases[second].zoom = API_Box{0, 0, 2, 1};
         },
         {"zoom of " + firstLabel + ": x 0.00 to 2.00, y 0.00 to 1.00",
          "zoom of " + secondLabel + ": x 0.00 to 2.00, y 0.00 to 1.00"}},
        {"the ghost of one removed",
         [&] { project.ghosts.pop_back(); },
         {"ghost removed: section \"Korvex Hall north\" behind " + secondLabel}},
    };
    // The steps build on each other, each captured just before its change. Their order matters:
    // the third expects the window to be on the first worksheet, where the second step left it.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const tool::StateCapture before = capture();
        step.change();
        EXPECT_EQ(changes(before), step.lines);
    }
}

// Alerts and context menus are counted by record; one whose text runs over several lines is still
// one line of the step, and none shown before the step is told again.
TEST_F(KorvexSimChanges, EachAlertAndContextMenuShownIsOneLineWhateverItsText) {
    using krx::sim::toolkit::AlertRecord;
    using krx::sim::toolkit::MenuRecord;
    auto& toolkit = krx::sim::toolkit::Toolkit::instance();
    // Entries get commands 1, 2, … in the order given, and chosenCommand 1 picks the first. The
    // expected lines show the chosen entry's text after the arrow.
    const auto menu = [](const char* name, std::vector<std::string> entries) {
        MenuRecord record;
        record.name = name;
        int command = 0;
        for (std::string& text : entries) {
            record.entries.push_back({++command, std::move(text), true});
        }
        record.chosenCommand = 1;
        return record;
    };
    // pressed 1 is the first and only button, "OK", which the expected line shows after the arrow.
    const auto alert = [](const char* text) {
        AlertRecord record;
        record.largeText = text;
        record.buttons = {"OK"};
        record.pressed = 1;
        record.scripted = true;
        return record;
    };
    // Recorded before the capture, so the changes must not tell this menu and alert again.
    toolkit.recordMenu(menu("Earlier", {"Open\nrow", "Delete"}));
    toolkit.recordAlert(alert("Earlier\nalert"));
    const tool::StateCapture before = capture();
    toolkit.recordMenu(menu("Rows", {"Hall\nnorth", "Delete"}));
    toolkit.recordMenu(menu("Sheets", {"color"}));
    toolkit.recordAlert(alert("Two\nlines"));
    // A line feed in any text is shown as " / ", keeping each record on one line. The alert comes
    // first in the expected list although it was recorded after both menus.
    EXPECT_EQ(changes(before), QStringList({
                                   "alert: Warning \"Two / lines\" [OK] -> OK",
                                   "context menu: Menu \"Rows\": [Hall / north] [Delete] -> \"Hall / north\"",
                                   "context menu: Menu \"Sheets\": [color] -> \"color\"",
                               }));
}

TEST_F(KorvexSimChanges, UnlocksAreToldAsWellAsLocks) {
    Project& project = host_.project();
    const API_DatabaseUnId worksheet = addDatabase(project, APIWind_WorksheetID, u"color", "S");
    std::vector<API_Guid> pictures;
    // Three pictures that start unlocked in one worksheet.
    for (int i = 0; i < 3; ++i) {
        pictures.push_back(addPicture(project, worksheet, false));
    }
    // Sets the locked flag of the first count pictures only, in the order they were added.
    const auto setLocked = [&](std::size_t count, bool locked) {
        for (std::size_t i = 0; i < count; ++i) {
            project.element(pictures[i])->element.header.locked = locked;
        }
    };
    tool::StateCapture before = capture();
    setLocked(3, true);
    // Locks are counted, not listed: three pictures locked in one step give one line.
    EXPECT_EQ(changes(before), QStringList{"elements locked: 3"});

    before = capture();
    setLocked(2, false);
    // Unlocking the first two gives its own line. Only the third picture is still locked
    // afterwards.
    EXPECT_EQ(changes(before), QStringList{"elements unlocked: 2"});

    // A locked element that is deleted is told as deleted, not as unlocked.
    before = capture();
    // The third picture is still locked when erased. The change must count it among deletions by
    // type, not among unlocks.
    project.elements.erase(pictures[2]);
    EXPECT_EQ(changes(before), QStringList{"elements deleted: 1 picture"});
}

class KorvexSimOutputs : public KorvexSimHost {};

// Two identical 5,000-character names, 5,000 dots, a name with a slash, controls and an override,
// and a plain "color". Each gets a worksheet holding one picture.
TEST_F(KorvexSimOutputs, EveryDatabaseGetsAPictureWhateverItsName) {
    Project& project = host_.project();
    const std::u16string longName(5000, u'G');
    const std::u16string dots(5000, u'.');
    const char16_t* names[] = {longName.c_str(), longName.c_str(), dots.c_str(), u"a/b\n\t\u202Ec", u"color"};
    for (const char16_t* name : names) {
        addPicture(project, addDatabase(project, APIWind_WorksheetID, name, "Hall north"), false);
    }
    QStringList errors;
    // writePictures returns the file names it wrote, relative to the folder, and adds a line to
    // errors for each file it could not write.
    const QStringList written = tool::writePictures(project, folder(), &errors);
    EXPECT_EQ(errors, QStringList());
    // One file more than there are worksheets: the next test shows it is floor-plan.svg.
    ASSERT_EQ(written.size(), 1 + static_cast<int>(std::size(names))) << written.join('\n').toStdString();
    QStringList distinct = written;
    // removeDuplicates returns how many entries it dropped, so 0 means the two same-named
    // worksheets got different files.
    EXPECT_EQ(distinct.removeDuplicates(), 0);
    for (const QString& name : written) {
        SCOPED_TRACE(name.toStdString());
        // Each name must stay below 200 bytes of UTF-8 and be a single file in the folder, so a
        // 5,000-character title must be cut, with no slash and nothing unprintable.
        EXPECT_LT(name.toUtf8().size(), 200);
        EXPECT_TRUE(QFileInfo::exists(folder() + "/" + name));
        EXPECT_FALSE(name.contains('/'));
        EXPECT_EQ(unprintable(name), 0);
    }
    // A plain title turns into the file name with its words joined by "-" after the kind.
    EXPECT_TRUE(written.contains("worksheet-Hall-north-color.svg"));
    // The names listed in the output folder's marker before the pictures are written.
    EXPECT_EQ(tool::pictureNames(project), written);
}

// The target folder is never created, so every write fails. The errors go to the summary instead
// of vanishing.
TEST_F(KorvexSimOutputs, APictureNotWrittenIsNamedWithItsReasonInTheSummary) {
    Project& project = host_.project();
    addPicture(project, addDatabase(project, APIWind_WorksheetID, u"color", "Hall north"), false);
    const QString missing = folder() + "/missing";
    QStringList errors;
    EXPECT_EQ(tool::writePictures(project, missing, &errors), QStringList());
    // Two errors, the floor plan's first, each starting with the full path of the file and ": "
    // before the reason.
    ASSERT_EQ(errors.size(), 2) << errors.join('\n').toStdString();
    EXPECT_TRUE(errors[0].startsWith(missing + "/floor-plan.svg: "));
    EXPECT_TRUE(errors[1].startsWith(missing + "/worksheet-Hall-north-color.svg: "));

    tool::ReportData data;
    data.outputErrors = errors;
    const QString summary = tool::reportSummary(data);
    // The summary lists the errors under their heading, each on its own line indented by two
    // spaces, in the order given.
    EXPECT_NE(summary.indexOf("- Outputs not written:\n  - " + errors[0] + "\n  - " + errors[1] + "\n"), -1)
        << summary.toStdString();
}

// Even a session that cannot start must try to write its outputs, and say on the error stream
// which of them it could not write.
TEST_F(KorvexSimOutputs, ARunWhoseOutputsCannotBeWrittenSaysWhichAndFails) {
    // The bundle is no bundle, so the session cannot start; the outputs are written all the same, into
    // a folder that is not there.
    QDir().mkpath(folder() + "/Empty.bundle");
    tool::Scenario scenario;
    scenario.path = folder() + "/session.json";
    scenario.folder = folder();
    // Only the first path, output.path, is checked below. The "gone" folder is never created.
    tool::OutputFolder output{folder() + "/gone", folder() + "/gone/sandbox/home",
                              folder() + "/gone/sandbox/tmp"};
    tool::PlayerOptions options;
    options.bundle = folder() + "/Empty.bundle";
    std::ostringstream err;
    tool::SessionPlayer player(scenario, output, options);
    // The run's result is 1, and each of the three output files must be named on err.
    EXPECT_EQ(player.run(err), 1);
    const QString text = QString::fromStdString(err.str());
    for (const char* file : {"floor-plan.svg", "snapshot.json", "report.md"}) {
        EXPECT_NE(text.indexOf("korvex-sim: not written: " + output.path + "/" + file), -1)
            << file << "\n"
            << text.toStdString();
    }
}

// Builds the report's data by hand, so the markdown is checked without a session.
TEST(KorvexSimReport, FindingsAreListedInTheirStepCountedAndNamesMadePrintable) {
    tool::ReportData data;
    data.stepCount = 2;
    tool::StepRecord drop;
    drop.step.number = 1;
    // The step's own text holds U+202E and must appear escaped in its heading.
    drop.step.text = QString::fromStdU16String(u"drop {\"file\":\"a\u202Eb.vsq\"}");
    drop.done = true;
    // A step with a finding but no change is still marked "no visible change", with the finding
    // below it.
    drop.findings << "interface file refused: empty (kept as ~/.Korvex/refused/k.vsq)";
    tool::StepRecord select;
    select.step.number = 2;
    select.step.text = "select";
    select.done = true;
    select.changes << QString::fromStdU16String(u"palette selection: \"Hall\tnorth\n\u202Eevil\"");
    data.steps = {drop, select};
    // A finding from before the first step, while the add-on was being loaded.
    data.startFindings << "host refused ACAPI_Register_Menu: APIERR_GENERAL";
    data.databases << "worksheet \"Hall\tnorth color\"";
    data.palette = "Palette\n";

    const QString report = tool::reportMarkdown(data);
    EXPECT_EQ(unprintable(report), 0) << report.toStdString();
    // The count adds the start finding to the step's one, giving 2.
    EXPECT_NE(report.indexOf("- Refused or ignored: 2 (see \"Refused or ignored\")\n"), -1);
    EXPECT_NE(
        report.indexOf("### 1. drop {\"file\":\"a\\u202Eb.vsq\"}\n\n- no visible change\n- interface file "
                       "refused: empty (kept as ~/.Korvex/refused/k.vsq)\n"),
        -1)
        << report.toStdString();
    // reportStep cuts the report down to the section of one step, so the line must fall within
    // step 2.
    EXPECT_NE(reportStep(report, 2).indexOf("- palette selection: \"Hall\\tnorth\\n\\u202Eevil\"\n"), -1);
    EXPECT_NE(report.indexOf("- Databases: worksheet \"Hall\\tnorth color\"\n"), -1);
    EXPECT_NE(report.indexOf("## Refused or ignored\n\n"), -1);
    // In the closing list, start findings come first, marked "while the add-on was loaded", and
    // step findings follow with their step's number.
    EXPECT_NE(
        report.indexOf("- while the add-on was loaded: host refused ACAPI_Register_Menu: APIERR_GENERAL\n"
                       "- step 1: interface file refused: empty"),
        -1)
        << report.toStdString();

    // With the drop step and the start finding gone, no finding is left and the count reads
    // "nothing".
    data.steps = {select};
    data.startFindings.clear();
    EXPECT_NE(tool::reportSummary(data).indexOf("- Refused or ignored: nothing\n"), -1);
}

// The sessions below run korvex-sim with the real bundle on a copy of the example batch.
class KorvexSimReportRun : public IsolatedEnvironment {
protected:
    QString tmpPath(const QString& name) const { return QString::fromStdString(tmp()) + "/" + name; }

    // The scenario path comes first, then the output folder "out" and the settle value. The run's
    // working folder is the temporary one, so both relative paths resolve in it. The report is
    // read whether or not the run succeeded. A missing report leaves report_ empty.
    SimRun play(const QByteArray& scenario, QStringList arguments = {}) {
        EXPECT_TRUE(writeAll(tmpPath("hall/steps.json"), scenario));
        arguments.prepend("hall/steps.json");
        arguments << "--out"
                  << "out"
                  << "--settle"
                  << "1500";
        const SimRun run = runSim(arguments, QString::fromStdString(tmp()));
        report_ = QString::fromUtf8(readAll(tmpPath("out/report.md")));
        return run;
    }

    QString report_;
};

// line is searched for inside the step's section. kept says whether that step must mention a copy
// under ~/.Korvex/refused/korvexplexa-.
struct RefusedCase {
    const char* file;
    QByteArray content;
    QString line;  // the start of the step's line
    bool kept;     // the interface file itself was refused and kept aside
};

// A processed section whose description file is `vsq`.
QByteArray processedSection(const QByteArray& name, const QByteArray& uuid, const QByteArray& vsq) {
    return R"(    <Element type="section" name=")" + name + R"(" uuid=")" + uuid + R"(">
      <Process status="done">
        <References><Reference type="vsq">)" +
           vsq + R"(</Reference></References>
      </Process>
      <Geometry>
        <Controls>
          <Point3d type="PX">20 4 1</Point3d>
          <Point3d type="NX">0 4 1</Point3d>
          <Point3d type="PY">10 8 1</Point3d>
          <Point3d type="NY">10 0 1</Point3d>
          <Point3d type="PZ">10 4 2</Point3d>
          <Point3d type="NZ">10 4 0</Point3d>
        </Controls>
      </Geometry>
    </Element>
)";
}

// A batch whose section's description file lists a section of its own, which names that same file.
const QByteArray kLoopBatch =
    "<?xml version=\"1.0\"?>\n<SorvaneInterface version=\"2.1\">\n  <Elements>\n" +
    processedSection("Loop", "{0B9F3C1E-7A2D-4E5B-8C6F-1D2E3F4A5B6C}", "loop/loop.vsq") +
    "  </Elements>\n</SorvaneInterface>\n";

// The nested section names "loop.vsq", the very file that holds it. Read from the folder
// hall/loop, that leads back to this description itself. Its one sheet has a single tile, so the
// sheets would be importable if the file were read.
const QByteArray kLoopDescription =
    "<?xml version=\"1.0\"?>\n<SectionDescription version=\"2.1\">\n  <Elements>\n" +
    processedSection("Loop again", "{1C0A4D2F-8B3E-4F6C-9D7A-2E3F4A5B6C7D}", "loop.vsq") + R"(  </Elements>
  <Sheets>
    <Sheet type="color" projection="orthographic" unit="m">
      <ProjectionMatrix>1 0 0 0 0 1 0 0 0 0 1 1 0 0 0 1</ProjectionMatrix>
      <TileGeometry resolution="0.25" width="80" height="32" tileWidth="80" tileHeight="32"/>
      <Tile id="0">
        <FilePath>./tiles/color_0.png</FilePath>
        <CornerLeftUpper>0 8 0</CornerLeftUpper>
        <CornerLeftBottom>0 0 0</CornerLeftBottom>
        <CornerRightUpper>20 8 0</CornerRightUpper>
        <CornerRightBottom>20 0 0</CornerRightBottom>
      </Tile>
    </Sheet>
  </Sheets>
</SectionDescription>
)";

// Four drops in one session: three interface files refused for different reasons, and one batch
// taken whose description file loops back on itself.
TEST_F(KorvexSimReportRun, ARefusedBatchIsReportedWithItsReasonInItsStep) {
    ASSERT_TRUE(QDir().mkpath(tmpPath("hall")));
    // Written where kLoopBatch's reference points, relative to the batch in hall.
    ASSERT_TRUE(writeAll(tmpPath("hall/loop/loop.vsq"), kLoopDescription));
    // The canonical path is what the expected finding names for the looping file.
    const QString loop = QFileInfo(tmpPath("hall/loop/loop.vsq")).canonicalFilePath();
    const RefusedCase cases[] = {
        {"broken.vsq", "<?xml version=\"1.0\"?>\n<SorvaneInterface>\n  <Elements>\n",
         "- interface file refused: not well-formed at line ", true},
        {"doctype.vsq", "<?xml version=\"1.0\"?>\n<!DOCTYPE SorvaneInterface>\n<SorvaneInterface/>\n",
         "- interface file refused: refused markup at line 2, column ", true},
        {"project.vsq", "<SorvaneProject/>\n",
         "- interface file refused: root element SorvaneProject is not SorvaneInterface (kept as "
         "~/.Korvex/refused/korvexplexa-",
         true},
        // The batch is taken; the description file its section names is read once, not again for the
        // section it lists, which keeps no sheets.
        {"loop.vsq", kLoopBatch,
         "- section description file not read: " + loop +
             " leads back to a description file being read\n- section listed without its sheets: its "
             "description file was not read\n",
         false},
    };
    // Step 1 opens the window, so the drop of case i is step i + 2.
    QByteArray steps = R"({"steps": [{"do": "menu", "item": "Orthophotos window"})";
    for (const RefusedCase& c : cases) {
        ASSERT_TRUE(writeAll(tmpPath("hall/") + c.file, c.content));
        steps += QByteArray(R"(, {"do": "drop", "file": ")") + c.file + "\"}";
    }
    const SimRun run = play(steps + "]}");
    ASSERT_TRUE(run.finished);
    // Refused input is reported, but it does not make the session fail.
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].file);
        const QString step = reportStep(report_, static_cast<int>(i) + 2);
        EXPECT_NE(step.indexOf(cases[i].line), -1) << step.toStdString();
        EXPECT_EQ(step.indexOf("(kept as ~/.Korvex/refused/korvexplexa-") != -1, cases[i].kept)
            << step.toStdString();
    }
    // Five in all: one for each of the three refused files, and two for the loop batch.
    EXPECT_NE(report_.indexOf("- Refused or ignored: 5 (see \"Refused or ignored\")"), -1)
        << report_.toStdString();
}

// One session on a batch whose sections have a name with a tab, a line feed and a direction override,
// and a name of 5,000 characters; a tile that is no image, one that is missing; a picture the host
// refuses; and the lock of the last import undone.
TEST_F(KorvexSimReportRun, TilesRefusalsNamesAndUnlocksAreAllInTheReport) {
    const QString hall = tmpPath("hall");
    ASSERT_TRUE(copySimExamples(hall));
    // Starts from the example batch copied into hall, edited in place and written back before the
    // session runs.
    QByteArray batch = readAll(hall + "/korvexplexa.vsq");
    const QByteArray longName(5000, 'L');
    // A second section of its own name and identifier, on the same description file.
    const int north = batch.indexOf("<Element type=\"section\" name=\"Hall north\"");
    // end points just past the closing tag of the "Hall north" element. The copy is inserted
    // there.
    const int end = batch.indexOf("</Element>", north) + static_cast<int>(strlen("</Element>"));
    ASSERT_GT(north, 0);
    // The copy keeps the same description file. Only its name and its identifier's last digit
    // change, so it is a second section of its own.
    QByteArray copy = batch.mid(north, end - north);
    copy.replace("name=\"Hall north\"", "name=\"" + longName + "\"");
    copy.replace("8F14E45F-CEEA-467F-A3B2-9D1C5E7A2B60", "8F14E45F-CEEA-467F-A3B2-9D1C5E7A2B61");
    batch.insert(end, "\n    " + copy);
    // The copy no longer holds "Hall north", so only the original is renamed. Its new name is
    // written as XML character references for a tab, a line feed and U+202E.
    batch.replace("name=\"Hall north\"", "name=\"Hall&#9;north&#10;&#x202E;evil\"");
    ASSERT_TRUE(writeAll(hall + "/korvexplexa.vsq", batch));
    // A tile file that is no image, and a tile that is missing, for the section "Hall north".
    ASSERT_TRUE(writeAll(hall + "/sections/north/tiles/color_1.png", "this is no image"));
    ASSERT_TRUE(QFile::remove(hall + "/sections/north/tiles/color_2.png"));

    // Steps run from 1: menu, drop, select, choose, answerAlert, then import as step 6. Then
    // select, choose, import as step 9, and undo as step 10. The expected lines below use these
    // numbers.
    const QByteArray scenario = R"({"project": {"layers": ["Orthophotos"]}, "steps": [
        {"do": "menu", "item": "Orthophotos window"},
        {"do": "drop", "file": "korvexplexa.vsq"},
        {"do": "select", "rows": ["Hall\tnorth\n\u202Eevil"]},
        {"do": "choose", "popup": "sheet", "entry": "color"},
        {"do": "answerAlert", "button": "OK"},
        {"do": "import"},
        {"do": "select", "rows": [")" +
                                longName + R"("]},
        {"do": "choose", "popup": "sheet", "entry": "shading"},
        {"do": "import"},
        {"do": "undo"}
    ]})";
    // The first picture the import makes is refused.
    const SimRun run = play(scenario, {"--fail", "ACAPI_Element_Create=APIERR_BADPARS#1"});
    ASSERT_TRUE(run.finished);
    ASSERT_FALSE(run.crashed) << run.err.toStdString();
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // No name in the whole report may break a line or change the text's direction.
    EXPECT_EQ(unprintable(report_), 0);

    // The tile paths in the findings are the cleaned full paths of the files.
    const QString tiles = QDir::cleanPath(hall + "/sections/north/tiles");
    struct Expected {
        int step;
        QString line;
    };
    // Step 6 still creates one picture although the host refused one, and it warns that the import
    // was not complete. Step 10 undoes the lock that step 9's import put on its four pictures.
    const Expected expected[] = {
        {2,
         "- palette row added: \"Hall\\tnorth\\n\\u202Eevil\" | color | (new) Section - "
         "Hall\\tnorth\\n\\u202Eevil | "},
        {6, "- tile not placed: " + tiles + "/color_1.png: ErrNotAnImage\n"},
        {6, "- tile not placed: " + tiles + "/color_2.png: ErrFileNotFound\n"},
        {6, "- host refused ACAPI_Element_Create: APIERR_BADPARS\n"},
        {6, "- elements created: 1 cut plane, 1 picture\n"},
        {6, "- database created: worksheet \"Hall\\tnorth\\n\\u202Eevil color\"\n"},
        {6, "- alert: Warning \"Orthophotos not fully imported\""},
        {9, "- elements created: 1 cut plane, 4 pictures\n"},
        // The host keeps the name's first 255 characters.
        {9, "- database created: worksheet \"" + QString(longName.left(255)) + " shading\"\n"},
        {10, "- elements unlocked: 4\n"},
        {10, "- undo entry taken back: \"Lock Image\"\n"},
    };
    for (const Expected& e : expected) {
        const QString section = reportStep(report_, e.step);
        EXPECT_NE(section.indexOf(e.line), -1)
            << "step " << e.step << " lacks: " << e.line.left(300).toStdString() << "\n"
            << section.left(3000).toStdString();
    }
    // The palette table keeps one line per row.
    const int palette = report_.indexOf("## Palette at the end");
    // The palette table runs from its heading to the end of the code block that follows it.
    const QString table = report_.mid(palette, report_.indexOf("```\n\n", palette) - palette);
    EXPECT_NE(table.indexOf("| Hall\\tnorth\\n\\u202Eevil "), -1) << table.toStdString();

    // Both worksheets have their pictures, the long name's under a name a file system takes.
    EXPECT_EQ(report_.indexOf("Outputs not written"), -1);
    // One picture per worksheet, one for each import, with the long name cut short enough for the
    // file system.
    const QStringList pictures = QDir(tmpPath("out")).entryList({"worksheet-*.svg"});
    ASSERT_EQ(pictures.size(), 2) << pictures.join(' ').toStdString();
    for (const QString& name : pictures) {
        // Each picture's file name must stay below 255 bytes and appear in the report.
        EXPECT_LT(name.toUtf8().size(), 255);
        EXPECT_NE(report_.indexOf(name), -1) << name.toStdString();
    }
}

}  // namespace
}  // namespace krx::test
