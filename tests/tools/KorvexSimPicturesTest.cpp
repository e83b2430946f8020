// The SVG pictures of korvex-sim, drawn from a project built directly in the simulated host and
// checked by rendering them with Qt Svg.

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <map>

#include "host/sim/Host.hpp"
#include "tests/support/IsolatedEnvironment.hpp"
#include "tests/tools/SvgCheck.hpp"
#include "tools/korvex-sim/SvgPictures.hpp"

namespace krx::test {
namespace {

using krx::sim::DatabaseRecord;
using krx::sim::ElementRecord;
using krx::sim::GroupRecord;
using krx::sim::Project;

// Encodes a 40 by 16 image of one solid colour into memory in the given Qt image format, giving
// bytes the host can hold as picture data.
QByteArray imageFile(QColor colour, const char* format = "PNG") {
    QImage image(40, 16, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Each database gets a fresh id and the next sequence number, so seq records creation order across
// databases, elements and groups.
API_DatabaseUnId addDatabase(Project& project, API_WindowTypeID type, const char* name, const char* ref) {
    DatabaseRecord db;
    db.id = project.newDatabaseId();
    db.type = type;
    db.name = name;
    db.ref = ref;
    db.seq = project.nextSeq++;
    project.databases[db.id] = db;
    return db.id;
}

// Places one picture element on layer 1 of the given database, storing the bytes as the element's
// picture data. The name is copied into a 256-unit field. The element is keyed by its new guid.
API_Guid addPicture(Project& project, const API_DatabaseUnId& database, API_Box box, const QByteArray& data,
                    const char* name = "tile") {
    ElementRecord e;
    e.element.header.typeID = API_PictureID;
    e.element.header.guid = project.newGuid();
    e.element.header.layer = 1;
    e.element.picture.destBox = box;
    GS::CopyToField(e.element.picture.pictName, 256, GS::UniString(name));
    e.pictureData.assign(data.constData(), static_cast<std::size_t>(data.size()));
    e.database = database;
    e.seq = project.nextSeq++;
    project.elements[e.element.header.guid] = e;
    return e.element.header.guid;
}

// Keeps a stack of the ids of the open elements, with an empty string for elements without an id.
// Each non-whitespace text is credited to every enclosing element that has an id, and to "(all)".
// Example: <g id="a"><text id="b">x</text></g> gives a:"x", b:"x", (all):"x".
std::map<QString, QString> idsAndTexts(const QByteArray& svg) {
    std::map<QString, QString> out;  // element id -> the texts inside it
    QXmlStreamReader xml(svg);
    std::vector<QString> open;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            open.push_back(xml.attributes().value("id").toString());
            if (!open.back().isEmpty()) {
                // Inserting the id here means an element with an id but no text still shows up,
                // with an empty string.
                out[open.back()];
            }
        } else if (token == QXmlStreamReader::EndElement) {
            open.pop_back();
        } else if (token == QXmlStreamReader::Characters && !xml.isWhitespace()) {
            for (const QString& id : open) {
                if (!id.isEmpty()) {
                    out[id] += xml.text().toString();
                }
            }
            out["(all)"] += xml.text().toString();
        }
    }
    return out;
}

class KorvexSimPictures : public IsolatedEnvironment {
protected:
    void SetUp() override {
        IsolatedEnvironment::SetUp();
        ensureGuiApplication();
        host_.reset();
    }
    void TearDown() override {
        host_.reset();
        IsolatedEnvironment::TearDown();
    }

    krx::sim::Host& host_ = krx::sim::Host::instance();
};

// A box in model units, the colour to fill it with, and the format used to encode the picture.
struct Tile {
    API_Box box;
    QColor colour;
    const char* format;
};

struct PictureCase {
    const char* name;
    std::vector<Tile> tiles;
};

TEST_F(KorvexSimPictures, EachTileIsDrawnInItsBoxTheRightWayUp) {
    const PictureCase cases[] = {
        {"side by side",
         {{{0, 0, 10, 4}, QColor(200, 30, 30), "PNG"}, {{10, 0, 20, 4}, QColor(30, 160, 60), "PNG"}}},
        // The host takes an unordered box as it comes; the picture still covers the rectangle.
        {"stacked, upper box unordered",
         {{{10, 8, 0, 4}, QColor(40, 60, 210), "PNG"}, {{0, 0, 10, 4}, QColor(230, 200, 20), "PNG"}}},
        {"not a PNG, and a small tile beside a large one",
         {{{0, 0, 16, 6}, QColor(120, 60, 20), "BMP"}, {{16, 0, 17, 1}, QColor(20, 120, 140), "JPG"}}},
        {"far from the origin",
         {{{1204.1, -318.5, 1206.1, -316.5}, QColor(150, 40, 150), "PNG"},
          {{1206.1, -318.5, 1208.1, -316.5}, QColor(70, 70, 200), "PNG"}}},
    };
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset per case so each project holds only that case's tiles.
        host_.reset();
        Project& project = host_.project();
        const API_DatabaseUnId worksheet = addDatabase(project, APIWind_WorksheetID, "color", "Hall north");
        std::map<QString, API_Box> boxes;
        for (const Tile& tile : c.tiles) {
            const API_Guid guid =
                addPicture(project, worksheet, tile.box, imageFile(tile.colour, tile.format));
            // The SVG id is expected to be "picture-" followed by the guid string with its braces
            // removed. That id is mapped back to the box the tile was given.
            QString id = "picture-" + QString::fromStdString(APIGuidToString(guid).ToCStr().str());
            boxes[id.remove('{').remove('}')] = tile.box;
        }
        const QByteArray svg = krx::sim::tool::databaseSvg(project, worksheet);
        // JPEG is lossy: its colour is compared more loosely.
        EXPECT_EQ(checkPictureColours(svg, 12).toStdString(), "") << svg.left(400).toStdString();

        const std::vector<SvgImage> images = svgImages(svg);
        ASSERT_EQ(images.size(), c.tiles.size());
        // One scale for all, x to the right and model y up.
        const SvgImage& first = images.front();
        const API_Box a = boxes.at(first.id);
        // One scale derived from the first image, e.g. a box 10 units wide drawn 100 wide gives
        // 10. fabs keeps an unordered box from giving a negative scale.
        const double scale = first.box.width() / std::fabs(a.xMax - a.xMin);
        for (const SvgImage& image : images) {
            ASSERT_EQ(boxes.count(image.id), 1u) << image.id.toStdString();
            const API_Box b = boxes.at(image.id);
            // fabs makes a box with min and max swapped, like {10, 8, 0, 4}, compare the same as
            // the ordered rectangle.
            EXPECT_NEAR(image.box.width(), scale * std::fabs(b.xMax - b.xMin), 0.02);
            EXPECT_NEAR(image.box.height(), scale * std::fabs(b.yMax - b.yMin), 0.02);
            // Horizontal offsets follow the smaller x of each box, so a tile whose left edge is 10
            // units right of the first one's lies 10 × scale to its right.
            EXPECT_NEAR(image.box.left() - first.box.left(),
                        scale * (std::min(b.xMin, b.xMax) - std::min(a.xMin, a.xMax)), 0.02);
            // SVG y grows downwards, so tops are compared by the larger model y. A box topping out
            // at y 4 lies (8 − 4) × scale below one topping out at y 8.
            EXPECT_NEAR(image.box.top() - first.box.top(),
                        scale * (std::max(a.yMin, a.yMax) - std::max(b.yMin, b.yMax)), 0.02);
        }
    }
}

TEST_F(KorvexSimPictures, AWorksheetShowsItsTitleGroupAndGhost) {
    Project& project = host_.project();
    const API_DatabaseUnId worksheet = addDatabase(project, APIWind_WorksheetID, "color", "Hall north");
    const API_DatabaseUnId section = addDatabase(project, APIWind_SectionID, "Hall north", "Korvex");
    const API_Guid left = addPicture(project, worksheet, {0, 0, 10, 4}, imageFile(QColor(200, 30, 30)));
    const API_Guid right = addPicture(project, worksheet, {10, 0, 20, 4}, imageFile(QColor(30, 30, 200)));
    // The ghost's own picture lies elsewhere, so its faint copy is not under the worksheet's.
    addPicture(project, section, {0, 6, 20, 10}, imageFile(QColor(20, 160, 40)));
    // Both pictures are locked and grouped on the worksheet, which the group's text must report as
    // "group of 2, locked".
    GroupRecord group;
    group.guid = project.newGuid();
    group.members = {left, right};
    project.element(left)->element.header.locked = true;
    project.element(right)->element.header.locked = true;
    group.database = worksheet;
    group.seq = project.nextSeq++;
    project.groups[group.guid] = group;
    // Puts the section behind the worksheet as its ghost, so the section's picture is drawn
    // faintly in the worksheet's SVG.
    API_GhostRecord ghost{};
    ghost.ghostDatabase = section;
    ghost.parentDatabase = worksheet;
    project.ghosts.push_back(ghost);

    const QByteArray svg = krx::sim::tool::databaseSvg(project, worksheet);
    const auto texts = idsAndTexts(svg);
    EXPECT_NE(texts.at("(all)").indexOf("Worksheet \"color\", reference ID \"Hall north\""), -1);
    QString groupId = "group-" + QString::fromStdString(APIGuidToString(group.guid).ToCStr().str());
    groupId.remove('{').remove('}');
    ASSERT_EQ(texts.count(groupId), 1u);
    EXPECT_EQ(texts.at(groupId), "group of 2, locked");
    EXPECT_NE(texts.at("(all)").indexOf("Ghost behind: section \"Korvex Hall north\""), -1);

    const std::vector<SvgImage> images = svgImages(svg);
    // Three images: the worksheet's two pictures plus the ghost's copy of the section picture,
    // which is the only one flagged as ghost.
    ASSERT_EQ(images.size(), 3u);
    EXPECT_EQ(std::count_if(images.begin(), images.end(), [](const SvgImage& i) { return i.ghost; }), 1);
    EXPECT_EQ(checkPictureColours(svg).toStdString(), "");

    // Drawn faintly: the ghost's green is lighter than the picture itself.
    const QImage rendered = renderSvg(svg);
    const auto ghostImage =
        std::find_if(images.begin(), images.end(), [](const SvgImage& i) { return i.ghost; });
    // Within the ghost's box the original green must be entirely absent, while the lighter colour
    // must exceed the 0.5 threshold.
    EXPECT_EQ(coverage(rendered, ghostImage->box, QColor(20, 160, 40), 12), 0.0);
    EXPECT_GT(coverage(rendered, ghostImage->box, QColor(196, 231, 201), 12), 0.5);
}

// Bytes that no image reader accepts get no image element. They get a text built from the
// picture's name instead, and the SVG must still render.
TEST_F(KorvexSimPictures, DataThatIsNoImageGetsAPlaceholder) {
    Project& project = host_.project();
    const API_DatabaseUnId worksheet = addDatabase(project, APIWind_WorksheetID, "shading", "S1");
    addPicture(project, worksheet, {0, 0, 4, 4}, QByteArray("not an image"), "broken");
    const QByteArray svg = krx::sim::tool::databaseSvg(project, worksheet);
    EXPECT_TRUE(svgImages(svg).empty());
    EXPECT_NE(idsAndTexts(svg).at("(all)").indexOf("broken (no readable image)"), -1);
    EXPECT_FALSE(renderSvg(svg).isNull());
}

TEST_F(KorvexSimPictures, TheFloorPlanShowsSectionsPointsAndTheCamera) {
    // The same project is built twice. Only the perspective case is expected to draw a camera.
    for (const bool perspective : {false, true}) {
        SCOPED_TRACE(perspective ? "3D in perspective" : "3D axonometric");
        host_.reset();
        Project& project = host_.project();
        ElementRecord cut;
        cut.element.header.typeID = API_CutPlaneID;
        cut.element.header.guid = project.newGuid();
        GS::CopyToField(cut.element.cutPlane.name, 256, GS::UniString("Hall north"));
        GS::CopyToField(cut.element.cutPlane.refId, 256, GS::UniString("Korvex"));
        // A cut plane drawn as a line across y 12.25 from x 20 to x 0, with its name and reference
        // id as the label that is checked below.
        cut.mainCoords = {{20, 12.25}, {0, 12.25}};
        cut.depthCoords = {{10, 12}, {10, 12}};
        cut.database = project.floorPlanId;
        cut.seq = project.nextSeq++;
        project.elements[cut.element.header.guid] = cut;
        ElementRecord point;
        point.element.header.typeID = API_ObjectID;
        point.element.header.guid = project.newGuid();
        point.element.object.pos = {2.415, 11.87};
        // The point's level 1.25 is expected as the label "+1.250", with a sign and three
        // decimals.
        point.element.object.level = 1.25;
        point.database = project.floorPlanId;
        point.seq = project.nextSeq++;
        project.elements[point.element.header.guid] = point;
        project.projection.isPersp = perspective;
        project.projection.persp.pos = {10, 0};
        project.projection.persp.target = {10, 12};
        addPicture(project, project.floorPlanId, {0, 0, 10, 8}, imageFile(QColor(210, 180, 120)));

        const QByteArray svg = krx::sim::tool::floorPlanSvg(project);
        const auto texts = idsAndTexts(svg);
        // texts is ordered by id, so this finds the alphabetically first id with the prefix. Each
        // prefix occurs once in this project.
        const auto withPrefix = [&](const QString& prefix) {
            return std::find_if(texts.begin(), texts.end(),
                                [&](const auto& e) { return e.first.startsWith(prefix); });
        };
        ASSERT_NE(withPrefix("cutplane-"), texts.end());
        EXPECT_EQ(withPrefix("cutplane-")->second, "Section Korvex Hall north");
        ASSERT_NE(withPrefix("point-"), texts.end());
        EXPECT_EQ(withPrefix("point-")->second, "+1.250");
        EXPECT_EQ(texts.count("camera"), perspective ? 1u : 0u);
        EXPECT_EQ(checkPictureColours(svg).toStdString(), "");
    }
}

TEST_F(KorvexSimPictures, OnePictureFilePerDatabaseThatHoldsPictures) {
    Project& project = host_.project();
    const API_DatabaseUnId worksheet = addDatabase(project, APIWind_WorksheetID, "color", "Hall north");
    // A database without pictures gets no file. floor-plan.svg is still expected even though the
    // floor plan holds no picture here.
    addDatabase(project, APIWind_SectionID, "Hall north", "Korvex");  // empty: no file
    const API_DatabaseUnId first = addDatabase(project, APIWind_ElevationID, "East/1", "Korvex");
    // Two elevations with the same name and reference id: the second file gets "-2" so it does not
    // overwrite the first. The "/" in the name becomes "-" in the file name.
    const API_DatabaseUnId second = addDatabase(project, APIWind_ElevationID, "East/1", "Korvex");
    for (const API_DatabaseUnId& db : {worksheet, first, second}) {
        addPicture(project, db, {0, 0, 1, 1}, imageFile(Qt::red));
    }
    const QDir folder(QString::fromStdString(tmp()));
    QStringList errors;
    const QStringList written = krx::sim::tool::writePictures(project, folder.path(), &errors);
    EXPECT_EQ(errors, QStringList());
    // Files are listed with the floor plan first, then in the order the databases were added.
    EXPECT_EQ(written, QStringList({"floor-plan.svg", "worksheet-Hall-north-color.svg",
                                    "elevation-Korvex-East-1.svg", "elevation-Korvex-East-1-2.svg"}));
    for (const QString& name : written) {
        EXPECT_TRUE(QFileInfo::exists(folder.filePath(name))) << name.toStdString();
    }
}

}  // namespace
}  // namespace krx::test
