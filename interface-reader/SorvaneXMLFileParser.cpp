/*
 * Runs the lifecycle of the watcher thread and the parsing of interface and project documents into
 * queued elements. startThread() and stopThread() are serialised by lifecycleMutex_.
 * stopRequested_, set under pauseMutex_ and signalled through wakeUp_, lets pause() sleep and
 * still return at once on a stop; the folder notifier is woken as well. Data goes from
 * processInterfaceData() to processInterfaceDocument(), which may first parse a project file, then
 * through readElements() and readElement(), which hand each element to the reader for its type
 * attribute. The readers pass finished elements to append().
 */
#include "interface-reader/SorvaneXMLFileParser.hpp"

#include "interface-reader/FolderNotifier.hpp"
#include "interface-reader/PollPeriod.hpp"
#include "interface-reader/SorvaneFileKinds.hpp"
#include "interface-reader/XmlDocument.hpp"

#include "diagnostics/DebugSingleton.hpp"
#include "settings/Settings.hpp"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <chrono>
#include <exception>
#include <system_error>

namespace krx {
namespace {

// For example, "" gives "<home>/.Korvex/korvexplexa.vsq", while "/data/" and "/data" both give
// "/data/korvexplexa.vsq". "/data/korvexplexa.vsq" is returned as it is.
QString interfaceFilePathFor(const QString& path) {
    const QString fileName = QString::fromLatin1(SorvaneXMLFileParser::kInterfaceFileName);
    if (path.isEmpty()) {
        const QStringList homes = QStandardPaths::standardLocations(QStandardPaths::HomeLocation);
        // When Qt reports no home location, QDir::homePath() is used instead.
        const QString home = homes.isEmpty() ? QDir::homePath() : homes.first();
        return QStringLiteral("%1/%2").arg(home, QStringLiteral(".Korvex/") + fileName);
    }
    if (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'))) {
        return path + fileName;
    }
    if (path.endsWith(fileName)) {
        return path;
    }
    return path + QLatin1Char('/') + fileName;
}

// These strings are compared with each element's type attribute, so they must match what the file
// writes.
const char* typeName(Elements::TYPE type) {
    switch (type) {
        case Elements::POINT:
            return "point";
        case Elements::TICKET:
            return "ticket";
        case Elements::VIEWPORT:
            return "viewport";
        case Elements::SECTION:
            return "section";
        case Elements::VECTORIZERGROUP:
            return "vectorizergroup";
        case Elements::MERGER:
            return "merger";
    }
    return "";
}

// Every kind, for the interface file; a project file is read for SECTION alone.
const QList<Elements::TYPE> kAllTypes = {Elements::POINT,   Elements::TICKET, Elements::VIEWPORT,
                                         Elements::SECTION, Elements::MERGER, Elements::VECTORIZERGROUP};

}  // namespace

// fileName_ is declared before file_ and refusedFiles_, so it is already set when they are built
// from it.
SorvaneXMLFileParser::SorvaneXMLFileParser(Elements* elements, const QString& path)
    : fileName_(interfaceFilePathFor(path)),
      file_(fileName_),
      elements_(elements),
      refusedFiles_(fileName_) {}

SorvaneXMLFileParser::~SorvaneXMLFileParser() {
    stopThread();
}

void SorvaneXMLFileParser::startThread() {
    std::lock_guard<std::mutex> lifecycle(lifecycleMutex_);
    if (thread_.joinable()) {
        if (running_) {
            DebugSingleton::instance().log()
                << "Thread is already running, don't start new thread" << std::endl;
            return;
        }
        // The thread left its loop on its own; collect it before starting the next one.
        thread_.join();
    }
    {
        // Cleared under pauseMutex_, the same lock pause() waits with, so the new thread's first
        // wait sees the cleared flag.
        std::lock_guard<std::mutex> lock(pauseMutex_);
        stopRequested_ = false;
    }
    // A notifier from the last run is dropped before a new one is made.
    notifier_.reset();
    if (folderNotifications_) {
        notifier_ = std::make_unique<FolderNotifier>(QFileInfo(fileName_).absolutePath());
        if (!notifier_->isAvailable()) {
            DebugSingleton::instance().log()
                << "Cannot watch the folder of the interface file, polling it" << std::endl;
            notifier_.reset();
        }
    }
    // Set here and not by the thread, so that a stopThread() or startThread() right after this call
    // sees a running watcher.
    running_ = true;
    try {
        // std::thread throws std::system_error when no thread can be started. The handler then
        // restores the stopped state, so threadIsRunning() reports false.
        thread_ = std::thread([this] { readInterfaceFile(); });
    } catch (const std::system_error& error) {
        running_ = false;
        stopRequested_ = true;
        DebugSingleton::instance().log()
            << "Could not start the interface file thread: " << error.what() << std::endl;
    }
}

void SorvaneXMLFileParser::stopThread() {
    std::lock_guard<std::mutex> lifecycle(lifecycleMutex_);
    {
        std::lock_guard<std::mutex> lock(pauseMutex_);
        // Set under the lock before notify_all(), so a thread that has just checked the predicate
        // in pause() cannot miss the wake-up and sleep the full period.
        stopRequested_ = true;
    }
    wakeUp_.notify_all();
    if (notifier_) {
        notifier_->wake();
    }
    // A call from the watcher thread itself only requests the stop, because joining its own thread
    // would throw. The notifier then stays until a later join.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) {
        thread_.join();
        // The notifier is reset only after the join, because the thread may still use it until
        // then.
        notifier_.reset();
    }
}

bool SorvaneXMLFileParser::threadIsRunning() const {
    return running_;
}

bool SorvaneXMLFileParser::pause(int milliseconds) {
    std::unique_lock<std::mutex> lock(pauseMutex_);
    // wait_for with a predicate returns the predicate's value, which is negated here. pause(500)
    // with no stop returns true after 500 ms; a stop during the wait makes it return false at
    // once.
    return !wakeUp_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                             [this] { return stopRequested_.load(); });
}

int SorvaneXMLFileParser::pollPeriod() const {
    const SettingValue setting = _krxsettings_.value("interfaceFileCheckTimerMS");
    const PollPeriod period = PollPeriod::from(setting);
    // fellBack means the setting could not be used, and the period logged is the one that replaces
    // it.
    if (period.fellBack) {
        DebugSingleton::instance().log() << "Interface file check interval not usable: " << setting
                                         << ", checking every " << period.milliseconds << " ms" << std::endl;
    }
    return period.milliseconds;
}

void SorvaneXMLFileParser::processInterfaceData(const QByteArray& data) {
    // The same rule as the watcher's: what it would refuse is not read here either.
    QDomDocument document;
    // The reason text is dropped here, and the document holds the parsed content only when the
    // reason is empty.
    if (!interfaceDataRefusal(data, document).isEmpty()) {
        return;
    }
    processInterfaceDocument(document);
}

void SorvaneXMLFileParser::processInterfaceDocument(const QDomDocument& document) {
    const QDomElement root = document.documentElement();
    const QDomElement filePath =
        root.firstChildElement(QStringLiteral("Project")).firstChildElement(QStringLiteral("FilePath"));
    if (!filePath.isNull()) {
        const QString path = filePath.text();
        // projectPath_ is set before the read, so the same path is not parsed again with each
        // batch, even when the read fails.
        if (filePath.attribute(QStringLiteral("type")) == QLatin1String("kpj") && path != projectPath_ &&
            _krxsettings_.boolValue("parseCompleteKPJOnFirstLoad")) {
            projectPath_ = path;
            DebugSingleton::instance().log() << "Start parsing KPJ file" << std::endl;
            readKPJFile(projectPath_);
        }
    }
    // Runs after any project file, so the project's sections are queued before the batch's own
    // elements.
    readElements(root.firstChildElement(QStringLiteral("Elements")), QString(), kAllTypes);
}

bool SorvaneXMLFileParser::readKPJFile(const QString& path) {
    const QFileInfo info(path);
    // The suffix is compared case-insensitively, so "site.KPJ" is accepted.
    if (!info.exists() || info.suffix().toLower() != QLatin1String("kpj")) {
        return false;
    }
    QDomDocument document;
    if (!readXmlFile(info, document)) {
        return false;
    }
    // References in the project file are relative to its own folder.
    const QString basePath = info.absolutePath() + QLatin1Char('/');
    readElements(document.documentElement().firstChildElement(QStringLiteral("Elements")), basePath,
                 {Elements::SECTION});
    return true;
}

void SorvaneXMLFileParser::readElements(const QDomElement& elements, const QString& basePath,
                                        const QList<Elements::TYPE>& types) {
    // A node that is not an element, a comment for instance, ends the walk: that is how Sorvane's files
    // have always been read.
    for (QDomElement child = elements.firstChild().toElement(); !child.isNull();
         child = child.nextSibling().toElement()) {
        readElement(child, basePath, types);
    }
}

void SorvaneXMLFileParser::readElement(const QDomElement& element, const QString& basePath,
                                       const QList<Elements::TYPE>& types) {
    const QString type = element.attribute(QStringLiteral("type"));
    // Only the first kind whose name matches is read. An element whose type matches no kind in
    // types is skipped without a log line.
    for (const Elements::TYPE kind : types) {
        if (type != QLatin1String(typeName(kind))) {
            continue;
        }
        // One broken element must not cost the rest of the batch.
        try {
            switch (kind) {
                case Elements::POINT:
                    readPoint(element);
                    break;
                case Elements::SECTION:
                    readSection(element, basePath);
                    break;
                case Elements::VECTORIZERGROUP:
                    readVectorLines(element);
                    break;
                case Elements::TICKET:
                    readTicket(element);
                    break;
                case Elements::VIEWPORT:
                    readViewport(element);
                    break;
                case Elements::MERGER:
                    readMerger(element, basePath);
                    break;
            }
        } catch (const std::exception& error) {
            // The error is logged with its kind, and readElements() goes on with the next sibling.
            DebugSingleton::instance().log() << "Reading an element of type " << typeName(kind)
                                             << " failed: " << error.what() << std::endl;
        } catch (...) {
            DebugSingleton::instance().log()
                << "Reading an element of type " << typeName(kind) << " failed" << std::endl;
        }
        // Returning here makes each element read at most once.
        return;
    }
}

void SorvaneXMLFileParser::reportRefusal(const std::string& line) {
    DebugSingleton::instance().log() << line << std::endl;
    // The listener is optional, and the line is logged whether or not one is set.
    if (refusalListener_) {
        refusalListener_(line);
    }
}

void SorvaneXMLFileParser::append(Element&& element) {
    // With no queue, the readers still parse, and the elements they make are dropped.
    if (elements_ != nullptr) {
        elements_->appendElement(std::move(element));
    }
}

}  // namespace krx
