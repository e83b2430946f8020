// korvex-sim as a person runs it: the example session with the real bundle, a step that cannot be
// done, scenarios and command lines that are not valid, and the user's own home left alone.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <set>

#include "tests/support/IsolatedEnvironment.hpp"
#include "tests/tools/SimProcess.hpp"
#include "tests/tools/SvgCheck.hpp"

namespace krx::test {
namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QJsonObject readJson(const QString& path) {
    return QJsonDocument::fromJson(readAll(path)).object();
}

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

class KorvexSim : public IsolatedEnvironment {
protected:
    QString tmpPath(const QString& name) const { return QString::fromStdString(tmp()) + "/" + name; }

    QString writeScenario(const QString& name, const QByteArray& json) {
        const QString path = tmpPath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(json);
        return path;
    }
};

TEST_F(KorvexSim, TheExampleSessionImportsAndShowsItsPictures) {
    const QString out = tmpPath("out");
    // A generous quiet time after each drop: the sanitizer builds parse slowly.
    const SimRun run = runSim({"session.json", "--out", out, "--settle", "1500"}, simExamplesDir());
    ASSERT_TRUE(run.finished);
    ASSERT_FALSE(run.crashed) << run.err.toStdString();
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The session ran in its own home and temporary folder (looked at before this test's own rendering
    // below makes Qt's runtime folder in the temporary folder).
    EXPECT_TRUE(entries(QString::fromStdString(home())).isEmpty())
        << entries(QString::fromStdString(home())).join(' ').toStdString();
    EXPECT_EQ(entries(QString::fromStdString(tmp())), QStringList{"out"});
    EXPECT_TRUE(QFileInfo::exists(out + "/sandbox/home/.Korvex/KorvexLumivo/settings.json"));

    const int steps = readJson(simExamplesDir() + "/session.json").value("steps").toArray().size();
    const QString report = QString::fromUtf8(readAll(out + "/report.md"));
    EXPECT_NE(report.indexOf(QString("- Result: all %1 steps carried out").arg(steps)), -1)
        << report.toStdString();
    EXPECT_NE(report.indexOf("## Leak report"), -1);
    EXPECT_NE(report.indexOf("Palette \"Korvex Sorvane Orthophotos\""), -1);
    // Sorvane's later ticket removes the north section; the one undo brings it back with its ghost.
    EXPECT_NE(reportStep(report, steps - 1).indexOf("- palette row removed: \"Hall north\""), -1);
    EXPECT_NE(reportStep(report, steps - 1).indexOf("- elements deleted: 1 cut plane"), -1);
    EXPECT_NE(reportStep(report, steps).indexOf("- undo entry taken back: "), -1);
    EXPECT_NE(
        reportStep(report, steps).indexOf("- ghost added: section \"Korvex Hall north\" behind worksheet"),
        -1);
    const QString importStep = reportStep(report, 9);
    EXPECT_NE(importStep.indexOf("elements created: 1 cut plane, 4 pictures"), -1)
        << importStep.toStdString();
    EXPECT_NE(importStep.indexOf("database created: worksheet \"Hall north color\""), -1)
        << importStep.toStdString();
    EXPECT_FALSE(readAll(out + "/KorvexLumivo.log").isEmpty());

    // Right after the north import: one picture per tile of the color sheet in the new worksheet, their
    // group, and the new section as the worksheet's ghost.
    const QString snapshot = out + "/snapshots/after-north";
    const QJsonObject project = readJson(snapshot + "/snapshot.json").value("project").toObject();
    QString worksheetId;
    QString worksheetTitle;
    for (const QJsonValue& db : project.value("databases").toArray()) {
        if (db["type"].toInt() == 12 && db["name"].toString() == "color" &&
            db["ref"].toString() == "Hall north") {
            worksheetId = db["id"].toString();
            worksheetTitle = db["title"].toString();
        }
    }
    ASSERT_FALSE(worksheetId.isEmpty());
    std::set<QString> pictures;
    QStringList names;
    for (const QJsonValue& e : project.value("elements").toArray()) {
        if (e["type"].toString() == "picture" && e["database"].toString() == worksheetTitle) {
            pictures.insert(e["guid"].toString());
            names << e["picture"]["name"].toString();
        }
    }
    names.sort();
    EXPECT_EQ(names, QStringList({"color_0", "color_1", "color_2", "color_3"}));
    bool grouped = false;
    for (const QJsonValue& g : project.value("groups").toArray()) {
        std::set<QString> members;
        for (const QJsonValue& m : g["members"].toArray()) {
            members.insert(m.toString());
        }
        grouped = grouped || members == pictures;
    }
    EXPECT_TRUE(grouped);
    bool ghost = false;
    for (const QJsonValue& g : project.value("ghosts").toArray()) {
        ghost = ghost || g["parentDatabase"].toString() == worksheetId;
    }
    EXPECT_TRUE(ghost);

    // Its picture: the tiles' own images, each in its box, with the title, the group and the ghost.
    const QByteArray svg = readAll(snapshot + "/worksheet-Hall-north-color.svg");
    ASSERT_FALSE(svg.isEmpty()) << entries(snapshot).join(' ').toStdString();
    EXPECT_NE(svg.indexOf("Worksheet &quot;color&quot;, reference ID &quot;Hall north&quot;"), -1);
    EXPECT_NE(svg.indexOf("id=\"group-"), -1);
    EXPECT_NE(svg.indexOf("id=\"ghost-"), -1);
    std::set<QByteArray> tiles;
    for (int i = 0; i < 4; ++i) {
        tiles.insert(readAll(simExamplesDir() + QString("/sections/north/tiles/color_%1.png").arg(i)));
    }
    std::set<QByteArray> shown;
    for (const SvgImage& image : svgImages(svg)) {
        if (!image.ghost) {
            EXPECT_EQ(tiles.count(image.data), 1u) << image.id.toStdString();
            shown.insert(image.data);
        }
    }
    EXPECT_EQ(shown, tiles);

    // The layout went onto the ground floor without a worksheet: the floor plan shows its two tiles.
    const QByteArray floorPlan = readAll(out + "/floor-plan.svg");
    std::set<QByteArray> layoutTiles{readAll(simExamplesDir() + "/sections/ground/tiles/color_0.png"),
                                     readAll(simExamplesDir() + "/sections/ground/tiles/color_1.png")};
    std::set<QByteArray> onFloorPlan;
    for (const SvgImage& image : svgImages(floorPlan)) {
        onFloorPlan.insert(image.data);
    }
    EXPECT_EQ(onFloorPlan, layoutTiles);
    // The camera the 3D window followed, the section's line and the height points with their levels.
    // It looks north at the facade (up in the picture) with a view cone of 60 degrees.
    // (The viewing direction is the camera's full-width line; the view cone's edges are dashed.)
    const QString floorPlanText = QString::fromUtf8(floorPlan);
    const int cameraAt = floorPlanText.indexOf("id=\"camera\"");
    const QString cameraGroup =
        floorPlanText.mid(cameraAt, floorPlanText.indexOf("</g>", cameraAt) - cameraAt);
    const QRegularExpression direction(
        R"re(<line x1="[-\d.]+" y1="([-\d.]+)" x2="[-\d.]+" y2="([-\d.]+)" stroke="[^"]+" stroke-width="2.00"/>)re");
    const QRegularExpressionMatch cameraLine = direction.match(cameraGroup);
    ASSERT_TRUE(cameraLine.hasMatch());
    EXPECT_LT(cameraLine.captured(2).toDouble(), cameraLine.captured(1).toDouble());
    EXPECT_NE(floorPlan.indexOf("view cone 60"), -1);
    EXPECT_NE(floorPlan.indexOf("Section Korvex Hall north"), -1);
    for (const char* level : {"+0.012", "-0.004", "+7.985"}) {
        EXPECT_NE(floorPlan.indexOf(level), -1) << level;
    }

    // Every picture written, rendered: each tile's colour inside its box and nowhere else.
    if (!renderingIsChecked()) {
        return;
    }
    QDirIterator it(out, {"*.svg"}, QDir::Files, QDirIterator::Subdirectories);
    int checked = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(checkPictureColours(readAll(path)).toStdString(), "");
        ++checked;
    }
    EXPECT_GE(checked, 4);
}

TEST_F(KorvexSim, EveryKindOfStepReachesTheAddOnOrTheHost) {
    const QString hall = tmpPath("hall");
    ASSERT_TRUE(copySimExamples(hall));
    writeScenario("hall/steps.json", R"({"project": {"layers": ["Orthophotos"]}, "steps": [
        {"do": "menu", "item": 32503},
        {"do": "drop", "file": "korvexplexa.vsq"},
        {"do": "sort", "column": "Element name"},
        {"do": "search", "text": "NORTH"},
        {"do": "select", "rows": ["Ground floor +1.20"]},
        {"do": "select", "rows": ["Hall north"]},
        {"do": "choose", "popup": "sheet", "entry": "shading"},
        {"do": "choose", "popup": "reference", "entry": "(new) Elevation - Hall north"},
        {"do": "import", "rows": ["Hall north"]},
        {"do": "window", "type": "worksheet", "name": "Hall north shading"},
        {"do": "window", "type": "elevation", "name": "Hall north"},
        {"do": "story", "index": 1},
        {"do": "contextMenu", "command": "Delete selected from list", "rows": ["Ground floor +1.20"]},
        {"do": "import", "rows": ["Hall north"]},
        {"do": "answerAlert", "button": "Abort"},
        {"do": "import"},
        {"do": "settings", "set": {"lockImages": false}, "confirm": false},
        {"do": "project", "event": "close"}
    ]})");
    const QString out = tmpPath("out");
    const SimRun run =
        runSim({"hall/steps.json", "--out", "out", "--settle", "1500"}, QString::fromStdString(tmp()));
    ASSERT_TRUE(run.finished);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString report = QString::fromUtf8(readAll(out + "/report.md"));
    struct Expected {
        int step;
        const char* line;
    };
    const Expected expected[] = {
        {1, "- palette shown"},
        {2, "- palette row added: \"Hall north\""},
        {3, "- palette rows now in the order "},
        {4, "- palette selection: \"Hall north\""},
        {5, "- palette selection: \"Ground floor +1.20\""},
        {9, "- elements created: 1 elevation, 4 pictures"},
        {9, "- database created: worksheet \"Hall north shading\""},
        {10, " -> worksheet \"Hall north shading\""},
        {11, " -> elevation \""},
        {12, "- story: 0 -> 1"},
        {12, "-> floor plan"},
        {13, "- palette row removed: \"Ground floor +1.20\""},
        {13, "- context menu: Menu \"-\": "},
        // A marked row's mark goes off; marking it again warns of the duplicate, and the answer given
        // in advance keeps it off.
        {14, "- palette row changed: \"Hall north\" | shading | (new) Elevation - Hall north | "},
        {16, "- alert: Warning \"Duplicate element found\""},
        {16, "-> Abort"},
        {17, "- no visible change"},
        {18, "- palette hidden"},
        {18, "- elements deleted: 1 elevation, 4 pictures"},
    };
    for (const Expected& e : expected) {
        const QString section = reportStep(report, e.step);
        EXPECT_NE(section.indexOf(QString::fromUtf8(e.line)), -1)
            << "step " << e.step << " lacks: " << e.line << "\n"
            << section.toStdString();
    }
    // The dialog was closed without its button: the settings file was never written.
    EXPECT_FALSE(QFileInfo::exists(out + "/sandbox/home/.Korvex/KorvexLumivo/settings.json"));
}

// An import that misses a tile tells the person; the report shows the alert, whole, in the step
// that raised it.
TEST_F(KorvexSim, AnImportAlertIsReportedInItsStep) {
    const QString hall = tmpPath("hall");
    ASSERT_TRUE(copySimExamples(hall));
    ASSERT_TRUE(QFile::remove(hall + "/sections/north/tiles/color_2.png"));
    writeScenario("hall/steps.json", R"({"project": {"layers": ["Orthophotos"]}, "steps": [
        {"do": "menu", "item": 32503},
        {"do": "drop", "file": "korvexplexa.vsq"},
        {"do": "select", "rows": ["Hall north"]},
        {"do": "choose", "popup": "sheet", "entry": "color"},
        {"do": "answerAlert", "button": "OK"},
        {"do": "import", "rows": ["Hall north"]}
    ]})");
    const QString out = tmpPath("out");
    const SimRun run =
        runSim({"hall/steps.json", "--out", "out", "--settle", "1500"}, QString::fromStdString(tmp()));
    ASSERT_TRUE(run.finished);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString report = QString::fromUtf8(readAll(out + "/report.md"));
    const QString step = reportStep(report, 6);
    EXPECT_NE(step.indexOf(
                  "- alert: Warning \"Orthophotos not fully imported\" \"Hall north: 3 of 4 tiles placed - "
                  "a tile file is missing / The debug log has the details.\" [OK] -> OK"),
              -1)
        << step.toStdString();
    EXPECT_NE(step.indexOf("- elements created: 1 cut plane, 3 pictures"), -1) << step.toStdString();
    // The reason, from the add-on's log, names the tile.
    EXPECT_NE(step.indexOf("- tile not placed: " + QDir::cleanPath(hall) +
                           "/sections/north/tiles/color_2.png: ErrFileNotFound\n"),
              -1)
        << step.toStdString();
    EXPECT_EQ(report.indexOf("Alerts nobody answered"), -1);
}

TEST_F(KorvexSim, AStepThePersonCannotDoEndsTheSessionWithItsNumber) {
    const QString scenario = writeScenario("failing/session.json", R"({"steps": [
        {"do": "menu", "item": "Orthophotos window"},
        {"do": "select", "rows": ["Nowhere"]},
        {"do": "undo"}
    ]})");
    const QString out = tmpPath("out");
    const SimRun run = runSim({scenario, "--out", out}, QString::fromStdString(tmp()));
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_NE(
        run.err.indexOf("step 2 (select {\"rows\":[\"Nowhere\"]}) could not be carried out: the palette has "
                        "no row \"Nowhere\""),
        -1)
        << run.err.toStdString();
    // The outputs are written up to that step.
    const QString report = QString::fromUtf8(readAll(out + "/report.md"));
    EXPECT_NE(report.indexOf("- Result: step 2 could not be carried out"), -1) << report.toStdString();
    EXPECT_NE(reportStep(report, 1).indexOf("palette shown"), -1) << report.toStdString();
    EXPECT_EQ(report.indexOf("### 3."), -1);
    EXPECT_FALSE(readJson(out + "/snapshot.json").isEmpty());
    EXPECT_TRUE(QFileInfo::exists(out + "/floor-plan.svg"));

    // A second run into the same folder starts from an empty one: nothing of the first run lingers,
    // here a picture of a worksheet this run does not make, listed by the run that wrote it.
    QFile stale(out + "/worksheet-of-an-earlier-run.svg");
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    QFile marker(out + "/.korvex-sim-output");
    ASSERT_TRUE(marker.open(QIODevice::Append));
    marker.write("worksheet-of-an-earlier-run.svg\n");
    marker.close();
    const SimRun again = runSim({scenario, "--out", out}, QString::fromStdString(tmp()));
    ASSERT_TRUE(again.finished);
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_FALSE(QFileInfo::exists(stale.fileName()));
    EXPECT_TRUE(QFileInfo::exists(out + "/report.md"));
}

TEST_F(KorvexSim, AnAlertNobodyAnswersIsAStepNotCarriedOut) {
    const QString hall = tmpPath("hall");
    ASSERT_TRUE(copySimExamples(hall));
    // The first import makes the section and marks the row, the second only clears the mark; marking
    // it again warns of the duplicate, and the scenario gave no answer.
    writeScenario("hall/unanswered.json", R"({"steps": [
        {"do": "menu", "item": "Orthophotos window"},
        {"do": "drop", "file": "korvexplexa.vsq"},
        {"do": "import", "rows": ["Hall north"]},
        {"do": "import", "rows": ["Hall north"]},
        {"do": "import", "rows": ["Hall north"]},
        {"do": "undo"}
    ]})");
    const QString out = tmpPath("out");
    const SimRun run =
        runSim({"hall/unanswered.json", "--out", "out", "--settle", "1500"}, QString::fromStdString(tmp()));
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_NE(run.err.indexOf("step 5 (import {\"rows\":[\"Hall north\"]}) could not be carried out: alert "
                              "'Duplicate element found' shown but nobody answered it"),
              -1)
        << run.err.toStdString();
    const QString report = QString::fromUtf8(readAll(out + "/report.md"));
    EXPECT_NE(report.indexOf("- Result: step 5 could not be carried out"), -1) << report.toStdString();
    const QString step5 = reportStep(report, 5);
    EXPECT_NE(step5.indexOf("(unanswered: no button)"), -1) << step5.toStdString();
    // No button pressed is no "Create anyway": nothing was imported again.
    EXPECT_EQ(step5.indexOf("- elements created"), -1) << step5.toStdString();
    EXPECT_EQ(report.indexOf("### 6."), -1);
}

TEST_F(KorvexSim, ABundleThatDoesNotLoadFailsTheSession) {
    const QString scenario = writeScenario("s/session.json", R"({"steps": [{"do": "undo"}]})");
    QDir().mkpath(tmpPath("Empty.bundle"));
    const QString out = tmpPath("out");
    const SimRun run =
        runSim({scenario, "--out", out, "--bundle", tmpPath("Empty.bundle")}, QString::fromStdString(tmp()));
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_NE(run.err.indexOf("could not be loaded"), -1) << run.err.toStdString();
    EXPECT_NE(QString::fromUtf8(readAll(out + "/report.md")).indexOf("the session could not start"), -1);
}

struct UsageCase {
    const char* name;
    QByteArray scenario;  // written to s/session.json; empty: none
    QStringList arguments;
    const char* message;
};

TEST_F(KorvexSim, ARunThatCannotStartSaysWhyAndTouchesNothing) {
    // An output folder of something else is never emptied.
    QDir().mkpath(tmpPath("foreign"));
    QFile keep(tmpPath("foreign/keep.txt"));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();
    const QString valid = R"({"steps": []})";
    const UsageCase cases[] = {
        {"JSON error",
         "{\n  \"steps\": [\n    {\"do\": \"menu\",, \"item\": 1}\n  ]\n}",
         {},
         "s/session.json: not valid JSON at line 3"},
        {"unknown action",
         R"({"steps": [{"do": "undo"}, {"do": "wave"}]})",
         {},
         "step 2 (wave): unknown \"do\""},
        {"missing file", "", {}, "s/session.json: cannot be read"},
        {"an option without its value", valid.toUtf8(), {"--out"}, "Missing value after '--out'"},
        {"a wrong bundle path",
         valid.toUtf8(),
         {"--bundle", "/nonexistent/X.bundle"},
         "no bundle at /nonexistent/X.bundle"},
        {"settle out of range",
         valid.toUtf8(),
         {"--settle", "-3"},
         "--settle takes a number of milliseconds"},
        {"a foreign output folder", valid.toUtf8(), {"--out", "foreign"}, "holds files of something else"},
    };
    for (const UsageCase& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(tmpPath("s/session.json"));
        if (!c.scenario.isEmpty()) {
            writeScenario("s/session.json", c.scenario);
        }
        QStringList arguments{"s/session.json"};
        arguments << c.arguments;
        if (!c.arguments.contains("--out")) {
            arguments << "--out"
                      << "out";
        }
        const SimRun run = runSim(arguments, QString::fromStdString(tmp()));
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.indexOf(QString::fromUtf8(c.message)), -1) << run.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(tmpPath("out")));
    }
    EXPECT_EQ(entries(tmpPath("foreign")), QStringList{"keep.txt"});
    EXPECT_TRUE(entries(QString::fromStdString(home())).isEmpty());
}

}  // namespace
}  // namespace krx::test
