// Saving a project to a file and opening it again. Host records go into the file as they are in
// memory (the file is read back only by this host); everything else as plain JSON values.
#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstring>

#include "host/sim/HostState.hpp"

namespace krx::sim {
namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// Encodes the record's exact in-memory bytes, sizeof(T) of them, as base64 Latin-1 text. The
// result is only meaningful to code with the same layout of T.
template <typename T>
QString raw(const T& record) {
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(&record), sizeof(T)).toBase64());
}

// Decodes base64 and overwrites *record only when the decoded length equals sizeof(T). Otherwise,
// including for a missing value (which decodes to zero bytes), it returns false and *record keeps
// what it had.
template <typename T>
bool fromRaw(const QJsonValue& value, T* record) {
    const QByteArray bytes = QByteArray::fromBase64(value.toString().toLatin1());
    if (bytes.size() != static_cast<int>(sizeof(T))) {
        return false;
    }
    std::memcpy(static_cast<void*>(record), bytes.constData(), sizeof(T));
    return true;
}

// Strings go through UTF-16 in both directions, so characters outside Latin-1 survive the round
// trip.
QString text(const GS::UniString& s) {
    return QString::fromStdU16String(s.ToU16String());
}

GS::UniString uni(const QJsonValue& v) {
    return GS::UniString(v.toString().toStdU16String());
}

QString idText(const API_Guid& guid) {
    return text(APIGuidToString(guid));
}

// Reads back the text written by idText, passed through a std::string from toStdString.
API_Guid guidOf(const QJsonValue& v) {
    return APIGuidFromString(v.toString().toStdString().c_str());
}

// Each coordinate becomes a two-element [x, y] array. coordsOf reads entries with at(0) and at(1),
// so a short or malformed pair reads as 0.
QJsonArray coords(const std::vector<API_Coord>& list) {
    QJsonArray array;
    for (const API_Coord& c : list) {
        array.append(QJsonArray{c.x, c.y});
    }
    return array;
}

std::vector<API_Coord> coordsOf(const QJsonValue& v) {
    std::vector<API_Coord> list;
    for (const QJsonValue& c : v.toArray()) {
        list.push_back({c.toArray().at(0).toDouble(), c.toArray().at(1).toDouble()});
    }
    return list;
}

// Opaque byte strings are stored as base64 so arbitrary bytes fit in JSON text; bytesOf reverses
// this.
QString bytes(const std::string& data) {
    return QString::fromLatin1(QByteArray(data.data(), static_cast<int>(data.size())).toBase64());
}

std::string bytesOf(const QJsonValue& v) {
    return QByteArray::fromBase64(v.toString().toLatin1()).toStdString();
}

// Builds one JSON object holding every section of the project under fixed keys; read expects
// exactly these keys.
QJsonObject write(const Project& p) {
    QJsonObject o;
    QJsonArray stories;
    for (const StoryRecord& s : p.stories) {
        stories.append(QJsonObject{{"index", s.index}, {"level", s.level}, {"name", text(s.name)}});
    }
    o["stories"] = stories;
    o["currentStory"] = p.currentStory;
    QJsonArray layers;
    for (const LayerRecord& l : p.layers) {
        layers.append(QJsonObject{{"name", QString::fromStdString(l.name)}, {"deleted", l.deleted}});
    }
    o["layers"] = layers;
    QJsonArray elements;
    // The map key is not written. read takes each element's key from the guid inside its decoded
    // record.
    for (const auto& [guid, e] : p.elements) {
        QJsonObject r{{"record", raw(e.element)},
                      {"main", coords(e.mainCoords)},
                      {"dist", coords(e.distCoords)},
                      {"depth", coords(e.depthCoords)},
                      {"picture", bytes(e.pictureData)},
                      {"database", idText(e.database.elemSetId)},
                      {"linkedDatabase", idText(e.linkedDatabase.elemSetId)},
                      {"seq", QString::number(e.seq)}};
        if (e.userData) {
            r["userData"] = QJsonObject{{"version", e.userData->dataVersion},
                                        {"platform", e.userData->platformSign},
                                        {"flags", static_cast<double>(e.userData->flags)},
                                        {"data", bytes(e.userData->data)}};
        }
        if (e.marker) {
            r["marker"] = raw(*e.marker);
        }
        elements.append(r);
    }
    o["elements"] = elements;
    QJsonArray groups;
    for (const auto& [guid, g] : p.groups) {
        QJsonArray members;
        for (const API_Guid& m : g.members) {
            members.append(idText(m));
        }
        groups.append(QJsonObject{{"guid", idText(g.guid)},
                                  {"members", members},
                                  {"parent", idText(g.parent)},
                                  {"database", idText(g.database.elemSetId)},
                                  {"seq", QString::number(g.seq)}});
    }
    o["groups"] = groups;
    QJsonArray databases;
    for (const auto& [id, d] : p.databases) {
        QJsonObject r{{"id", idText(d.id.elemSetId)},
                      {"type", d.type},
                      {"name", text(d.name)},
                      {"ref", text(d.ref)},
                      {"linked", idText(d.linkedElement)},
                      {"seq", QString::number(d.seq)}};
        if (d.zoom) {
            r["zoom"] = raw(*d.zoom);
        }
        databases.append(r);
    }
    o["databases"] = databases;
    o["floorPlan"] = idText(p.floorPlanId.elemSetId);
    o["model3D"] = idText(p.model3DId.elemSetId);
    o["currentDatabase"] = idText(p.currentDatabase.elemSetId);
    o["windowType"] = p.currentWindow.type;
    o["window"] = idText(p.currentWindow.id.elemSetId);
    o["projection"] = raw(p.projection);
    QJsonArray ghosts;
    for (const API_GhostRecord& g : p.ghosts) {
        ghosts.append(raw(g));
    }
    o["ghosts"] = ghosts;
    QJsonArray libraries;
    for (const GS::UniString& l : p.libraries) {
        libraries.append(text(l));
    }
    o["libraries"] = libraries;
    QJsonObject defaults;
    for (const auto& [type, d] : p.defaults) {
        // JSON keys must be strings, so each type number is written in decimal and read back with
        // toInt.
        defaults[QString::number(type)] = raw(d);
    }
    o["defaults"] = defaults;
    const auto coordsByType = [&](const std::map<int, std::vector<API_Coord>>& byType) {
        QJsonObject out;
        for (const auto& [type, list] : byType) {
            out[QString::number(type)] = coords(list);
        }
        return out;
    };
    o["defaultMainCoords"] = coordsByType(p.defaultMainCoords);
    o["defaultDistCoords"] = coordsByType(p.defaultDistCoords);
    o["defaultDepthCoords"] = coordsByType(p.defaultDepthCoords);
    // 64-bit counters are written as decimal strings because JSON numbers are doubles and lose
    // precision above 2^53; read parses them with toULongLong.
    o["nextSeq"] = QString::number(p.nextSeq);
    o["guidCounter"] = QString::number(p.guidCounter);
    o["format"] = "krx-sim-project 1";
    return o;
}

// Fills *p, expected to be a fresh Project, because sections are appended. A missing key yields an
// empty or zero value without error. The function fails on a wrong format tag, any raw record of
// the wrong size, a missing floor plan or 3D database, or no stories.
bool read(const QJsonObject& o, Project* p) {
    if (o["format"].toString() != "krx-sim-project 1") {
        return false;
    }
    // Once ok is false, the short-circuiting "ok && fromRaw" skips every later decode, leaving
    // those records default-initialised. The loops still run, but the caller discards the whole
    // Project on failure.
    bool ok = true;
    for (const QJsonValue& v : o["stories"].toArray()) {
        const QJsonObject s = v.toObject();
        p->stories.push_back({static_cast<Int16>(s["index"].toInt()), s["level"].toDouble(), uni(s["name"])});
    }
    p->currentStory = static_cast<Int16>(o["currentStory"].toInt());
    for (const QJsonValue& v : o["layers"].toArray()) {
        p->layers.push_back(
            {v.toObject()["name"].toString().toStdString(), v.toObject()["deleted"].toBool()});
    }
    for (const QJsonValue& v : o["elements"].toArray()) {
        const QJsonObject r = v.toObject();
        ElementRecord e;
        ok = ok && fromRaw(r["record"], &e.element);
        e.mainCoords = coordsOf(r["main"]);
        e.distCoords = coordsOf(r["dist"]);
        e.depthCoords = coordsOf(r["depth"]);
        e.pictureData = bytesOf(r["picture"]);
        e.database = {guidOf(r["database"])};
        e.linkedDatabase = {guidOf(r["linkedDatabase"])};
        e.seq = r["seq"].toString().toULongLong();
        if (r.contains("userData")) {
            const QJsonObject u = r["userData"].toObject();
            e.userData = UserDataRecord{static_cast<Int16>(u["version"].toInt()),
                                        static_cast<UInt16>(u["platform"].toInt()),
                                        static_cast<GSFlags>(u["flags"].toDouble()), bytesOf(u["data"])};
        }
        if (r.contains("marker")) {
            API_Element marker{};
            ok = ok && fromRaw(r["marker"], &marker);
            e.marker = marker;
        }
        // A second element with the same guid replaces the first.
        p->elements[e.element.header.guid] = e;
    }
    for (const QJsonValue& v : o["groups"].toArray()) {
        const QJsonObject r = v.toObject();
        GroupRecord g;
        g.guid = guidOf(r["guid"]);
        for (const QJsonValue& m : r["members"].toArray()) {
            g.members.push_back(guidOf(m));
        }
        g.parent = guidOf(r["parent"]);
        g.database = {guidOf(r["database"])};
        g.seq = r["seq"].toString().toULongLong();
        p->groups[g.guid] = g;
    }
    for (const QJsonValue& v : o["databases"].toArray()) {
        const QJsonObject r = v.toObject();
        DatabaseRecord d;
        d.id = {guidOf(r["id"])};
        d.type = static_cast<API_DatabaseTypeID>(r["type"].toInt());
        d.name = uni(r["name"]);
        d.ref = uni(r["ref"]);
        d.linkedElement = guidOf(r["linked"]);
        d.seq = r["seq"].toString().toULongLong();
        if (r.contains("zoom")) {
            API_Box box{};
            ok = ok && fromRaw(r["zoom"], &box);
            d.zoom = box;
        }
        p->databases[d.id] = d;
    }
    p->floorPlanId = {guidOf(o["floorPlan"])};
    p->model3DId = {guidOf(o["model3D"])};
    p->currentDatabase = {guidOf(o["currentDatabase"])};
    // The window id is wrapped as a database id, the same form the lookup below takes.
    p->currentWindow = {static_cast<API_WindowTypeID>(o["windowType"].toInt()), {guidOf(o["window"])}};
    // The window the project opens in is drawn; every other section drawing is generated when its
    // window is first opened again.
    if (DatabaseRecord* shown = p->database(p->currentWindow.id)) {
        shown->generated = true;
    }
    ok = ok && fromRaw(o["projection"], &p->projection);
    for (const QJsonValue& v : o["ghosts"].toArray()) {
        API_GhostRecord g{};
        ok = ok && fromRaw(v, &g);
        p->ghosts.push_back(g);
    }
    for (const QJsonValue& v : o["libraries"].toArray()) {
        p->libraries.push_back(uni(v));
    }
    const QJsonObject defaults = o["defaults"].toObject();
    for (auto it = defaults.begin(); it != defaults.end(); ++it) {
        API_Element d{};
        ok = ok && fromRaw(it.value(), &d);
        p->defaults[it.key().toInt()] = d;
    }
    const auto readCoordsByType = [&](const char* key, std::map<int, std::vector<API_Coord>>* byType) {
        const QJsonObject stored = o[key].toObject();
        for (auto it = stored.begin(); it != stored.end(); ++it) {
            (*byType)[it.key().toInt()] = coordsOf(it.value());
        }
    };
    readCoordsByType("defaultMainCoords", &p->defaultMainCoords);
    readCoordsByType("defaultDistCoords", &p->defaultDistCoords);
    readCoordsByType("defaultDepthCoords", &p->defaultDepthCoords);
    p->nextSeq = o["nextSeq"].toString().toULongLong();
    p->guidCounter = o["guidCounter"].toString().toULongLong();
    // Requires the floor-plan and 3D databases to exist among the loaded databases and at least
    // one story.
    return ok && p->database(p->floorPlanId) != nullptr && p->database(p->model3DId) != nullptr &&
           !p->stories.empty();
}

}  // namespace

// The JSON is built while the state mutex is held, and the file is written after it is released,
// so disk I/O never holds the lock.
GSErrCode Host::saveProject(const std::string& path) const {
    QByteArray data;
    {
        Lock lock(state().mutex);
        data = QJsonDocument(write(state().project)).toJson(QJsonDocument::Indented);
    }
    QFile file(QString::fromStdString(path));
    // A failed open or a short write returns ErrIO, and a truncated or partial file may remain.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size()) {
        return ErrIO;
    }
    return NoError;
}

// Parses into a separate Project so that a failed open leaves the current project untouched. An
// unopenable file returns ErrFileNotFound; bad JSON, a non-object root or a failed read returns
// ErrParam.
GSErrCode Host::openProject(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        return ErrFileNotFound;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    Project opened;
    if (error.error != QJsonParseError::NoError || !document.isObject() ||
        !read(document.object(), &opened)) {
        return ErrParam;
    }
    {
        Lock lock(state().mutex);
        state().project = opened;
        // The undo history is cleared together with the project it belonged to.
        state().undo.clear();
    }
    // Sent after the lock scope ends, once the new project is fully in place.
    deliverProjectEvent(APINotify_Open);
    return NoError;
}

}  // namespace krx::sim
