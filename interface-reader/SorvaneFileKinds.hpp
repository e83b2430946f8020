#pragma once

#include <QByteArray>
#include <QDomDocument>
#include <QString>

namespace krx {

// Sorvane names the kind of each file it writes in the root element; the file's name says little (an
// interface file and a section description file share the suffix "vsq").
inline constexpr const char* kInterfaceFileRoot = "SorvaneInterface";
inline constexpr const char* kProjectFileRoot = "SorvaneProject";
inline constexpr const char* kSectionDescriptionFileRoot = "SectionDescription";

enum class SorvaneFileKind { InterfaceFile, ProjectFile, SectionDescriptionFile, Unknown };

SorvaneFileKind sorvaneFileKindOf(const QDomDocument& document);

// Why the content of an interface file cannot be used, in words for the log; empty when it can, and the
// document then holds it. Empty data, data that is not well-formed or is refused as markup, and a
// document of another root are refused.
QString interfaceDataRefusal(const QByteArray& data, QDomDocument& document);

}  // namespace krx
