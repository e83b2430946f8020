// korvex-sim's output folder: which folders it refuses before writing anything, and that a later run
// removes what an earlier one wrote and nothing else, never following a link out of the folder.

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "tests/support/IsolatedEnvironment.hpp"
#include "tests/tools/SimProcess.hpp"
#include "tools/korvex-sim/OutputFolder.hpp"

namespace krx::test {
namespace {

using krx::sim::tool::OutputFolder;
using krx::sim::tool::prepareOutputFolder;
using krx::sim::tool::ProtectedPaths;

const char* const kMarker = ".korvex-sim-output";

class OutputFolderTest : public IsolatedEnvironment {
protected:
    // Resolved, as the folder's checks compare them.
    QString base() const { return QFileInfo(QString::fromStdString(tmp())).canonicalFilePath(); }
    QString homeFolder() const { return QFileInfo(QString::fromStdString(home())).canonicalFilePath(); }
    QString root() const { return QFileInfo(base()).path(); }
    QString at(const QString& name) const { return base() + "/" + name; }

    void write(const QString& name, const QByteArray& content = "keep") {
        QDir().mkpath(QFileInfo(at(name)).path());
        QFile file(at(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // The working directory, the home and the scenario's files of a run started in work/.
    ProtectedPaths protect() const {
        ProtectedPaths paths;
        paths.workingDirectory = at("work");
        paths.homes << homeFolder();
        paths.files << at("s/session.json") << at("drops/batch.vsq");
        return paths;
    }
};

TEST_F(OutputFolderTest, RefusesAFolderThatHoldsWhatMustStayBeforeWritingAnything) {
    write("s/session.json", "{}");
    write("drops/batch.vsq");
    QDir().mkpath(at("work/inner"));
    ASSERT_TRUE(QFile::link(at("s"), at("link-to-s")));
    write("foreign/notes.txt");
    write("older/.korvex-sim-output", "Written by korvex-sim; the next run empties this folder.\n");
    write("older/report.md");
    write("older/notes.txt");
    write("unknown-marker/.korvex-sim-output", "made by hand\n");
    write("mixed/.korvex-sim-output",
          "Written by korvex-sim; the next run removes the entries listed below.\n"
          "report.md\n");
    write("mixed/report.md");
    write("mixed/notes.txt");
    write("reaching/.korvex-sim-output",
          "Written by korvex-sim; the next run removes the entries listed below.\n../foreign\n");
    QDir().mkpath(at("linked-marker"));
    ASSERT_TRUE(QFile::link(at("foreign/notes.txt"), at("linked-marker/.korvex-sim-output")));
    write("a-file");

    struct Case {
        QString out;
        QString message;  // a part of the error
    };
    const QString fresh = homeFolder();
    const Case cases[] = {
        {"", "no output folder given"},
        {"/", "it is the file system's root"},
        {fresh, "it is the home folder"},
        {fresh + "/../home/.", "it is the home folder"},
        {root(), "it holds the home folder " + fresh},
        {at("work"), "it is the working directory"},
        {at(""), "it holds the working directory " + at("work")},
        {at("s"), "it holds " + at("s/session.json") + ", which the scenario needs"},
        {at("drops"), "it holds " + at("drops/batch.vsq")},
        {at("link-to-s"), at("s") + ": it holds " + at("s/session.json")},
        {at("link-to-s/../drops"), "it holds " + at("drops/batch.vsq")},
        {at("a-file"), "Not a directory"},
        {at("a-file/out"), "cannot be made"},
        {at("foreign"), "holds files of something else"},
        {at("older"), "holds notes.txt, which no run of korvex-sim wrote"},
        {at("unknown-marker"), "is not one korvex-sim writes"},
        {at("mixed"), "holds notes.txt, which no run of korvex-sim wrote"},
        {at("reaching"), "its marker lists \"../foreign\""},
        {at("linked-marker"), "is no regular file"},
    };
    const QStringList before = folderTree(root());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out.toStdString());
        QString error;
        EXPECT_FALSE(prepareOutputFolder(c.out, protect(), &error));
        EXPECT_TRUE(error.startsWith("--out " + (c.out.isEmpty() ? QString("''") : c.out) + ": "))
            << error.toStdString();
        EXPECT_NE(error.indexOf(c.message), -1) << error.toStdString();
        // A reason taken from errno after a call that does not set it would read "Success".
        EXPECT_EQ(error.indexOf("Success"), -1) << error.toStdString();
        EXPECT_EQ(folderTree(root()), before);
    }
    EXPECT_FALSE(QFileInfo::exists(QString("/") + kMarker));
}

TEST_F(OutputFolderTest, ALaterRunRemovesOnlyWhatTheEarlierOneListed) {
    write("outside/kept.txt");
    const QString out = at("out");
    QString error;
    std::optional<OutputFolder> first = prepareOutputFolder(out, protect(), &error);
    ASSERT_TRUE(first) << error.toStdString();
    EXPECT_EQ(first->path, out);
    EXPECT_TRUE(QFileInfo(first->home).isDir());
    EXPECT_TRUE(QFileInfo(first->tmp).isDir());
    // The session's outputs, a picture only it could name, and links out of the folder in places a run
    // writes to: removing them must take the links, never what they point to.
    write("out/report.md");
    write("out/worksheet-Hall-north-color.svg");
    ASSERT_TRUE(QFile::link(at("outside"), at("out/snapshots")));
    ASSERT_TRUE(QFile::link(at("outside"), at("out/sandbox/home/.Korvex")));
    ASSERT_TRUE(krx::sim::tool::recordOutputs(*first, {}, &error)) << error.toStdString();
    const QStringList listed = markerList(out);
    EXPECT_TRUE(listed.contains("worksheet-Hall-north-color.svg")) << listed.join('|').toStdString();
    EXPECT_TRUE(listed.contains("sandbox"));

    const std::optional<OutputFolder> second = prepareOutputFolder(out, protect(), &error);
    ASSERT_TRUE(second) << error.toStdString();
    EXPECT_EQ(QDir(out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList({kMarker, "sandbox"}));
    EXPECT_EQ(folderTree(out + "/sandbox"), QStringList({out + "/sandbox/home", out + "/sandbox/tmp"}));
    EXPECT_EQ(folderTree(at("outside")), QStringList{at("outside/kept.txt") + " keep"});
    EXPECT_TRUE(QDir(second->home).isEmpty());
}

// The pictures are listed before they are written: a run stopped after writing some of them leaves a
// folder the next run takes, removing those it wrote; a name listed but never written is passed over,
// and dropped from the list once the run that lists it ends.
TEST_F(OutputFolderTest, PicturesListedBeforeTheyAreWrittenLeaveTheFolderToTheNextRun) {
    const QString out = at("out");
    QString error;
    const std::optional<OutputFolder> first = prepareOutputFolder(out, protect(), &error);
    ASSERT_TRUE(first) << error.toStdString();
    const QStringList pictures = {"worksheet-Hall-north-color.svg", "section-Hall-north.svg"};
    ASSERT_TRUE(krx::sim::tool::recordOutputs(*first, pictures, &error)) << error.toStdString();
    for (const QString& name : pictures) {
        EXPECT_TRUE(markerList(out).contains(name)) << name.toStdString();
        EXPECT_FALSE(QFileInfo::exists(out + "/" + name));
    }
    // Stopped after the first picture.
    write("out/worksheet-Hall-north-color.svg");

    const std::optional<OutputFolder> second = prepareOutputFolder(out, protect(), &error);
    ASSERT_TRUE(second) << error.toStdString();
    EXPECT_EQ(QDir(out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList({kMarker, "sandbox"}));

    ASSERT_TRUE(krx::sim::tool::recordOutputs(*second, {"section-Hall-north.svg"}, &error));
    write("out/worksheet-Hall-north-color.svg");
    ASSERT_TRUE(krx::sim::tool::recordOutputs(*second, {}, &error)) << error.toStdString();
    EXPECT_TRUE(markerList(out).contains("worksheet-Hall-north-color.svg"));
    EXPECT_FALSE(markerList(out).contains("section-Hall-north.svg"));
}

// A version that listed nothing emptied the whole folder; now only what such a version wrote goes.
TEST_F(OutputFolderTest, AFolderOfAVersionThatListedNothingLosesOnlyItsOutputs) {
    write("out/.korvex-sim-output", "Written by korvex-sim; the next run empties this folder.\n");
    write("out/report.md");
    write("out/section-Hall-north.svg");
    write("out/sandbox/home/.Korvex/korvexplexa.vsq");
    write("out/snapshots/a/report.md");
    QString error;
    ASSERT_TRUE(prepareOutputFolder(at("out"), protect(), &error)) << error.toStdString();
    EXPECT_EQ(folderTree(at("out/sandbox")), QStringList({at("out/sandbox/home"), at("out/sandbox/tmp")}));
    EXPECT_EQ(QDir(at("out")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList({kMarker, "sandbox"}));
}

// A link given as the folder is the folder it points to: its outputs land there, and the protected
// paths are compared with where the link leads.
TEST_F(OutputFolderTest, ALinkedFolderIsTheFolderItLeadsTo) {
    QDir().mkpath(at("real"));
    ASSERT_TRUE(QFile::link(at("real"), at("link")));
    QString error;
    const std::optional<OutputFolder> folder = prepareOutputFolder(at("link"), protect(), &error);
    ASSERT_TRUE(folder) << error.toStdString();
    EXPECT_EQ(folder->path, at("real"));
    EXPECT_TRUE(QFileInfo::exists(at("real/") + kMarker));
    EXPECT_TRUE(QFileInfo(at("link")).isSymLink());
}

}  // namespace
}  // namespace krx::test
