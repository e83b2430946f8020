// The fault sweep: the example session played once to learn which host calls it makes, then again for
// every one of them, with that call refused on every call and with it refused at its last call only.
// Whatever the host refuses, the add-on must not crash, hang, trip a sanitizer, leak, call the host's
// main-thread functions from another thread or leave its debug log without the footer. korvex-sim plays
// every session in a private home and temporary folder under its output folder.
//
// A play that breaks keeps its folder under the build folder (fault-sweep/<call>.<every|last>/: the
// scenario, the fault, the command line, the report, the log and standard error) and is named in the
// test's output. Plays run two at a time.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>
#include <utility>
#include <vector>

#include "tests/support/IsolatedEnvironment.hpp"
#include "tests/tools/SimProcess.hpp"

namespace krx::test {
namespace {

using Clock = std::chrono::steady_clock;

// A play ends by itself within about 25 s even when both drops wait out their 10 s; the deadline only
// catches a hang.
constexpr auto kPlayDeadline = std::chrono::seconds(120);
constexpr int kParallelPlays = 2;

// Calls that release one block: a block whose release the host refuses stays with the host and is
// named in the leak report, and nothing the add-on could do would free it. For these the report may
// name one block per refusal, and no more. (A memo the host refuses to dispose of is not among them:
// the add-on then releases its blocks one by one.)
const char* const kReleases[] = {"BMKillHandle", "BMKillPtr", "ACAPI_Goodies:FCLP"};

const char* const kLogHeader = "Start Archicad plugin: ";
const char* const kLogFooter = "\nEnd PlugIn\n----------------------------------------\n";

struct Play {
    QString name;           // its folder's name: "ACAPI_Database-GSDI.every"
    QStringList faults;     // the --fail values
    QString recordCalls;    // --record-calls, or empty
    bool releases = false;  // the refused call releases a block
};

struct Outcome {
    Play play;
    QString folder;
    QStringList problems;
    QString fired;      // the report's line on the refusals
    int exitCode = -1;  // korvex-sim's, when it ended by itself
    QString err;        // its standard error
};

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& content) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

QString sweepFolder() {
    return QStringLiteral(KRX_SWEEP_DIR);
}

QString scenarioPath() {
    return simExamplesDir() + "/session.json";
}

QStringList playArguments(const Play& play, const QString& folder) {
    QStringList arguments{scenarioPath(), "--out", folder + "/out"};
    for (const QString& fault : play.faults) {
        arguments << "--fail" << fault;
    }
    if (!play.recordCalls.isEmpty()) {
        arguments << "--record-calls" << play.recordCalls;
    }
    return arguments;
}

// "NAME<TAB>COUNT" lines, as --record-calls writes them.
std::vector<std::pair<QString, int>> readCallKeys(const QString& path) {
    std::vector<std::pair<QString, int>> keys;
    for (const QByteArray& line : readAll(path).split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() == 2) {
            keys.emplace_back(QString::fromUtf8(fields[0]), fields[1].toInt());
        }
    }
    return keys;
}

// The debug log gets a header each time the add-on's log starts and the footer when it ends; a run
// whose add-on was unloaded properly ends with the footer, once per header.
QStringList logProblems(const QString& path) {
    if (!QFileInfo::exists(path)) {
        return {"no debug log"};
    }
    const QByteArray log = readAll(path);
    const int headers = log.count(kLogHeader);
    const int footers = log.count(kLogFooter);
    QStringList problems;
    if (headers != footers || !log.trimmed().endsWith(QByteArray(kLogFooter).trimmed())) {
        problems << QString("the debug log's footer is missing (%1 headers, %2 footers)")
                        .arg(headers)
                        .arg(footers);
    }
    return problems;
}

// The number that opens the rest of the report's summary line starting with `prefix` ("- Leak report:
// 3 blocks leaked"), 0 for "nothing leaked", -1 when there is no such line.
int summaryNumber(const QString& report, const QString& prefix) {
    const int start = report.indexOf("\n" + prefix);
    if (start < 0) {
        return -1;
    }
    const QString rest = report.mid(start + 1 + prefix.size(), 40);
    if (rest.startsWith("nothing")) {
        return 0;
    }
    return rest.section(' ', 0, 0).toInt();
}

const QString kToldImportAlert = "- alert 'Orthophotos not fully imported' shown but nobody answered it";

QStringList reportProblems(const QString& path, const Play& play, QString* fired) {
    const QString report = QString::fromUtf8(readAll(path));
    if (report.isEmpty()) {
        return {"no report"};
    }
    QStringList problems;
    const int leaked = summaryNumber(report, "- Leak report: ");
    const int start = report.indexOf("\n- Host refusals injected: ");
    if (start >= 0) {
        *fired = report.mid(start + 3, report.indexOf('\n', start + 1) - start - 3);
    }
    const int refusals = fired->endsWith("fired once") ? 1 : fired->section(' ', -2, -2).toInt();
    if (leaked < 0) {
        problems << "the report has no leak report";
    } else if (leaked > (play.releases ? refusals : 0)) {
        problems << QString("the leak report names %1 blocks").arg(leaked);
    }
    if (!report.contains(QLatin1String("host calls refused off the main thread: 0\n"))) {
        problems << "a main-thread call came from another thread";
    }
    // A refusal that keeps an import from placing every tile is told to the person, and the example
    // session scripts no answer for it: that alert ends the play at its step, as it should. Any other
    // toolkit fault is a problem.
    const int faults = report.indexOf("\n## Toolkit faults\n");
    const QString section =
        faults < 0 ? QString() : report.mid(faults + 1, report.indexOf("\n## ", faults + 1) - faults);
    for (const QString& line : section.split('\n')) {
        if (line.startsWith("- ") && line != "- none" && line != kToldImportAlert) {
            problems << "the dialog toolkit recorded faults";
        }
    }
    return problems;
}

QStringList stderrProblems(const QString& err) {
    for (const char* sign : {"Sanitizer", "runtime error:"}) {
        if (err.contains(QLatin1String(sign))) {
            return {"a sanitizer reported an error"};
        }
    }
    return {};
}

// Runs the plays, kParallelPlays at a time, and checks each as it ends. A play's folder is removed when
// nothing was wrong with it.
class Sweep {
public:
    explicit Sweep(std::vector<Play> plays) : plays_(std::move(plays)) {}

    std::vector<Outcome> run() {
        std::vector<Outcome> outcomes;
        std::size_t next = 0;
        while (next < plays_.size() || !running_.empty()) {
            while (next < plays_.size() && running_.size() < static_cast<std::size_t>(kParallelPlays)) {
                start(plays_[next++]);
            }
            for (std::size_t i = 0; i < running_.size();) {
                Running& r = running_[i];
                const bool ended =
                    r.process->state() == QProcess::NotRunning || r.process->waitForFinished(20);
                const bool late = !ended && Clock::now() - r.started > kPlayDeadline;
                if (!ended && !late) {
                    ++i;
                    continue;
                }
                outcomes.push_back(finish(r, late));
                running_.erase(running_.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
        return outcomes;
    }

private:
    struct Running {
        Play play;
        QString folder;
        std::unique_ptr<QProcess> process;
        Clock::time_point started;
    };

    void start(const Play& play) {
        const QString folder = sweepFolder() + "/" + play.name;
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        auto process = std::make_unique<QProcess>();
        process->setWorkingDirectory(folder);
        process->setStandardOutputFile(folder + "/stdout.txt");
        process->setStandardErrorFile(folder + "/stderr.txt");
        process->start(simPath(), playArguments(play, folder));
        running_.push_back({play, folder, std::move(process), Clock::now()});
    }

    Outcome finish(Running& r, bool late) {
        Outcome outcome{r.play, r.folder, {}, {}, -1, {}};
        const bool started = r.process->error() != QProcess::FailedToStart;
        if (!started) {
            outcome.problems << "korvex-sim could not be started: " + r.process->errorString();
        } else if (late) {
            r.process->kill();
            r.process->waitForFinished(-1);
            outcome.problems << QString("did not end within %1 s").arg(kPlayDeadline.count());
        } else if (r.process->exitStatus() != QProcess::NormalExit) {
            outcome.problems << "crashed (ended by a signal)";
        } else {
            outcome.exitCode = r.process->exitCode();
            if (outcome.exitCode != 0 && outcome.exitCode != 1) {
                outcome.problems << QString("exit status %1").arg(outcome.exitCode);
            }
        }
        outcome.err = QString::fromUtf8(readAll(r.folder + "/stderr.txt"));
        outcome.problems << stderrProblems(outcome.err);
        if (started && !late) {
            outcome.problems << reportProblems(r.folder + "/out/report.md", r.play, &outcome.fired);
            outcome.problems << logProblems(r.folder + "/out/KorvexLumivo.log");
        }
        outcome.problems.removeDuplicates();
        if (outcome.problems.isEmpty()) {
            QDir(r.folder).removeRecursively();
        } else {
            // Everything needed to play it again by hand.
            QFile::copy(scenarioPath(), r.folder + "/session.json");
            writeAll(r.folder + "/fault.txt", (r.play.faults.join('\n') + '\n').toUtf8());
            writeAll(r.folder + "/command.txt",
                     (simPath() + " " + playArguments(r.play, r.folder).join(' ') + '\n').toUtf8());
        }
        return outcome;
    }

    std::vector<Play> plays_;
    std::vector<Running> running_;
};

QString folderName(QString key) {
    return key.replace(':', '-');
}

class FaultSweep : public IsolatedEnvironment {};

TEST_F(FaultSweep, TheExampleSessionSurvivesEveryHostRefusal) {
    const auto begin = Clock::now();
    ASSERT_TRUE(QDir(sweepFolder()).removeRecursively() || !QFileInfo::exists(sweepFolder()));
    ASSERT_TRUE(QDir().mkpath(sweepFolder()));

    // The session as it goes without refusals: which calls it makes, how often. It must pass the same
    // checks as every refused play.
    const QString calls = sweepFolder() + "/calls.txt";
    const std::vector<Outcome> recorded = Sweep({{"recording", {}, calls, false}}).run();
    ASSERT_TRUE(recorded.front().problems.isEmpty())
        << "the session without refusals: " << recorded.front().problems.join("; ").toStdString();
    // Every step carried out, so that the plays below reach the whole session.
    ASSERT_EQ(recorded.front().exitCode, 0)
        << "the session without refusals stopped: " << recorded.front().err.toStdString();
    const std::vector<std::pair<QString, int>> keys = readCallKeys(calls);
    ASSERT_FALSE(keys.empty()) << "no host call recorded in " << calls.toStdString();

    std::vector<Play> plays;
    for (const auto& [key, count] : keys) {
        const bool releases =
            std::find(std::begin(kReleases), std::end(kReleases), key) != std::end(kReleases);
        plays.push_back({folderName(key) + ".every", {key}, {}, releases});
        plays.push_back({folderName(key) + ".last", {key + "#" + QString::number(count)}, {}, releases});
    }
    const std::vector<Outcome> outcomes = Sweep(plays).run();

    QStringList unfired;
    for (const Outcome& outcome : outcomes) {
        if (!outcome.problems.isEmpty()) {
            ADD_FAILURE() << outcome.play.faults.join(' ').toStdString() << ": "
                          << outcome.problems.join("; ").toStdString() << "\n  kept in "
                          << outcome.folder.toStdString();
        } else if (outcome.fired.endsWith("fired 0 times")) {
            unfired << outcome.play.faults.join(' ');
        }
    }
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - begin).count();
    std::cout << "fault sweep: " << keys.size() << " call keys, " << outcomes.size() << " plays, "
              << kParallelPlays << " at a time, " << seconds << " s" << std::endl;
    if (!unfired.isEmpty()) {
        // The session's threads make some calls a varying number of times; a last call that did not
        // come in this play is no failure.
        std::cout << "refusals that did not fire: " << unfired.join(", ").toStdString() << std::endl;
    }
}

}  // namespace
}  // namespace krx::test
