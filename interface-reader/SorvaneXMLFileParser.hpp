#pragma once

#include "interchange/Elements.hpp"
#include "interchange/Geometry.hpp"
#include "interface-reader/FileStamp.hpp"
#include "interface-reader/RefusedFiles.hpp"

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace krx {

class FolderNotifier;
class Section;

// The watcher of the interface file that Sorvane writes into ~/.Korvex, and the readers of every XML file
// it leads to: the interface file itself, the project file and the section description files. Each file
// found is read whole, deleted (that is how a batch is marked consumed) and parsed; the elements go into
// the queue. A file that cannot be used is moved aside whole instead (RefusedFiles): Sorvane does not send
// a batch twice. The readers can also be called directly, without the thread, to read a file without
// consuming it.
class SorvaneXMLFileParser {
public:
    static constexpr const char* kInterfaceFileName = "korvexplexa.vsq";

    // An empty path means the interface file in ".Korvex" of the user's home directory; a folder path
    // (ending in a separator) or any other path gets the file name added unless it already ends in it.
    SorvaneXMLFileParser(Elements* elements, const QString& path);
    // Stops the thread first: it never outlives the object.
    virtual ~SorvaneXMLFileParser();

    SorvaneXMLFileParser(const SorvaneXMLFileParser&) = delete;
    SorvaneXMLFileParser& operator=(const SorvaneXMLFileParser&) = delete;

    // Starts the watcher thread unless one runs. Never runs two threads.
    void startThread();
    // Returns only once no thread of this watcher can touch it any more, also right after startThread().
    // A batch being parsed at that moment is parsed to its end first. Not to be called by the readers.
    void stopThread();
    bool threadIsRunning() const;

    // On (the default): the thread sleeps until the folder of the interface file reports a change, and
    // looks at least every max(interfaceFileCheckTimerMS, 1000) ms for what a lost notification hid.
    // Off, or when the folder cannot be watched: it looks every interfaceFileCheckTimerMS. Takes effect
    // at the next start of the thread.
    void setFolderNotifications(bool on) { folderNotifications_ = on; }
    static constexpr int kSafetyLookMS = 1000;

    // The full path of the interface file that the thread watches.
    const QString& interfaceFilePath() const { return fileName_; }
    // Told of every file refused (an interface file kept aside, a description file that leads back to
    // itself), with the line that goes to the log; called on the thread that reads. Set it before the
    // thread starts.
    void setRefusalListener(std::function<void(const std::string&)> listener) {
        refusalListener_ = std::move(listener);
    }

    // The project file parsed in full last; empty until one is.
    const QString& projectPath() const { return projectPath_; }

    // One batch: the content of one interface file. Data the watcher would refuse (empty, not
    // well-formed, another root) is dropped without a message.
    void processInterfaceData(const QByteArray& data);
    // Queues the sections of a project file; false when the file could not be read.
    bool readKPJFile(const QString& path);
    // Reads a section description file into the section's sheets, and queues the elements it lists whose
    // kinds are in types. False when the file could not be used at all; the sheets are then untouched.
    bool readVSQFile(const QString& path, Section* section, const QList<Elements::TYPE>& types);

    // One element each; basePath is put in front of the file references inside the element.
    void readPoint(const QDomElement& element);
    void readSection(const QDomElement& element, const QString& basePath);
    void readVectorLines(const QDomElement& element);
    void readTicket(const QDomElement& element);
    void readViewport(const QDomElement& element);
    void readMerger(const QDomElement& element, const QString& basePath);
    // The first three numbers of the element's leading text. False, with the point left alone, when the
    // text holds fewer than three: the item it positions is then left out by the caller.
    static bool extractPoint(const QDomElement& element, Point3d* point);

protected:
    // Called on the watcher thread after the interface file was read, before it is judged and deleted.
    // A seam for tests that must change the file in exactly that moment.
    virtual void interfaceFileWasRead() {}
    // Called on the watcher thread at the end of every poll cycle, whatever the cycle found. A seam for
    // tests that must see the watcher look again before they can tell that it left a file alone.
    virtual void pollCycleEnded() {}
    // Called on the watcher thread once a batch is taken (its file deleted, or found undeletable), before
    // its elements are read. A seam for tests that must hold the watcher inside the processing of a batch.
    virtual void interfaceFileWasConsumed() {}
    // Called on the watcher thread for every change the folder reports; false throws it away. A seam for
    // tests of a notifier that loses events.
    virtual bool folderChangeArrived() { return true; }

private:
    enum class Removal { Removed, Changed, Failed, Stopped };

    void readInterfaceFile();
    void consumeInterfaceFile();
    Removal removeInterfaceFile(const FileStamp& stamp);
    void keepRefusedFile(const FileStamp& stamp, const QString& reason);
    void reportRefusal(const std::string& line);
    // Sleeps, but wakes at once when a stop is requested; false when it was.
    bool pause(int milliseconds);
    // Sleeps until the next look is due; false when a stop was requested.
    bool waitForNextLook(int period);
    bool sleepOnFolder(int period);
    int pollPeriod() const;

    void processInterfaceDocument(const QDomDocument& document);
    // Walks the element children of "Elements", handing each whose kind is in types to its reader.
    void readElements(const QDomElement& elements, const QString& basePath,
                      const QList<Elements::TYPE>& types);
    void readElement(const QDomElement& element, const QString& basePath, const QList<Elements::TYPE>& types);
    void append(Element&& element);

    QString fileName_;
    QFile file_;
    QString projectPath_;
    Elements* elements_;
    std::atomic<bool> stopRequested_{true};
    std::atomic<bool> running_{false};

    // Serialises startThread and stopThread, so the one thread object is never started or joined twice.
    std::mutex lifecycleMutex_;
    std::thread thread_;
    std::mutex pauseMutex_;
    std::condition_variable wakeUp_;
    std::atomic<bool> folderNotifications_{true};
    // Made by startThread() and gone after the thread is joined; null while the watcher polls.
    std::unique_ptr<FolderNotifier> notifier_;

    // Watcher thread only. A file that could not be deleted, or not opened, is not handled again while
    // it stays as it was.
    std::optional<FileStamp> undeletable_;
    std::optional<FileStamp> unopenable_;

    RefusedFiles refusedFiles_;
    std::function<void(const std::string&)> refusalListener_;

    // Section description files being read, outermost first, to stop a chain that leads back to itself.
    QStringList vsqChain_;
};

}  // namespace krx
