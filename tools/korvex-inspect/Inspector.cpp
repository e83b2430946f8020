#include "tools/korvex-inspect/Inspector.hpp"

#include "interchange/Section.hpp"
#include "interface-reader/SorvaneFileKinds.hpp"
#include "interface-reader/XmlDocument.hpp"
#include "tools/korvex-inspect/ElementJson.hpp"

#include <QDomElement>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace krx::inspect {

namespace {

const char* const kToolName = "korvex-inspect: ";
const char* const kElementTypes[] = {"point", "section", "vectorizergroup", "ticket", "viewport", "merger"};

const char* nonRegularKind(mode_t mode) {
    if (S_ISFIFO(mode)) {
        return "a pipe";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    return "not a regular file";
}

}  // namespace

// The parser's own path would only matter to its thread, which the inspector never starts.
Inspector::Inspector(std::ostream& out, std::ostream& err)
    : out_(out), err_(err), parser_(&elements_, QString()) {
    parser_.setRefusalListener([this](const std::string& line) {
        error(current_, line);
        refused_ = true;
    });
}

void Inspector::error(const QString& path, const std::string& message) {
    err_ << kToolName << path.toStdString() << ": " << message << std::endl;
}

bool Inspector::load(const QString& path, QByteArray* data) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error(path, std::string("cannot be read: ") + std::strerror(errno));
        return false;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        const bool folder = S_ISDIR(status.st_mode);
        ::close(fd);
        if (folder) {
            error(path, "is a folder, not a file");
        } else {
            // The message the add-on logs for such a file.
            error(path, std::string("Error while reading file! (") + nonRegularKind(status.st_mode) + ")");
        }
        return false;
    }
    const std::string tooLarge =
        "is larger than " + std::to_string(kMaxFileBytes / (1024 * 1024)) + " MiB, not read";
    // Refused before anything is read, so that no buffer of the cap's size is taken for a small file.
    if (status.st_size > kMaxFileBytes) {
        ::close(fd);
        error(path, tooLarge);
        return false;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        error(path, "cannot be read: " + file.errorString().toStdString());
        return false;
    }
    *data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        data->clear();
        error(path, "cannot be read: " + file.errorString().toStdString());
        return false;
    }
    // A file that grew past the cap while being read.
    if (data->size() > kMaxFileBytes) {
        data->clear();
        error(path, tooLarge);
        return false;
    }
    return true;
}

// The readers drop a file that is not well-formed without a word, as the add-on must; the tool is there to
// say why, so it asks the same parser first.
bool Inspector::parse(const QString& path, const QByteArray& data, QDomDocument* document) {
    if (data.isEmpty()) {
        error(path, "is empty, no XML document");
        return false;
    }
    XmlError problem;
    if (parseXmlDocument(data, *document, &problem)) {
        return true;
    }
    err_ << kToolName << path.toStdString() << ':' << problem.line << ':' << problem.column << ": "
         << (problem.refused ? "refused: " : "") << problem.message.toStdString() << std::endl;
    return false;
}

// The readers skip an element of a type they do not know without a word; that is what a writer of
// interface files needs to hear about.
bool Inspector::reportUnknownTypes(const QString& path, const QDomDocument& document) {
    bool allKnown = true;
    const QDomElement elements = document.documentElement().firstChildElement(QStringLiteral("Elements"));
    // The walk the readers make: a node that is not an element ends it.
    for (QDomElement child = elements.firstChild().toElement(); !child.isNull();
         child = child.nextSibling().toElement()) {
        const QString type = child.attribute(QStringLiteral("type"));
        bool known = false;
        for (const char* name : kElementTypes) {
            known = known || type == QLatin1String(name);
        }
        if (!known) {
            err_ << kToolName << path.toStdString() << ':' << child.lineNumber()
                 << ": element of unknown type \"" << type.toStdString() << "\" skipped" << std::endl;
            allKnown = false;
        }
    }
    return allKnown;
}

bool Inspector::hasSuffix(const QString& path, const char* suffix, const char* kind) {
    if (QFileInfo(path).suffix().toLower() == QLatin1String(suffix)) {
        return true;
    }
    error(path,
          std::string("is ") + kind + ", but the add-on reads one only under a name ending in ." + suffix);
    return false;
}

bool Inspector::checkProjectFile(const QString& interfaceFile, const QString& projectFile) {
    QByteArray data;
    QDomDocument document;
    if (!load(projectFile, &data) || !parse(projectFile, data, &document) ||
        !hasSuffix(projectFile, "kpj", "a project file")) {
        error(interfaceFile, "the project file it names could not be read: " + projectFile.toStdString());
        return false;
    }
    return true;
}

void Inspector::printQueued() {
    while (const auto element = elements_.getElement()) {
        out_ << elementToJson(*element) << '\n';
    }
    out_.flush();
}

bool Inspector::inspect(const QString& path) {
    QByteArray data;
    QDomDocument document;
    if (!load(path, &data) || !parse(path, data, &document)) {
        return false;
    }
    const SorvaneFileKind kind = sorvaneFileKindOf(document);
    if (kind == SorvaneFileKind::Unknown) {
        error(path, "root element " + document.documentElement().tagName().toStdString() + " is none of " +
                        kInterfaceFileRoot + " (interface file), " + kProjectFileRoot + " (project file), " +
                        kSectionDescriptionFileRoot + " (section description file)");
        return false;
    }
    bool ok = reportUnknownTypes(path, document);
    current_ = path;
    refused_ = false;
    switch (kind) {
        case SorvaneFileKind::InterfaceFile: {
            const QString projectBefore = parser_.projectPath();
            parser_.processInterfaceData(data);
            printQueued();
            // The add-on says nothing of a project file it cannot read; the tool does.
            if (parser_.projectPath() != projectBefore) {
                ok = checkProjectFile(path, parser_.projectPath()) && ok;
            }
            break;
        }
        case SorvaneFileKind::ProjectFile:
            if (!hasSuffix(path, "kpj", "a project file")) {
                return false;
            }
            if (!parser_.readKPJFile(path)) {
                error(path, "not read as a project file (see the debug log)");
                ok = false;
            }
            printQueued();
            break;
        case SorvaneFileKind::SectionDescriptionFile: {
            if (!hasSuffix(path, "vsq", "a section description file")) {
                return false;
            }
            // As a processed section reads its description file: nested sections and mergers are queued.
            Section section;
            const bool read = parser_.readVSQFile(path, &section, {Elements::SECTION, Elements::MERGER});
            printQueued();
            out_ << vsqReportToJson(path.toStdString(), read && !refused_, section.sheets()) << std::endl;
            if (!read) {
                error(path, "not read as a section description file (see the debug log)");
                ok = false;
            }
            break;
        }
        case SorvaneFileKind::Unknown:
            break;
    }
    return ok && !refused_;
}

}  // namespace krx::inspect
