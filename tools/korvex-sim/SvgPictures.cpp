/*
 * Renders the host's project as SVG drawings: one of the floor plan, and one per worksheet,
 * section or elevation database that holds pictures. render collects the databases ghosted behind
 * the target and grows one Bounds over their content and its own. It builds a Canvas from those
 * bounds, then has SvgWriter draw the ghosts at quarter opacity before the database's own content,
 * so ghosts lie underneath. drawContent draws pictures and group outlines in any database; section
 * lines, height points and the camera are added on the floor plan alone, matching what
 * addContentBounds measures. picturedDatabases gives the file names that pictureNames and
 * writePictures share.
 */
#include "tools/korvex-sim/SvgPictures.hpp"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>
#include <set>

#include "tools/korvex-sim/ProjectText.hpp"

namespace krx::sim::tool {
namespace {

// kMargin surrounds the content on every side; kHeader is added above it for the title and the
// ghost notes.
constexpr double kMargin = 48.0;
constexpr double kHeader = 64.0;
// The pixel length that the larger of the content's width and height is scaled to.
constexpr double kTargetWidth = 960.0;
constexpr const char* kCutPlaneColour = "#1f4fd1";
constexpr const char* kElevationColour = "#c0392b";
constexpr const char* kPointColour = "#138a36";
constexpr const char* kCameraColour = "#8e44ad";
constexpr const char* kGroupColour = "#0b7285";
// Texts in blues rather than black and grey: scan tiles are mostly greys and earth tones, and nothing the
// drawing adds should be taken for a tile's colour.
constexpr const char* kTitleColour = "#1a2a5a";
constexpr const char* kNoteColour = "#6b7a99";

// A box in model units that grows point by point; min and max mean nothing while empty is still
// true.
struct Bounds {
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool empty = true;

    void add(double x, double y) {
        // Non-finite coordinates are skipped, so that one NaN or infinity cannot reach the scale
        // and turn every pixel coordinate into NaN.
        if (!std::isfinite(x) || !std::isfinite(y)) {
            return;
        }
        if (empty) {
            minX = maxX = x;
            minY = maxY = y;
            empty = false;
            return;
        }
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    // Adding both corners covers the box's whole extent even when its corners are swapped.
    void add(const API_Box& box) {
        add(box.xMin, box.yMin);
        add(box.xMax, box.yMax);
    }
};

// Puts the min and max corners in place, so widths and heights taken from the result are never
// negative, even for a destBox given in reverse.
API_Box ordered(const API_Box& box) {
    return {std::min(box.xMin, box.xMax), std::min(box.yMin, box.yMax), std::max(box.xMin, box.xMax),
            std::max(box.yMin, box.yMax)};
}

// Model coordinates to the drawing's pixels.
class Canvas {
public:
    // Content with nothing in it is drawn as the span 0..10 on both axes.
    explicit Canvas(Bounds bounds) {
        if (bounds.empty) {
            bounds.add(0, 0);
            bounds.add(10, 10);
        }
        double width = bounds.maxX - bounds.minX;
        double height = bounds.maxY - bounds.minY;
        // The 1e-9 floor avoids dividing by zero when all content is one point. Example: content
        // 20 wide and 5 high gives extent 20 and scale 48, so 960 by 240 pixels, and a canvas of
        // 1056 by 400 once margins and header are added.
        const double extent = std::max({width, height, 1e-9});
        scale_ = std::clamp(kTargetWidth / extent, 1e-3, 400.0);
        // A line or a point alone still gets a drawing of some height.
        if (height * scale_ < 120.0) {
            // Example: a single point has extent 1e-9, so the scale clamps to 400, and pad =
            // (120/400 - 0)/2 = 0.15 gives it 0.3 model units, that is 120 pixels, of height.
            // Width is padded the same way to 240 pixels.
            const double pad = (120.0 / scale_ - height) / 2;
            bounds.minY -= pad;
            bounds.maxY += pad;
            height = bounds.maxY - bounds.minY;
        }
        if (width * scale_ < 240.0) {
            const double pad = (240.0 / scale_ - width) / 2;
            bounds.minX -= pad;
            bounds.maxX += pad;
            width = bounds.maxX - bounds.minX;
        }
        bounds_ = bounds;
        width_ = width * scale_ + 2 * kMargin;
        height_ = height * scale_ + 2 * kMargin + kHeader;
    }

    // The x offset starts at the margin; y is measured down from maxY, because model y points up
    // and SVG y down, so maxY lands just under the header and margin.
    double x(double modelX) const { return kMargin + (modelX - bounds_.minX) * scale_; }
    double y(double modelY) const { return kHeader + kMargin + (bounds_.maxY - modelY) * scale_; }
    // Scales a distance with no offset, for widths, heights and lengths.
    double length(double modelLength) const { return modelLength * scale_; }
    double width() const { return width_; }
    double height() const { return height_; }

private:
    Bounds bounds_;
    double scale_ = 1.0;
    double width_ = 0;
    double height_ = 0;
};

// Two fixed decimals, so every number in the SVG has the same form whatever its size.
QString num(double value) {
    return QString::number(value, 'f', 2);
}

QString idText(const char* prefix, const API_Guid& guid) {
    return QString::fromLatin1(prefix) + guidText(guid);
}

// The picture data as a data URI a browser and Qt Svg both show; images of other formats are
// converted to PNG. Empty when the data is no image at all.
QString imageHref(const std::string& data) {
    // PNG and JPEG are recognised by their leading signature bytes and embedded as they are. Any
    // other data goes through QImage and is re-encoded as PNG.
    QByteArray bytes(data.data(), static_cast<int>(data.size()));
    QString mime;
    if (bytes.startsWith("\x89PNG\r\n\x1a\n")) {
        mime = "image/png";
    } else if (bytes.startsWith("\xFF\xD8\xFF")) {
        mime = "image/jpeg";
    } else {
        QImage image;
        // Data QImage cannot read yields an empty string, which drawPictures turns into a hatched
        // placeholder.
        if (!image.loadFromData(bytes)) {
            return {};
        }
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        bytes = png;
        mime = "image/png";
    }
    return "data:" + mime + ";base64," + QString::fromLatin1(bytes.toBase64());
}

// Scans every element of the project and keeps those of this database and type. They are sorted by
// seq so the drawing order does not depend on the map's key order.
std::vector<const ElementRecord*> elementsIn(const Project& project, const API_DatabaseUnId& database,
                                             API_ElemTypeID type) {
    std::vector<const ElementRecord*> out;
    for (const auto& entry : project.elements) {
        if (entry.second.database == database && entry.second.element.header.typeID == type) {
            out.push_back(&entry.second);
        }
    }
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->seq < b->seq; });
    return out;
}

// Same as elementsIn, for the groups of one database.
std::vector<const GroupRecord*> groupsIn(const Project& project, const API_DatabaseUnId& database) {
    std::vector<const GroupRecord*> out;
    for (const auto& entry : project.groups) {
        if (entry.second.database == database) {
            out.push_back(&entry.second);
        }
    }
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->seq < b->seq; });
    return out;
}

// The box around a group's members that are pictures (nested groups included).
bool groupBox(const Project& project, const GroupRecord& group, Bounds& bounds, int depth = 0) {
    // The depth cap stops groups that contain one another from recursing without end. Bounds is
    // added to, never reset, so each caller passes a fresh one. The result is false when no
    // member, however nested, is a picture.
    if (depth > 16) {
        return false;
    }
    for (const API_Guid& member : group.members) {
        const auto element = project.elements.find(member);
        if (element != project.elements.end() && element->second.element.header.typeID == API_PictureID) {
            bounds.add(element->second.element.picture.destBox);
        }
        // A member is looked up both as an element and as a group; a nested group's own result is
        // ignored, because its pictures land in the shared bounds.
        const auto nested = project.groups.find(member);
        if (nested != project.groups.end()) {
            groupBox(project, nested->second, bounds, depth + 1);
        }
    }
    return !bounds.empty;
}

// Only the project's floorPlanId counts; other databases get no section lines, points or camera.
bool isFloorPlan(const Project& project, const API_DatabaseUnId& database) {
    return database == project.floorPlanId;
}

// Everything drawn for a database's content, for the drawing's extent.
void addContentBounds(const Project& project, const API_DatabaseUnId& database, Bounds& bounds) {
    // Measures what drawContent draws, so the canvas covers it: pictures in any database, and on
    // the floor plan also both coordinate lists of every cut plane and elevation, each object's
    // position, and a perspective camera's position and target.
    for (const ElementRecord* picture : elementsIn(project, database, API_PictureID)) {
        bounds.add(picture->element.picture.destBox);
    }
    if (!isFloorPlan(project, database)) {
        return;
    }
    for (API_ElemTypeID type : {API_CutPlaneID, API_ElevationID}) {
        for (const ElementRecord* section : elementsIn(project, database, type)) {
            for (const auto* coords : {&section->mainCoords, &section->depthCoords}) {
                for (const API_Coord& c : *coords) {
                    bounds.add(c.x, c.y);
                }
            }
        }
    }
    for (const ElementRecord* object : elementsIn(project, database, API_ObjectID)) {
        bounds.add(object->element.object.pos.x, object->element.object.pos.y);
    }
    if (project.projection.isPersp) {
        bounds.add(project.projection.persp.pos.x, project.projection.persp.pos.y);
        bounds.add(project.projection.persp.target.x, project.projection.persp.target.y);
    }
}

// Wraps a QXmlStreamWriter writing into out. The constructor opens the root svg with the canvas's
// size, a white background and the title; finish must follow all drawing to close the root element
// and the document. canvas_ is a reference, so the Canvas must outlive the writer.
class SvgWriter {
public:
    SvgWriter(QByteArray* out, const Canvas& canvas, const QString& title) : xml_(out), canvas_(canvas) {
        xml_.setAutoFormatting(true);
        xml_.setAutoFormattingIndent(1);
        xml_.writeStartDocument();
        xml_.writeStartElement("svg");
        // The xlink namespace serves the embedded images' href attribute.
        xml_.writeDefaultNamespace("http://www.w3.org/2000/svg");
        xml_.writeNamespace("http://www.w3.org/1999/xlink", "xlink");
        xml_.writeAttribute("version", "1.1");
        xml_.writeAttribute("width", num(canvas.width()));
        xml_.writeAttribute("height", num(canvas.height()));
        xml_.writeAttribute("viewBox", "0 0 " + num(canvas.width()) + " " + num(canvas.height()));
        xml_.writeTextElement("title", title);
        // The background rectangle comes first, so everything after it is painted over it.
        rect(0, 0, canvas.width(), canvas.height(), "white", "none");
        // The title sits at y 30 inside the header band; render starts the ghost notes below it at
        // 52.
        text(kMargin, 30, title, kTitleColour, 18, "bold");
    }

    void finish() {
        xml_.writeEndElement();
        xml_.writeEndDocument();
    }

    QXmlStreamWriter& xml() { return xml_; }
    const Canvas& canvas() const { return canvas_; }

    // All arguments are in pixels; callers convert model values with the Canvas first.
    void rect(double x, double y, double w, double h, const QString& fill, const QString& stroke) {
        xml_.writeEmptyElement("rect");
        xml_.writeAttribute("x", num(x));
        xml_.writeAttribute("y", num(y));
        xml_.writeAttribute("width", num(w));
        xml_.writeAttribute("height", num(h));
        xml_.writeAttribute("fill", fill);
        xml_.writeAttribute("stroke", stroke);
    }

    void text(double x, double y, const QString& content, const QString& colour, int size,
              const QString& weight = "normal", const QString& anchor = "start") {
        xml_.writeStartElement("text");
        xml_.writeAttribute("x", num(x));
        xml_.writeAttribute("y", num(y));
        xml_.writeAttribute("font-family", "sans-serif");
        xml_.writeAttribute("font-size", QString::number(size));
        xml_.writeAttribute("font-weight", weight);
        xml_.writeAttribute("text-anchor", anchor);
        xml_.writeAttribute("fill", colour);
        xml_.writeCharacters(content);
        xml_.writeEndElement();
    }

    // An empty dash draws a solid line.
    void line(double x1, double y1, double x2, double y2, const QString& colour, double width,
              const QString& dash = {}) {
        xml_.writeEmptyElement("line");
        xml_.writeAttribute("x1", num(x1));
        xml_.writeAttribute("y1", num(y1));
        xml_.writeAttribute("x2", num(x2));
        xml_.writeAttribute("y2", num(y2));
        xml_.writeAttribute("stroke", colour);
        xml_.writeAttribute("stroke-width", num(width));
        if (!dash.isEmpty()) {
            xml_.writeAttribute("stroke-dasharray", dash);
        }
    }

    void circle(double cx, double cy, double r, const QString& fill) {
        xml_.writeEmptyElement("circle");
        xml_.writeAttribute("cx", num(cx));
        xml_.writeAttribute("cy", num(cy));
        xml_.writeAttribute("r", num(r));
        xml_.writeAttribute("fill", fill);
    }

    // An arrow from (x1, y1) to (x2, y2), in pixels, with its head at the end.
    void arrow(double x1, double y1, double x2, double y2, const QString& colour) {
        line(x1, y1, x2, y2, colour, 2);
        // A zero-length arrow keeps its line but gets no head, since no direction can be derived.
        const double length = std::hypot(x2 - x1, y2 - y1);
        if (length < 1e-6) {
            return;
        }
        // The head's tip is the end point and its base lies 9 pixels back, 4.5 pixels to each side
        // along the perpendicular (-uy, ux). Example: from (0,0) to (20,0) the points are (20,0),
        // (11,4.5) and (11,-4.5).
        const double ux = (x2 - x1) / length;
        const double uy = (y2 - y1) / length;
        const double head = 9.0;
        xml_.writeEmptyElement("polygon");
        xml_.writeAttribute("points", num(x2) + "," + num(y2) + " " + num(x2 - head * ux - head * 0.5 * uy) +
                                          "," + num(y2 - head * uy + head * 0.5 * ux) + " " +
                                          num(x2 - head * ux + head * 0.5 * uy) + "," +
                                          num(y2 - head * uy - head * 0.5 * ux));
        xml_.writeAttribute("fill", colour);
    }

private:
    QXmlStreamWriter xml_;
    const Canvas& canvas_;
};

void drawPictures(SvgWriter& svg, const Project& project, const API_DatabaseUnId& database) {
    const Canvas& c = svg.canvas();
    for (const ElementRecord* picture : elementsIn(project, database, API_PictureID)) {
        const API_PictureType& pic = picture->element.picture;
        // The SVG origin of a box is its top left, which is the model's xMin and yMax after the y
        // flip.
        const API_Box box = ordered(pic.destBox);
        const double x = c.x(box.xMin);
        const double y = c.y(box.yMax);
        const double w = c.length(box.xMax - box.xMin);
        const double h = c.length(box.yMax - box.yMin);
        const QString name = qText(GS::UniString(pic.pictName));
        const QString href = imageHref(picture->pictureData);
        QXmlStreamWriter& xml = svg.xml();
        if (href.isEmpty()) {
            // Data the host accepted but no image reader understands: a hatched placeholder.
            xml.writeStartElement("g");
            xml.writeAttribute("id", idText("picture-", picture->element.header.guid));
            svg.rect(x, y, w, h, "#eeeeee", "#555555");
            svg.line(x, y, x + w, y + h, "#555555", 1);
            svg.line(x, y + h, x + w, y, "#555555", 1);
            xml.writeTextElement("title", name + " (no readable image)");
            xml.writeEndElement();
            continue;
        }
        xml.writeStartElement("image");
        xml.writeAttribute("id", idText("picture-", picture->element.header.guid));
        xml.writeAttribute("x", num(x));
        xml.writeAttribute("y", num(y));
        xml.writeAttribute("width", num(w));
        xml.writeAttribute("height", num(h));
        // The host stretches a picture to its box.
        xml.writeAttribute("preserveAspectRatio", "none");
        // The href goes into the xlink namespace declared on the root element.
        xml.writeAttribute("http://www.w3.org/1999/xlink", "href", href);
        // The title element becomes the picture's tooltip and tells whether it is locked.
        xml.writeTextElement("title", name + (picture->element.header.locked ? " (locked)" : ""));
        xml.writeEndElement();
    }
}

void drawGroups(SvgWriter& svg, const Project& project, const API_DatabaseUnId& database) {
    const Canvas& c = svg.canvas();
    for (const GroupRecord* group : groupsIn(project, database)) {
        Bounds bounds;
        // Groups that hold no pictures, directly or nested, have no box and are not drawn.
        if (!groupBox(project, *group, bounds)) {
            continue;
        }
        // The outline sits 4 pixels outside the member pictures, with the label 6 pixels above it.
        const double pad = 4.0;
        const double x = c.x(bounds.minX) - pad;
        const double y = c.y(bounds.maxY) - pad;
        QXmlStreamWriter& xml = svg.xml();
        xml.writeStartElement("g");
        xml.writeAttribute("id", idText("group-", group->guid));
        xml.writeEmptyElement("rect");
        xml.writeAttribute("x", num(x));
        xml.writeAttribute("y", num(y));
        xml.writeAttribute("width", num(c.length(bounds.maxX - bounds.minX) + 2 * pad));
        xml.writeAttribute("height", num(c.length(bounds.maxY - bounds.minY) + 2 * pad));
        xml.writeAttribute("fill", "none");
        xml.writeAttribute("stroke", kGroupColour);
        xml.writeAttribute("stroke-width", "2");
        xml.writeAttribute("stroke-dasharray", "8 4");
        // The count is of all members, including non-pictures and nested groups, not only the
        // pictures that make the box.
        svg.text(x, y - 6,
                 QString("group of %1%2")
                     .arg(group->members.size())
                     .arg(project.groupLocked(*group) ? ", locked" : ""),
                 kGroupColour, 12);
        xml.writeEndElement();
    }
}

void drawSectionLines(SvgWriter& svg, const Project& project) {
    const Canvas& c = svg.canvas();
    for (API_ElemTypeID type : {API_CutPlaneID, API_ElevationID}) {
        const bool cut = type == API_CutPlaneID;
        const QString colour = cut ? kCutPlaneColour : kElevationColour;
        // Section lines are always read from the floor plan, whichever database the drawing is
        // for.
        for (const ElementRecord* e : elementsIn(project, project.floorPlanId, type)) {
            // Only the first two main coordinates are drawn; a line with fewer is skipped.
            if (e->mainCoords.size() < 2) {
                continue;
            }
            // The section data is read from the union member that matches the type.
            const API_SectionElemType& s = cut ? e->element.cutPlane : e->element.elevation;
            const API_Coord a = e->mainCoords[0];
            const API_Coord b = e->mainCoords[1];
            QXmlStreamWriter& xml = svg.xml();
            xml.writeStartElement("g");
            xml.writeAttribute("id", idText(cut ? "cutplane-" : "elevation-", e->element.header.guid));
            // Cut planes are drawn solid and elevations dashed, so the two stay apart even where
            // their colours are hard to tell.
            svg.line(c.x(a.x), c.y(a.y), c.x(b.x), c.y(b.y), colour, 2.5, cut ? QString() : QString("10 5"));
            // The markers at both ends, and the viewing direction towards the depth line.
            svg.circle(c.x(a.x), c.y(a.y), 6, colour);
            svg.circle(c.x(b.x), c.y(b.y), 6, colour);
            const double mx = (c.x(a.x) + c.x(b.x)) / 2;
            const double my = (c.y(a.y) + c.y(b.y)) / 2;
            // The arrow leaves the line's middle towards the first depth coordinate and is always
            // 28 pixels long, whatever the depth's distance. It is worked out in pixels, so the y
            // flip is already applied; a depth point on the middle gives no arrow.
            if (!e->depthCoords.empty()) {
                const double dx = c.x(e->depthCoords[0].x) - mx;
                const double dy = c.y(e->depthCoords[0].y) - my;
                const double d = std::hypot(dx, dy);
                if (d > 1e-9) {
                    svg.arrow(mx, my, mx + 28 * dx / d, my + 28 * dy / d, colour);
                }
            }
            const QString name = qText(GS::UniString(s.name));
            const QString ref = qText(GS::UniString(s.refId));
            // Above the middle of the line, where it stays inside the drawing whatever the line's length.
            svg.text(mx, my - 12, (cut ? "Section " : "Elevation ") + ref + (ref.isEmpty() ? "" : " ") + name,
                     colour, 13, "bold", "middle");
            xml.writeEndElement();
        }
    }
}

void drawHeightPoints(SvgWriter& svg, const Project& project) {
    const Canvas& c = svg.canvas();
    for (const ElementRecord* e : elementsIn(project, project.floorPlanId, API_ObjectID)) {
        const API_ObjectType& o = e->element.object;
        svg.xml().writeStartElement("g");
        svg.xml().writeAttribute("id", idText("point-", e->element.header.guid));
        svg.circle(c.x(o.pos.x), c.y(o.pos.y), 4, kPointColour);
        // The level is shown signed with three decimals, such as "+1.250" or "-0.300", 7 pixels
        // right of the dot and 4 pixels down so that it sits beside it.
        svg.text(c.x(o.pos.x) + 7, c.y(o.pos.y) + 4, QString::asprintf("%+.3f", o.level), kPointColour, 11);
        svg.xml().writeEndElement();
    }
}

void drawCamera(SvgWriter& svg, const Project& project) {
    // A camera is drawn only for a perspective view; an axonometric 3D view has no position to
    // show.
    if (!project.projection.isPersp) {
        return;
    }
    const Canvas& c = svg.canvas();
    const API_PerspPars& p = project.projection.persp;
    svg.xml().writeStartElement("g");
    svg.xml().writeAttribute("id", "camera");
    // The view cone's edges, faint, then the viewing direction.
    const double dx = p.target.x - p.pos.x;
    const double dy = p.target.y - p.pos.y;
    const double reach = std::max(std::hypot(dx, dy), 1e-9);
    const double half = p.viewCone / 2 * M_PI / 180;
    // length(1.0) is the scale, so edge is 140 pixels in model units, and the cone's edges stay
    // that long at any zoom.
    const double edge = 140.0 / std::max(c.length(1.0), 1e-9);  // 140 pixels, in model units
    for (const double turn : {-half, half}) {
        // Turns the unit direction by plus and minus half the cone. Example: a 60 degree cone
        // turns it by 30 degrees each way.
        const double ex = (dx * std::cos(turn) - dy * std::sin(turn)) / reach * edge;
        const double ey = (dx * std::sin(turn) + dy * std::cos(turn)) / reach * edge;
        svg.line(c.x(p.pos.x), c.y(p.pos.y), c.x(p.pos.x + ex), c.y(p.pos.y + ey), kCameraColour, 1, "4 3");
    }
    // The arrow runs at true length from the camera to its target.
    svg.arrow(c.x(p.pos.x), c.y(p.pos.y), c.x(p.target.x), c.y(p.target.y), kCameraColour);
    svg.circle(c.x(p.pos.x), c.y(p.pos.y), 6, kCameraColour);
    svg.text(c.x(p.pos.x) + 9, c.y(p.pos.y) + 16,
             QString::asprintf("camera at %.2f m, view cone %.0f°", p.cameraZ, p.viewCone), kCameraColour,
             12);
    svg.xml().writeEndElement();
}

// Pictures come first, so group outlines and floor plan marks are painted over them.
void drawContent(SvgWriter& svg, const Project& project, const API_DatabaseUnId& database) {
    drawPictures(svg, project, database);
    drawGroups(svg, project, database);
    if (isFloorPlan(project, database)) {
        drawSectionLines(svg, project);
        drawHeightPoints(svg, project);
        drawCamera(svg, project);
    }
}

QByteArray render(const Project& project, const API_DatabaseUnId& database, const QString& title) {
    // Ghost records whose database no longer exists are dropped, so the label lookup below always
    // finds a record.
    std::vector<API_DatabaseUnId> ghosts;
    for (const API_GhostRecord& ghost : project.ghosts) {
        if (ghost.parentDatabase == database && project.database(ghost.ghostDatabase) != nullptr) {
            ghosts.push_back(ghost.ghostDatabase);
        }
    }
    // The bounds include the ghosts' content, so one canvas fits both.
    Bounds bounds;
    addContentBounds(project, database, bounds);
    for (const API_DatabaseUnId& ghost : ghosts) {
        addContentBounds(project, ghost, bounds);
    }
    // The canvas is declared before the writer, which keeps a reference to it.
    const Canvas canvas(bounds);
    QByteArray out;
    SvgWriter svg(&out, canvas, title);
    for (std::size_t i = 0; i < ghosts.size(); ++i) {
        const DatabaseRecord* ghost = project.database(ghosts[i]);
        // One note per ghost, 14 pixels apart below the title.
        svg.text(kMargin, 52 + 14.0 * static_cast<double>(i), "Ghost behind: " + databaseLabel(*ghost),
                 kNoteColour, 12);
        svg.xml().writeStartElement("g");
        svg.xml().writeAttribute("id", "ghost-" + guidText(ghosts[i].elemSetId));
        // The ghost's group is drawn at quarter opacity and before the database's own content, so
        // the ghost appears faint and behind.
        svg.xml().writeAttribute("opacity", "0.25");
        drawContent(svg, project, ghosts[i]);
        svg.xml().writeEndElement();
    }
    drawContent(svg, project, database);
    svg.finish();
    return out;
}

// Changes only the first character; an empty text is returned as is.
QString capitalised(QString text) {
    if (!text.isEmpty()) {
        text[0] = text[0].toUpper();
    }
    return text;
}

}  // namespace

QByteArray floorPlanSvg(const Project& project) {
    // Without a record for the current story the title is just "Floor plan"; otherwise it reads
    // like: Floor plan, current story 1 "First Floor".
    const StoryRecord* story = project.story(project.currentStory);
    QString title = "Floor plan";
    if (story != nullptr) {
        title += QString(", current story %1 \"%2\"").arg(story->index).arg(qText(story->name));
    }
    return render(project, project.floorPlanId, title);
}

QByteArray databaseSvg(const Project& project, const API_DatabaseUnId& database) {
    const DatabaseRecord* record = project.database(database);
    // An unknown database yields no bytes; picturedDatabases only passes databases it found in the
    // project.
    if (record == nullptr) {
        return {};
    }
    const QString name = qText(record->name);
    const QString ref = qText(record->ref);
    QString title = capitalised(windowTypeName(record->type)) + " \"" + name + "\"";
    // Example title: Worksheet "Hall", reference ID "W1"; without a reference ID it ends in ", no
    // reference ID".
    title += ref.isEmpty() ? QString(", no reference ID") : ", reference ID \"" + ref + "\"";
    return render(project, database, title);
}

QString databaseSvgName(const DatabaseRecord& database) {
    // File names are at most 255 bytes; this keeps the whole name, identifier and counter included,
    // well below that.
    constexpr int kLongestTitle = 100;
    // Compiled once; each run of other characters becomes a single '-'.
    static const QRegularExpression unsafe("[^A-Za-z0-9._]+");
    QString title = qText(database.title()).replace(unsafe, "-");
    // The title is stripped of leading '-' and '.' and of trailing '-', so that no "--" or "-." is
    // formed where it is joined to the type.
    while (title.startsWith('-') || title.startsWith('.')) {
        title.remove(0, 1);
    }
    while (title.endsWith('-')) {
        title.chop(1);
    }
    // Example: a title of 150 characters keeps its first 100, then '-' and the identifier, so two
    // long titles that start alike still get different names.
    if (title.size() > kLongestTitle) {
        title = title.left(kLongestTitle) + "-" + guidText(database.id.elemSetId);
    }
    QString type = windowTypeName(database.type);
    type.replace(' ', '-');
    // An empty title leaves only the type, such as "worksheet.svg".
    return type + (title.isEmpty() ? QString() : "-" + title) + ".svg";
}

namespace {

// The databases that get a picture, each with its file name, in the order they were made.
std::vector<std::pair<QString, const DatabaseRecord*>> picturedDatabases(const Project& project) {
    std::vector<const DatabaseRecord*> databases;
    for (const auto& entry : project.databases) {
        const DatabaseRecord& db = entry.second;
        // Only worksheets, sections and elevations with at least one picture get a drawing.
        const bool kind =
            db.type == APIWind_WorksheetID || db.type == APIWind_SectionID || db.type == APIWind_ElevationID;
        if (kind && !elementsIn(project, db.id, API_PictureID).empty()) {
            databases.push_back(&db);
        }
    }
    // Sorting by seq makes the numbered suffixes below go to the same databases on every run.
    std::sort(databases.begin(), databases.end(), [](auto* a, auto* b) { return a->seq < b->seq; });
    std::vector<std::pair<QString, const DatabaseRecord*>> out;
    // Seeded with the floor plan's name, so no database can take it.
    std::set<QString> names{"floor-plan.svg"};
    for (const DatabaseRecord* db : databases) {
        QString name = databaseSvgName(*db);
        // A taken name gets "-N" before ".svg", with N counting from 2 until the name is free.
        // Example: two worksheets titled Hall give worksheet-Hall.svg and worksheet-Hall-2.svg.
        for (int n = 2; names.count(name) != 0; ++n) {
            name = databaseSvgName(*db);
            name.insert(name.size() - 4, QString("-%1").arg(n));
        }
        names.insert(name);
        out.emplace_back(name, db);
    }
    return out;
}

}  // namespace

// Uses the same naming as writePictures, so the names match without drawing anything.
QStringList pictureNames(const Project& project) {
    QStringList names{"floor-plan.svg"};
    for (const auto& [name, db] : picturedDatabases(project)) {
        names << name;
    }
    return names;
}

// Every drawing is rendered before any file is written. folder must already exist, since it is not
// created here.
QStringList writePictures(const Project& project, const QString& folder, QStringList* errors) {
    std::vector<std::pair<QString, QByteArray>> files;
    files.emplace_back("floor-plan.svg", floorPlanSvg(project));
    for (const auto& [name, db] : picturedDatabases(project)) {
        files.emplace_back(name, databaseSvg(project, db->id));
    }
    QStringList written;
    for (const auto& [name, content] : files) {
        QFile file(folder + "/" + name);
        // A file that will not open, or takes fewer bytes than were given, is named in errors when
        // errors is not null. It is then skipped, and the other files are still written.
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
            if (errors != nullptr) {
                *errors << file.fileName() + ": " + file.errorString();
            }
            continue;
        }
        written << name;
    }
    return written;
}

}  // namespace krx::sim::tool
