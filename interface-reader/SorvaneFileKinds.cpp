/*
 * Classifies a parsed Sorvane document by the tag of its root element. It also judges raw
 * interface file data, returning the reason for a refusal in log words or an empty string when the
 * data is usable.
 */
#include "interface-reader/SorvaneFileKinds.hpp"

#include "interface-reader/XmlDocument.hpp"

namespace krx {

SorvaneFileKind sorvaneFileKindOf(const QDomDocument& document) {
    const QString root = document.documentElement().tagName();
    if (root == QLatin1String(kInterfaceFileRoot)) {
        return SorvaneFileKind::InterfaceFile;
    }
    if (root == QLatin1String(kProjectFileRoot)) {
        return SorvaneFileKind::ProjectFile;
    }
    if (root == QLatin1String(kSectionDescriptionFileRoot)) {
        return SorvaneFileKind::SectionDescriptionFile;
    }
    return SorvaneFileKind::Unknown;
}

QString interfaceDataRefusal(const QByteArray& data, QDomDocument& document) {
    if (data.isEmpty()) {
        return QStringLiteral("empty");
    }
    XmlError error;
    if (!parseXmlDocument(data, document, &error)) {
        return QStringLiteral("%1: %2 at line %3, column %4")
            .arg(error.refused ? QStringLiteral("refused markup") : QStringLiteral("not well-formed XML"),
                 error.message)
            .arg(error.line)
            .arg(error.column);
    }
    // A well-formed file of another kind, such as one with root SorvaneProject, yields "root
    // element SorvaneProject is not SorvaneInterface".
    if (sorvaneFileKindOf(document) != SorvaneFileKind::InterfaceFile) {
        return QStringLiteral("root element %1 is not %2")
            .arg(document.documentElement().tagName(), QLatin1String(kInterfaceFileRoot));
    }
    return QString();
}

}  // namespace krx
