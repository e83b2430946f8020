// The example scenarios a new user runs first, checked against the host's state they leave: what the
// README and --help promise of the reference pop-up must hold.

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <map>

#include "tests/support/IsolatedEnvironment.hpp"
#include "tests/tools/SimProcess.hpp"

namespace krx::test {
namespace {

QJsonObject readProject(const QString& snapshot) {
    QFile file(snapshot);
    return file.open(QIODevice::ReadOnly)
               ? QJsonDocument::fromJson(file.readAll()).object().value("project").toObject()
               : QJsonObject();
}

class KorvexSimExamples : public IsolatedEnvironment {};

// With worksheets on, a layout offers "To stories": a worksheet with the floor plan behind it. With
// them off, it offers the stories themselves, and the tiles go onto the chosen story's floor plan.
TEST_F(KorvexSimExamples, TheLayoutGoesOntoAWorksheetThenOntoAStory) {
    const QString out = QString::fromStdString(tmp()) + "/out";
    const SimRun run = runSim({"stories.json", "--out", out, "--settle", "1500"}, simExamplesDir());
    ASSERT_TRUE(run.finished);
    ASSERT_FALSE(run.crashed) << run.err.toStdString();
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

    const QJsonObject project = readProject(out + "/snapshot.json");
    QString floorPlan;
    QString worksheet;
    for (const QJsonValue& value : project.value("databases").toArray()) {
        const QJsonObject database = value.toObject();
        if (database.value("name").toString() == "Floor Plan") {
            floorPlan = database.value("id").toString();
        }
        if (database.value("title").toString() == "Ground floor +1.20 layout") {
            worksheet = database.value("id").toString();
        }
    }
    ASSERT_FALSE(worksheet.isEmpty()) << "no worksheet for the layout";
    const QJsonArray ghosts = project.value("ghosts").toArray();
    ASSERT_EQ(ghosts.size(), 1);
    EXPECT_EQ(ghosts[0].toObject().value("parentDatabase").toString(), worksheet);
    EXPECT_EQ(ghosts[0].toObject().value("ghostDatabase").toString(), floorPlan);

    // Each import placed the layout's two tiles: the first on the worksheet, the second on the
    // floor plan of "1. Gallery".
    std::map<std::pair<QString, int>, int> pictures;
    for (const QJsonValue& value : project.value("elements").toArray()) {
        const QJsonObject element = value.toObject();
        if (element.value("type").toString() == "picture") {
            ++pictures[{element.value("database").toString(), element.value("story").toInt()}];
        }
    }
    const std::map<std::pair<QString, int>, int> expected = {{{"Ground floor +1.20 layout", 0}, 2},
                                                             {{"Floor Plan", 1}, 2}};
    EXPECT_EQ(pictures, expected);
}

}  // namespace
}  // namespace krx::test
