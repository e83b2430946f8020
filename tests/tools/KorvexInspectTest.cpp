/*
 * Runs the korvex-inspect tool as a separate process on the example batch and on files written for
 * each test, and checks what it prints, its exit status and its standard error. Inputs are written
 * under the fixture's temporary folder with writeFile. Each test compares the kinds of the printed
 * objects, most often against kBatchKinds. In these tests a clean run ends with 0, a file that
 * could not be read, or was read only in part, with 1, a wrong command line with 2, and a signal
 * with 128 plus its number. Other tests check that the home folder and the settings file stay
 * untouched, that pipes, devices, folders and oversized files are refused, and that reading goes
 * on after a broken file.
 */
#include "tests/support/IsolatedEnvironment.hpp"
#include "tests/support/WaitUntil.hpp"
#include "tests/tools/ToolProcess.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csignal>

namespace krx::test {
namespace {

// The kinds of the objects printed for korvexplexa.vsq, in order: three points, a merger, two
// sections, a vectorizer group, a viewport and a ticket. Tests that also read the example batch
// append these to what they expect.
const QStringList kBatchKinds = {"point",   "point",           "point",    "merger", "section",
                                 "section", "vectorizergroup", "viewport", "ticket"};

class KorvexInspect : public IsolatedEnvironment {
protected:
    // Creates the parent folders first, so a name such as "self/self.vsq" works. A failed open is
    // only an expected-check, so the test goes on and the tool then meets a missing file.
    QString writeFile(const QString& name, const QByteArray& content) {
        const QString path = QString::fromStdString(tmp()) + "/" + name;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    QString settingsPath() const {
        return QString::fromStdString(home()) + "/.Korvex/KorvexLumivo/settings.json";
    }

    // Hidden entries are included, so a dot folder such as .Korvex that the tool creates shows up
    // here.
    QStringList homeEntries() const {
        QStringList entries;
        const QDir folder(QString::fromStdString(home()));
        for (const QFileInfo& info :
             folder.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
            entries << info.fileName();
        }
        return entries;
    }
};

TEST_F(KorvexInspect, PrintsTheExampleBatchInQueueOrder) {
    const ToolRun run = runTool({"korvexplexa.vsq"});
    ASSERT_FALSE(run.crashed);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    ASSERT_EQ(run.kinds(), kBatchKinds);

    // The processed section's description file fills three sheets of four tiles, each tile an image that
    // is really there; its merger reached the queue before the section.
    const QJsonObject north = run.objects[4];
    // Index 4 is the first "section" in kBatchKinds.
    EXPECT_EQ(north["name"].toString(), "Hall north");
    EXPECT_FALSE(north["isLayout"].toBool());
    const QJsonArray sheets = north["sheets"].toArray();
    ASSERT_EQ(sheets.size(), 3);
    QStringList types;
    for (const QJsonValue& sheet : sheets) {
        types << sheet["type"].toString();
        const QJsonArray tiles = sheet["tiles"].toArray();
        ASSERT_EQ(tiles.size(), 4);
        for (const QJsonValue& tile : tiles) {
            const QString path = tile["filePath"].toString();
            EXPECT_TRUE(QFileInfo(path).isAbsolute()) << path.toStdString();
            EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
        }
    }
    EXPECT_EQ(types, QStringList({"color", "reflectivity", "shading"}));
    // The merger at index 3 names the section that follows it as its parent.
    EXPECT_EQ(run.objects[3]["parentUUID"].toString(), north["UUID"].toString());
    // Index 5 is the second section, which is a layout.
    EXPECT_TRUE(run.objects[5]["isLayout"].toBool());
    // Index 8 is the ticket.
    EXPECT_EQ(run.objects[8]["status"].toString(), "remove");

    // Reading is not consuming: the file is still there, and no settings file was written.
    EXPECT_TRUE(QFileInfo::exists(examplesDir() + "/korvexplexa.vsq"));
    // An empty home means the tool created no settings file and no other entry there.
    EXPECT_TRUE(homeEntries().isEmpty()) << homeEntries().join(' ').toStdString();
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(tmp()) + "/KorvexLumivo.log"));
}

TEST_F(KorvexInspect, ParsesTheNamedProjectFileOncePerRun) {
    // --kpj reads the project's sections before the batch; the second interface file names the same
    // project, so one parser object does not read it again.
    const ToolRun run = runTool({"--kpj", "korvexplexa.vsq", "korvexplexa.vsq"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The three objects from the project file come first, then the batch once for each of the two
    // arguments: 3 + 9 + 9 = 21 objects.
    QStringList expected = {"merger", "section", "section"};
    expected << kBatchKinds << kBatchKinds;
    EXPECT_EQ(run.kinds(), expected);
    ASSERT_GE(run.objects.size(), 3u);
    // Index 2 is the project's second section.
    EXPECT_EQ(run.objects[2]["name"].toString(), "Facade east");
    EXPECT_FALSE(run.objects[2]["isProcessed"].toBool());
}

TEST_F(KorvexInspect, FollowsTheUsersSettingsButNeverWritesThem) {
    // With parseCompleteKPJOnFirstLoad set, a run without --kpj still starts with the project's
    // merger and two sections, as the check below expects.
    const QByteArray settings =
        "{\n    \"parseCompleteKPJOnFirstLoad\": true,\n    \"language\": \"de\"\n}\n";
    QDir().mkpath(QFileInfo(settingsPath()).absolutePath());
    {
        QFile file(settingsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(settings);
    }
    // Taken before the run, so that a rewrite with the same bytes would still show as a changed
    // time.
    const QDateTime modified = QFileInfo(settingsPath()).lastModified();

    const ToolRun run = runTool({"korvexplexa.vsq"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.kinds().mid(0, 3), QStringList({"merger", "section", "section"}));

    QFile file(settingsPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), settings);
    EXPECT_EQ(QFileInfo(settingsPath()).lastModified(), modified);
}

TEST_F(KorvexInspect, ReadsADescriptionFileAsAProcessedSectionDoes) {
    const ToolRun run = runTool({"sections/north/north.vsq"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The description file gives a merger and a single "vsq" report, not the batch's objects.
    ASSERT_EQ(run.kinds(), QStringList({"merger", "vsq"}));
    const QJsonObject report = run.objects[1];
    EXPECT_EQ(report["path"].toString(), "sections/north/north.vsq");
    EXPECT_TRUE(report["ok"].toBool());
    EXPECT_EQ(report["sheets"].toArray().size(), 3);

    // A description file that leads back to itself: the add-on refuses the inner read, and so does the tool.
    const QString self = writeFile("self/self.vsq",
                                   "<SectionDescription><Elements><E type='section' name='Loop'><Process "
                                   "status='done'><References><R type='vsq'>self.vsq</R></References>"
                                   "</Process></E></Elements><Sheets/></SectionDescription>");
    const ToolRun bad = runTool({self});
    EXPECT_EQ(bad.exitCode, 1);
    // The section is still printed, but its description report is marked as failed and the exit
    // status is 1.
    ASSERT_EQ(bad.kinds(), QStringList({"section", "vsq"}));
    EXPECT_FALSE(bad.objects[1]["ok"].toBool());
    EXPECT_TRUE(bad.err.startsWith("korvex-inspect: " + self +
                                   ": Section description file leads back to itself, not read again: "))
        << bad.err.toStdString();
}

TEST_F(KorvexInspect, FilesAreToldApartByTheirRoot) {
    // Each of these once printed "ok", or nothing, where the add-on fails or reads otherwise.
    QFile example(examplesDir() + "/korvexplexa.vsq");
    ASSERT_TRUE(example.open(QIODevice::ReadOnly));
    const QByteArray batch = example.readAll();
    const QByteArray point =
        "<E type=\"point\" name=\"P\"><Geometry number=\"1\"><Shape><Point3d>1 2 3"
        "</Point3d></Shape><Origin3d>0 0 0</Origin3d></Geometry></E>";
    // Each case gives the file name, its content, the expected exit status, the printed kinds and
    // the message.
    struct Case {
        const char* name;
        QByteArray content;
        int exitCode;
        QStringList kinds;
        QString message;  // the start of standard error after the file's name; empty: no message
    };
    // The same batch is read under .vsq and .xml alike. A wrong root element prints nothing. An
    // unknown element type still lets the known ones around it be printed, with exit status 1.
    const Case cases[] = {
        {"batch.vsq", batch, 0, kBatchKinds, ""},
        {"batch.xml", batch, 0, kBatchKinds, ""},
        {"root.vsq",
         "<Root><Elements>" + point + "</Elements></Root>",
         1,
         {},
         ": root element Root is none of SorvaneInterface (interface file), SorvaneProject (project file), "
         "SectionDescription (section description file)"},
        {"types.xml",
         "<SorvaneInterface>\n<Elements>\n" + point + "\n<E type=\"Point\"/>\n" + point +
             "</Elements></SorvaneInterface>",
         1,
         {"point", "point"},
         ":4: element of unknown type \"Point\" skipped"},
        {"description.xml",
         "<SectionDescription><Sheets/></SectionDescription>",
         1,
         {},
         ": is a section description file, but the add-on reads one only under a name ending in .vsq"},
        {"project.vsq",
         "<SorvaneProject><Elements/></SorvaneProject>",
         1,
         {},
         ": is a project file, but the add-on reads one only under a name ending in .kpj"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case's file is written afresh under the temporary folder, so its absolute path
        // starts the expected message.
        const QString path = writeFile(c.name, c.content);
        const ToolRun run = runTool({path});
        ASSERT_FALSE(run.crashed);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        EXPECT_EQ(run.kinds(), c.kinds);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
        } else {
            // The message is the tool's name, the file's path and then the case's text, for
            // example ":4: element of unknown type" for the fourth line of types.xml.
            EXPECT_TRUE(run.err.startsWith("korvex-inspect: " + path + c.message)) << run.err.toStdString();
        }
    }
}

TEST_F(KorvexInspect, ReportsAProjectFileItCannotRead) {
    // Never created, so the project file that the batch names is missing.
    const QString missing = QString::fromStdString(tmp()) + "/gone.kpj";
    const QString batch =
        writeFile("batch.xml", "<SorvaneInterface><Project><FilePath type=\"kpj\">" + missing.toUtf8() +
                                   "</FilePath></Project><Elements/></SorvaneInterface>");
    const ToolRun run = runTool({"--kpj", batch});
    EXPECT_EQ(run.exitCode, 1);
    // Two errors: one for the project file itself and one for the batch that names it.
    EXPECT_TRUE(run.err.contains("korvex-inspect: " + missing + ": cannot be read: "))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("korvex-inspect: " + batch +
                                 ": the project file it names could not be read: " + missing))
        << run.err.toStdString();

    // Without --kpj the project file is not followed, as in the add-on by default.
    EXPECT_EQ(runTool({batch}).exitCode, 0);
}

TEST_F(KorvexInspect, RefusesWhatIsNotARegularFile) {
    // A pipe would block the tool and /dev/zero would grow it without end; both are refused at once.
    const QString pipe = QString::fromStdString(tmp()) + "/pipe.vsq";
    // The FIFO has no writer, so opening it for reading would block.
    ASSERT_EQ(::mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
    const ToolRun run = runTool({pipe, "/dev/zero", "korvexplexa.vsq"});
    ASSERT_FALSE(run.crashed);
    EXPECT_EQ(run.exitCode, 1);
    // The example batch after the two refused paths is still read and printed in full.
    EXPECT_EQ(run.kinds(), kBatchKinds);
    EXPECT_EQ(run.err, "korvex-inspect: " + pipe +
                           ": Error while reading file! (a pipe)\n"
                           "korvex-inspect: /dev/zero: Error while reading file! (a device)\n");

    // The cap, on a sparse file that takes no room.
    const QString large = QString::fromStdString(tmp()) + "/large.xml";
    {
        QFile file(large);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 257 MiB is one MiB over the 256 MiB cap in the message below. The file has a size but is
        // given no content.
        ASSERT_TRUE(file.resize(257ll * 1024 * 1024));
    }
    const ToolRun tooLarge = runTool({large});
    EXPECT_EQ(tooLarge.exitCode, 1);
    // The whole of standard error is this one line, so the size is checked before the file is
    // read.
    EXPECT_EQ(tooLarge.err, "korvex-inspect: " + large + ": is larger than 256 MiB, not read\n");
}

TEST_F(KorvexInspect, EndsOnASignalWhileReading) {
    // Enough files to be surely still at work when the signal comes; a pipe and a device among them.
    const QString pipe = QString::fromStdString(tmp()) + "/pipe.vsq";
    ASSERT_EQ(::mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
    QStringList arguments = {pipe, "/dev/zero"};
    // 20000 copies of the example after a pipe and a device keep the tool busy long after its
    // first output.
    for (int i = 0; i < 20000; ++i) {
        arguments << "korvexplexa.vsq";
    }
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        QProcess process;
        process.setWorkingDirectory(examplesDir());
        process.start(toolPath(), arguments);
        ASSERT_TRUE(process.waitForStarted());
        // Once output is available the tool is surely at work, so the signal arrives while it is
        // reading.
        ASSERT_TRUE(waitUntil([&] { return process.waitForReadyRead(10) || process.bytesAvailable() > 0; }));
        ::kill(static_cast<pid_t>(process.processId()), signal);
        // A stop put off to the end of the work would still end, with 1: the status tells the two apart,
        // and the deadline only guards against a tool that never ends.
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        // A normal exit with 128 plus the signal number, for example 130 for SIGINT and 143 for
        // SIGTERM, means the tool ended on its own rather than being killed by the signal, and
        // ended early rather than with 1.
        EXPECT_EQ(process.exitCode(), 128 + signal);
    }
}

TEST_F(KorvexInspect, ReportsEachBrokenFileAndReadsTheOthers) {
    struct Case {
        const char* name;
        QByteArray content;  // empty name of a file that is never written: the file is missing
        bool create;
        QString expectedMessage;
    };
    const Case cases[] = {
        {"missing.xml", "", false, ": cannot be read: "},
        {"empty.xml", "", true, ": is empty, no XML document"},
        {"cut.xml", "<Root>\n  <Elements>\n    <E type=\"point\"", true, ":3:"},
        {"mismatch.kpj", "<Root>\n<Elements></Element>\n</Root>", true, ":2:"},
        {"doctype.xml",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY a \"aaaa\">]>\n<Root><Elements/></Root>", true,
         ":2:1: refused: "},
        {"folder", "", false, ": is a folder, not a file"},
    };
    // The "folder" case is not written by writeFile; this directory stands at its path, so the
    // tool meets a folder.
    QDir().mkpath(QString::fromStdString(tmp()) + "/folder");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path =
            c.create ? writeFile(c.name, c.content) : QString::fromStdString(tmp()) + "/" + c.name;
        // The good file after the broken one is still read, and its elements printed.
        const ToolRun run = runTool({path, "korvexplexa.vsq"});
        ASSERT_FALSE(run.crashed);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.kinds(), kBatchKinds);
        EXPECT_TRUE(run.err.startsWith("korvex-inspect: " + path + c.expectedMessage))
            << run.err.toStdString();
        // Exactly one line of standard error: the broken file gets one message and the good file
        // adds none.
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    }
}

TEST_F(KorvexInspect, RefusesAWrongCommandLine) {
    struct Case {
        QStringList arguments;
        const char* message;
    };
    const Case cases[] = {
        {{}, "no FILE given"},
        {{"--watch", "korvexplexa.vsq"}, "--watch takes no FILE"},
        {{"--no-such-option", "korvexplexa.vsq"}, "no-such-option"},
    };
    for (const auto& c : cases) {
        const ToolRun run = runTool(c.arguments);
        // Exit status 2 marks a wrong command line, apart from the 1 of an unreadable file.
        EXPECT_EQ(run.exitCode, 2) << c.message;
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
        // Nothing is printed on standard output when the command line is refused.
        EXPECT_TRUE(run.lines.isEmpty());
    }
}

TEST_F(KorvexInspect, HelpExplainsEveryOption) {
    QProcess process;
    process.start(toolPath(), {"--help"});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0);
    const QString help = QString::fromUtf8(process.readAllStandardOutput());
    // Each option, the file endings, the root elements, the signal, the exit status section and
    // the refused folder must be named somewhere in the help text.
    for (const char* word :
         {"--kpj", "--watch", "--help", "--version", "FILE", ".kpj", ".vsq", "SIGTERM", "Exit status",
          "root element", "SorvaneInterface", "SorvaneProject", "SectionDescription", "~/.Korvex/refused"}) {
        EXPECT_TRUE(help.contains(word)) << word;
    }
}

}  // namespace
}  // namespace krx::test
