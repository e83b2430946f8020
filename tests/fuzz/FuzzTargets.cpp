#include "tests/fuzz/FuzzTargets.hpp"

#include "interchange/Elements.hpp"
#include "interchange/Section.hpp"
#include "interface-reader/RefusedFiles.hpp"
#include "interface-reader/SorvaneFileKinds.hpp"
#include "interface-reader/SorvaneXMLFileParser.hpp"
#include "settings/SettingKeys.hpp"
#include "settings/Settings.hpp"
#include "tools/korvex-inspect/ElementJson.hpp"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace krx::fuzz {

namespace {

const QList<Elements::TYPE> kAllTypes = {Elements::POINT,   Elements::TICKET,          Elements::VIEWPORT,
                                         Elements::SECTION, Elements::VECTORIZERGROUP, Elements::MERGER};

void drain(Elements& elements) {
    std::size_t length = 0;
    while (const auto element = elements.getElement()) {
        length += inspect::elementToJson(*element).size();
    }
    // Keeps the writer's work from being optimised away.
    if (length == 1) {
        std::abort();
    }
}

QString writeInput(const QByteArray& data, const QString& scratch, const char* name) {
    const QString path = scratch + "/" + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size()) {
        std::abort();
    }
    return path;
}

// What the watcher does with a batch it refuses: the file is moved aside, and the folder it goes to must
// stay within its bounds whatever arrives.
void keepIfRefused(const QByteArray& data, const QString& interfaceFile) {
    QDomDocument document;
    if (interfaceDataRefusal(data, document).isEmpty()) {
        return;
    }
    const QFileInfo info(interfaceFile);
    QDir().mkpath(info.absolutePath());
    writeInput(data, info.absolutePath(), SorvaneXMLFileParser::kInterfaceFileName);
    RefusedFiles refused(interfaceFile);
    const QString kept = refused.keep(interfaceFile);
    QFile keptFile(kept);
    if (kept.isEmpty() || !keptFile.open(QIODevice::ReadOnly) || keptFile.readAll() != data) {
        std::abort();
    }
    const QFileInfoList files = QDir(refused.folder()).entryInfoList(QDir::Files | QDir::Hidden);
    std::uintmax_t bytes = 0;
    for (const QFileInfo& file : files) {
        bytes += static_cast<std::uintmax_t>(file.size());
    }
    // The newest file stays whatever its size; the others only within the byte bound.
    if (files.size() > RefusedFiles::kMaxFiles ||
        (files.size() > 1 && bytes > RefusedFiles::kMaxBytes + static_cast<std::uintmax_t>(data.size()))) {
        std::abort();
    }
}

}  // namespace

void readInterfaceData(const QByteArray& data) {
    // A project file named by the batch is followed too, as on a project's first load.
    _krxsettings_.setValue(settingkeys::kParseCompleteKPJOnFirstLoad, SettingValue(true));
    Elements elements;
    SorvaneXMLFileParser parser(&elements, QString());
    parser.processInterfaceData(data);
    drain(elements);
    keepIfRefused(data, parser.interfaceFilePath());
}

void readVsqFile(const QByteArray& data, const QString& scratch) {
    const QString path = writeInput(data, scratch, "input.vsq");
    Elements elements;
    SorvaneXMLFileParser parser(&elements, QString());
    Section section;
    parser.readVSQFile(path, &section, kAllTypes);
    section.setName("fuzz");
    elements.appendElement(Element(section));
    drain(elements);
}

void readKpjFile(const QByteArray& data, const QString& scratch) {
    const QString path = writeInput(data, scratch, "input.kpj");
    Elements elements;
    SorvaneXMLFileParser parser(&elements, QString());
    parser.readKPJFile(path);
    drain(elements);
}

}  // namespace krx::fuzz
