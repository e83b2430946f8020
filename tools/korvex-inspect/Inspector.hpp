#pragma once

#include "interchange/Elements.hpp"
#include "interface-reader/SorvaneXMLFileParser.hpp"

#include <QByteArray>
#include <QDomDocument>
#include <QString>

#include <cstdint>
#include <ostream>

namespace krx::inspect {

// Reads files with the add-on's own readers, without consuming them, and prints every element they queue
// as one JSON line. One parser object serves all files, in order, so that a project file named by two
// interface files is parsed once, as in the add-on.
class Inspector {
public:
    // The add-on reads whatever Sorvane writes whole; a tool pointed at any file by hand stops here.
    static constexpr std::int64_t kMaxFileBytes = 256ll * 1024 * 1024;

    Inspector(std::ostream& out, std::ostream& err);

    Inspector(const Inspector&) = delete;
    Inspector& operator=(const Inspector&) = delete;

    // The kind of a file is told by its root element, as Sorvane writes it, never by its name. False, with
    // a message on the error stream, when the file could not be read, is not well-formed, is of no known
    // kind, holds an element of an unknown type, or was refused by the readers as the add-on refuses it;
    // for an interface file also when the project file it had the readers follow (--kpj, or the user's
    // setting) cannot be read.
    bool inspect(const QString& path);

private:
    // The file's content, or a message why there is none. Only regular files are opened, and without
    // waiting: a pipe or a device would block or never end, as the add-on's readers know.
    bool load(const QString& path, QByteArray* data);
    bool parse(const QString& path, const QByteArray& data, QDomDocument* document);
    bool reportUnknownTypes(const QString& path, const QDomDocument& document);
    bool checkProjectFile(const QString& interfaceFile, const QString& projectFile);
    bool hasSuffix(const QString& path, const char* suffix, const char* kind);
    void printQueued();
    void error(const QString& path, const std::string& message);

    std::ostream& out_;
    std::ostream& err_;
    Elements elements_;
    SorvaneXMLFileParser parser_;
    // The file being read, named in the messages of the readers' refusals, and whether there were any.
    QString current_;
    bool refused_ = false;
};

}  // namespace krx::inspect
