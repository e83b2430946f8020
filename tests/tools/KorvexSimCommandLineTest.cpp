// korvex-sim tried as a new user would: each wrong command line and scenario refused with exit 2 and a
// message naming the file and the reason, output folders that hold what must stay refused before
// anything is written, an earlier run's folder emptied of its outputs only, and a step the person
// could not take as written failing with exit 1.

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <unistd.h>

#include "tests/support/IsolatedEnvironment.hpp"
#include "tests/tools/SimProcess.hpp"

namespace krx::test {
namespace {

// Name of the marker file korvex-sim keeps in its output folder. The tests leave it out when
// listing what a run wrote, and check that the file system root does not gain one.
const char* const kMarker = ".korvex-sim-output";

// All relative paths in these tests are resolved against base(), which is also the working
// directory passed to runSim.
class KorvexSimCommandLine : public IsolatedEnvironment {
protected:
    // Resolved, as korvex-sim names folders in its messages.
    QString base() const { return QFileInfo(QString::fromStdString(tmp())).canonicalFilePath(); }
    // Builds a path inside base(). Expected messages use these canonical paths, so a symlinked tmp
    // folder still matches.
    QString at(const QString& name) const { return base() + "/" + name; }

    // Parent folders are created first. The file is flushed and closed when the QFile goes out of
    // scope. A failed ASSERT here returns only from this helper.
    void write(const QString& name, const QByteArray& content) {
        QDir().mkpath(QFileInfo(at(name)).path());
        QFile file(at(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // Includes hidden entries, so the marker file and dot files count as content.
    QStringList entries(const QString& folder) const {
        return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
};

// One refusal case: the command line, an optional scenario, and the text expected somewhere in
// stderr.
struct UsageCase {
    const char* name;
    QByteArray scenario;  // written to s/session.json when not empty
    QStringList arguments;
    const char* message;
    // False for the permission cases, which are skipped at the check below when the effective uid
    // is 0.
    bool asRootToo;  // root reads and writes whatever the permissions say
};

TEST_F(KorvexSimCommandLine, AWrongCommandLineOrScenarioSaysWhatAndWhyAndExitsTwo) {
    const QByteArray valid = R"({"steps": [{"do": "undo"}]})";
    write("unreadable/session.json", valid);
    // No permission bits at all, so opening the file for reading fails for anyone but root.
    ASSERT_TRUE(QFile::setPermissions(at("unreadable/session.json"), QFileDevice::Permissions()));
    QDir().mkpath(at("readonly"));
    // Owner may read and enter the folder but not create files in it, which gives the expected
    // "Permission denied" when recording calls there.
    ASSERT_TRUE(QFile::setPermissions(at("readonly"), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // The expected texts combine the argument as given with the system's error text, or name the
    // scenario key or step that is wrong.
    const UsageCase cases[] = {
        {"missing scenario",
         "",
         {"s/none.json"},
         "s/none.json: cannot be read: No such file or directory",
         true},
        {"a folder as the scenario", "", {"s"}, "s: cannot be read: Is a directory", true},
        {"an unreadable scenario",
         "",
         {"unreadable/session.json"},
         "unreadable/session.json: cannot be read: Permission denied",
         false},
        {"calls recorded into a folder that does not exist",
         valid,
         {"s/session.json", "--record-calls", "nowhere/calls.txt"},
         "--record-calls nowhere/calls.txt: No such file or directory",
         true},
        {"calls recorded into a folder",
         valid,
         {"s/session.json", "--record-calls", "s"},
         "--record-calls s: Is a directory",
         true},
        {"calls recorded into a folder that cannot be written",
         valid,
         {"s/session.json", "--record-calls", "readonly/calls.txt"},
         "--record-calls readonly/calls.txt: Permission denied",
         false},
        {"a call the host does not know",
         valid,
         {"s/session.json", "--fail", "NoSuchCall"},
         "--fail NoSuchCall: the host makes no call named NoSuchCall",
         true},
        {"a start story the fresh project lacks",
         R"({"project": {"story": 4}, "steps": []})",
         {"s/session.json"},
         "s/session.json: \"project\".\"story\" 4 is no story of the project; it has 0, 1",
         true},
        {"a snapshot name taken twice",
         R"({"steps": [{"do": "snapshot", "name": "x"}, {"do": "snapshot", "name": "x"}]})",
         {"s/session.json"},
         "s/session.json: step 2 (snapshot {\"name\":\"x\"}): snapshot \"x\" is already taken by step 1",
         true},
    };
    for (const UsageCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.asRootToo && ::geteuid() == 0) {
            continue;
        }
        // s is rebuilt empty for every case. Cases without a scenario thus leave s as an existing
        // folder with no session.json, which the "missing" and "folder" cases rely on.
        QDir(at("s")).removeRecursively();
        QDir().mkpath(at("s"));
        if (!c.scenario.isEmpty()) {
            write("s/session.json", c.scenario);
        }
        // Every case also asks for "--out out". The check that out never appears shows the refusal
        // happens before any output is written.
        const SimRun run = runSim(c.arguments + QStringList{"--out", "out"}, base());
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
        EXPECT_NE(run.err.indexOf(QString::fromUtf8(c.message)), -1) << run.err.toStdString();
        // Every error must carry a real reason rather than a generic "Unknown error" text.
        EXPECT_EQ(run.err.indexOf("Unknown error"), -1) << run.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(at("out")));
    }
    // Refused runs must leave the isolated home folder empty.
    EXPECT_TRUE(entries(QString::fromStdString(home())).isEmpty());
}

TEST_F(KorvexSimCommandLine, AnOutputFolderThatHoldsWhatMustStayIsRefusedBeforeAnythingIsWritten) {
    // The drop path is relative to the scenario's folder s, so it names drops/batch.vsq under
    // base(). That makes the drops folder something the scenario needs.
    write("s/session.json", R"({"steps": [{"do": "drop", "file": "../drops/batch.vsq"}]})");
    write("drops/batch.vsq", "<batch/>");
    const QString home = QFileInfo(QString::fromStdString(this->home())).canonicalFilePath();
    // root is the folder above base(). The ".." case expects korvex-sim to report that this folder
    // holds the home folder.
    const QString root = QFileInfo(base()).path();
    struct Case {
        QString out;
        QString message;
    };
    const Case cases[] = {
        {"", "--out '': no output folder given"},
        {"/", "--out /: it is the file system's root"},
        {home, "--out " + home + ": it is the home folder"},
        {"..", "--out ..: " + root + ": it holds the home folder " + home},
        {".", "--out .: " + base() + ": it is the working directory"},
        {"s", "--out s: " + at("s") + ": it holds " + at("s/session.json") + ", which the scenario needs"},
        {"drops/", "it holds " + at("drops/batch.vsq") + ", which the scenario needs"},
    };
    // Whether / already holds a marker is recorded first, so the final check only requires that
    // this state is unchanged.
    const bool rootMarked = QFileInfo::exists(QString("/") + kMarker);
    // A snapshot of the whole tree above base(). Each refused case must leave it identical,
    // proving nothing was created or removed.
    const QStringList before = folderTree(root);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out.toStdString());
        // The empty-string case passes "" as its own argument, which is distinct from leaving
        // --out off.
        const SimRun run = runSim({"s/session.json", "--out", c.out}, base());
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
        EXPECT_NE(run.err.indexOf(c.message), -1) << run.err.toStdString();
        EXPECT_EQ(folderTree(root), before);
    }
    EXPECT_EQ(QFileInfo::exists(QString("/") + kMarker), rootMarked);
}

// The third step selects a row named "Nowhere", which the scenario expects to fail, so the run
// stops there with exit code 1.
TEST_F(KorvexSimCommandLine, ARunStoppedAtAFailedStepListsAllItWroteAndTheNextRemovesOnlyThat) {
    write("s/session.json", R"({"steps": [
        {"do": "menu", "item": "Orthophotos window"},
        {"do": "snapshot", "name": "first"},
        {"do": "select", "rows": ["Nowhere"]}
    ]})");
    const QString out = at("out");
    const SimRun first = runSim({"s/session.json", "--out", "out"}, base());
    ASSERT_TRUE(first.finished);
    ASSERT_EQ(first.exitCode, 1) << first.err.toStdString();
    // Every entry the failed run left, apart from the marker, must appear in the marker's list,
    // and snapshots from step 2 must be among them.
    QStringList written = entries(out);
    written.removeAll(kMarker);
    EXPECT_TRUE(written.contains("snapshots")) << written.join(' ').toStdString();
    for (const QString& name : written) {
        EXPECT_TRUE(markerList(out).contains(name)) << name.toStdString();
    }

    // Something of the person's in the folder: the next run leaves the folder as it is.
    write("out/notes.txt", "mine");
    // The tree is recorded so the refused run can be shown to have removed and written nothing.
    const QStringList before = folderTree(out);
    const SimRun refused = runSim({"s/session.json", "--out", "out"}, base());
    ASSERT_TRUE(refused.finished);
    EXPECT_EQ(refused.exitCode, 2);
    // The folder is refused because notes.txt is not in the marker's list of files a run wrote.
    EXPECT_NE(
        refused.err.indexOf("--out out: " + out + ": holds notes.txt, which no run of korvex-sim wrote"), -1)
        << refused.err.toStdString();
    EXPECT_EQ(folderTree(out), before);

    // With the foreign file gone, the run may clear its own earlier outputs and write them again.
    // The snapshot from step 2 existing again shows it ran as far as before.
    ASSERT_TRUE(QFile::remove(at("out/notes.txt")));
    const SimRun again = runSim({"s/session.json", "--out", "out"}, base());
    ASSERT_TRUE(again.finished);
    EXPECT_EQ(again.exitCode, 1) << again.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(out + "/snapshots/first/report.md"));
}

// The person presses a button the alert does not have: the step was not taken as written.
TEST_F(KorvexSimCommandLine, AnAlertAnsweredWithAButtonItLacksFailsItsStep) {
    ASSERT_TRUE(copySimExamples(at("hall")));
    // The first import marks the row, the second clears the mark, marking it again warns of the
    // duplicate.
    write("hall/steps.json", R"({"steps": [
        {"do": "menu", "item": "Orthophotos window"},
        {"do": "drop", "file": "korvexplexa.vsq"},
        {"do": "import", "rows": ["Hall north"]},
        {"do": "import", "rows": ["Hall north"]},
        {"do": "answerAlert", "button": "Maybe"},
        {"do": "import", "rows": ["Hall north"]},
        {"do": "undo"}
    ]})");
    // The run goes on a copy of the example files, so the scenario's relative drop file resolves
    // inside hall.
    const SimRun run = runSim({"hall/steps.json", "--out", "out", "--settle", "1500"}, base());
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    // Steps count from 1. Step 6 is the third import, which raises the duplicate alert that the
    // "Maybe" answer cannot handle.
    EXPECT_NE(run.err.indexOf("step 6 (import {\"rows\":[\"Hall north\"]}) could not be carried out: alert "
                              "'Duplicate element found' has no button 'Maybe'; no button was pressed"),
              -1)
        << run.err.toStdString();
    QFile report(at("out/report.md"));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(report.readAll());
    // The report records the failure, and it has no heading for step 7 because the run stopped at
    // step 6.
    EXPECT_NE(text.indexOf("- Result: step 6 could not be carried out"), -1) << text.toStdString();
    EXPECT_EQ(text.indexOf("### 7."), -1);
}

}  // namespace
}  // namespace krx::test
