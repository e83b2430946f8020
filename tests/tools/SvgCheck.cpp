/*
 * Checks korvex-sim's SVG pictures by their pixels. svgImages reads each image element's box and
 * decoded embedded bytes, and marks those inside an element whose id starts with "ghost-".
 * renderSvg paints the SVG onto white after ensureGuiApplication has made the offscreen
 * application that painting needs. checkPictureColours combines these: each non-ghost box must
 * look like its image on average, and an image's dominant colour must not show outside the boxes
 * of pictures that contain it.
 */
#include "tests/tools/SvgCheck.hpp"

#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>

namespace krx::test {

// Any existing application object, even one that is not a GUI application, is accepted as it is.
void ensureGuiApplication() {
    if (QCoreApplication::instance() != nullptr) {
        return;
    }
    // The platform is chosen when QGuiApplication is constructed, so the variable has to be set
    // first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // These are static because QGuiApplication keeps references to argc and argv for as long as it
    // lives, and the static unique_ptr keeps the application alive until the program exits.
    static int argc = 1;
    static char name[] = "korvex-sim-tests";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<QGuiApplication> app = std::make_unique<QGuiApplication>(argc, argv);
}

std::vector<SvgImage> svgImages(const QByteArray& svg) {
    std::vector<SvgImage> images;
    QXmlStreamReader xml(svg);
    // ghostDepth holds the depth of the outermost "ghost-" element. It is cleared when that
    // element's end tag arrives, before depth drops. For example, a ghost group at depth 2 sets it
    // to 2, an image at depth 3 is a ghost, and the group's end tag clears it.
    int ghostDepth = 0;  // > 0 inside the faint drawing of a ghost
    int depth = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (ghostDepth == depth) {
                ghostDepth = 0;
            }
            --depth;
            continue;
        }
        if (token != QXmlStreamReader::StartElement) {
            continue;
        }
        ++depth;
        const QXmlStreamAttributes a = xml.attributes();
        // A "ghost-" id nested inside a ghost leaves the recorded depth alone. Because this runs
        // before the name test, an image element that carries such an id is itself a ghost.
        if (ghostDepth == 0 && a.value("id").startsWith(QLatin1String("ghost-"))) {
            ghostDepth = depth;
        }
        if (xml.name() != QLatin1String("image")) {
            continue;
        }
        SvgImage image;
        image.ghost = ghostDepth != 0;
        image.id = a.value("id").toString();
        // A missing attribute reads as 0.
        image.box = QRectF(a.value("x").toDouble(), a.value("y").toDouble(), a.value("width").toDouble(),
                           a.value("height").toDouble());
        // Only the XLink-namespaced href is read. Data is taken only from a data URL with a comma
        // after its first character, and the bytes after the comma are treated as base64 whatever
        // media type is named. Otherwise data stays empty and decoding it fails later.
        const QString href = a.value("http://www.w3.org/1999/xlink", "href").toString();
        const int comma = href.indexOf(',');
        if (href.startsWith("data:") && comma > 0) {
            image.data = QByteArray::fromBase64(href.mid(comma + 1).toLatin1());
        }
        images.push_back(image);
    }
    return images;
}

QImage renderSvg(const QByteArray& svg) {
    ensureGuiApplication();
    QSvgRenderer renderer(svg);
    if (!renderer.isValid()) {
        return {};
    }
    const QSize size = renderer.defaultSize();
    // Transparent parts of the SVG read as white because the canvas is filled before painting.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(0, 0, size.width(), size.height()));
    painter.end();
    return image;
}

QColor dominantColour(const QImage& image) {
    std::map<QRgb, int> counts;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        for (int x = 0; x < rgb.width(); ++x) {
            // Alpha is masked off, so pixels that differ only in alpha count as one colour.
            ++counts[rgb.pixel(x, y) & 0xFFFFFF];
        }
    }
    // On a tie, max_element keeps the first entry, which is the lowest RGB value because the map
    // is ordered. An empty image gives an invalid QColor.
    const auto best = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    return best == counts.end() ? QColor() : QColor(best->first);
}

bool nearColour(QColor a, QColor b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

double coverage(const QImage& image, const QRectF& box, QColor colour, int tolerance, int inset) {
    // The box is rounded outward to whole pixels, then shrunk and clipped. For example, box
    // (10,10,20,20) with inset 2 gives (12,12) to (27,27), which is 256 pixels.
    const QRect area = box.toAlignedRect().adjusted(inset, inset, -inset, -inset).intersected(image.rect());
    if (area.isEmpty()) {
        return 0.0;
    }
    int near = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            near += nearColour(QColor(image.pixel(x, y)), colour, tolerance) ? 1 : 0;
        }
    }
    return static_cast<double>(near) / (area.width() * area.height());
}

int strayPixels(const QImage& image, const std::vector<QRectF>& boxes, QColor colour, int tolerance,
                int outset) {
    std::vector<QRect> allowed;
    for (const QRectF& box : boxes) {
        allowed.push_back(box.toAlignedRect().adjusted(-outset, -outset, outset, outset));
    }
    int stray = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Each pixel is tested against every allowed box, so the cost is the pixel count times
            // the box count.
            const bool inside =
                std::any_of(allowed.begin(), allowed.end(), [&](const QRect& r) { return r.contains(x, y); });
            stray += !inside && nearColour(QColor(image.pixel(x, y)), colour, tolerance) ? 1 : 0;
        }
    }
    return stray;
}

// The area is not clipped, so callers pass one that lies inside the image. An empty area gives an
// invalid QColor.
QColor meanColour(const QImage& image, const QRect& area) {
    double r = 0, g = 0, b = 0;
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c(image.pixel(x, y));
            r += c.red();
            g += c.green();
            b += c.blue();
            ++n;
        }
    }
    return n == 0 ? QColor() : QColor(qRound(r / n), qRound(g / n), qRound(b / n));
}

QString checkPictureColours(const QByteArray& svg, int tolerance, int meanTolerance) {
    const QImage rendered = renderSvg(svg);
    if (rendered.isNull()) {
        return "Qt Svg cannot read the picture";
    }
    std::vector<SvgImage> images = svgImages(svg);
    // Ghosts are dropped before decoding, so decoded[i] always belongs to images[i].
    images.erase(std::remove_if(images.begin(), images.end(), [](const SvgImage& i) { return i.ghost; }),
                 images.end());
    std::vector<QImage> decoded;
    for (const SvgImage& image : images) {
        decoded.push_back(QImage::fromData(image.data).convertToFormat(QImage::Format_RGB32));
        if (decoded.back().isNull()) {
            return image.id + ": the embedded image cannot be decoded";
        }
    }
    for (std::size_t i = 0; i < images.size(); ++i) {
        // Inside: the box looks like the tile, on average (stretching smooths a texture's details).
        const QRect inside =
            images[i].box.toAlignedRect().adjusted(3, 3, -3, -3).intersected(rendered.rect());
        const QColor expected = meanColour(decoded[i], decoded[i].rect());
        const QColor seen = meanColour(rendered, inside);
        if (inside.isEmpty() || !nearColour(seen, expected, meanTolerance)) {
            return QString("%1: its box looks %2 on average, its image %3")
                .arg(images[i].id, seen.name(), expected.name());
        }
        // Outside: the tile's own colour shows only where a picture holding it lies.
        const QColor colour = dominantColour(decoded[i]);
        // The share is counted exactly, with no tolerance and no inset. A 100×100 tile needs 500
        // pixels of its dominant colour, or the outside check is skipped.
        if (coverage(decoded[i], QRectF(decoded[i].rect()), colour, 0, 0) < 0.05) {
            continue;  // a texture without a colour of its own
        }
        std::vector<QRectF> showing;
        for (std::size_t j = 0; j < images.size(); ++j) {
            // Any image with even one pixel near the colour permits it inside its box, and that
            // includes image i itself.
            if (coverage(decoded[j], QRectF(decoded[j].rect()), colour, tolerance, 0) > 0) {
                showing.push_back(images[j].box);
            }
        }
        // Each permitted box is grown by the default outset of 2 pixels.
        const int stray = strayPixels(rendered, showing, colour, tolerance);
        if (stray > 0) {
            return QString("%1: its colour %2 appears in %3 pixels outside the pictures that show it")
                .arg(images[i].id, colour.name())
                .arg(stray);
        }
    }
    return {};
}

}  // namespace krx::test
