#pragma once

// Looks at korvex-sim's SVG pictures the way a person would: rendered by a real SVG renderer (Qt Svg),
// then the pixels inside and outside each picture's box are read.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>

#include <vector>

namespace krx::test {

// A picture as the SVG places it: its box in the SVG's units and the image embedded in it.
struct SvgImage {
    QString id;
    QRectF box;
    QByteArray data;     // the embedded image file's bytes
    bool ghost = false;  // drawn faintly, as part of a ghost
};

// Whether this build renders pictures in its checks. Qt's painting and image conversion hand work to
// threads of Qt's own pool, which ThreadSanitizer cannot follow in the uninstrumented Qt libraries: in
// that build a test that also runs the add-on's threads leaves the rendering to the other builds.
constexpr bool renderingIsChecked() {
#if defined(__SANITIZE_THREAD__)
    return false;
#else
    return true;
#endif
}

// Makes sure a QGuiApplication exists (offscreen), as Qt's painting of text needs one.
void ensureGuiApplication();

std::vector<SvgImage> svgImages(const QByteArray& svg);
// The SVG rendered at its own size onto white; a null image when Qt Svg cannot read it.
QImage renderSvg(const QByteArray& svg);

// The colour most pixels of the image have.
QColor dominantColour(const QImage& image);
bool nearColour(QColor a, QColor b, int tolerance);
// Share of the pixels inside `box` (shrunk by `inset` pixels on each side) near `colour`.
double coverage(const QImage& image, const QRectF& box, QColor colour, int tolerance, int inset = 2);
// Pixels near `colour` outside all `boxes` (each grown by `outset` pixels).
int strayPixels(const QImage& image, const std::vector<QRectF>& boxes, QColor colour, int tolerance,
                int outset = 2);

// For each embedded image that is not part of a ghost: its box looks like the image on average
// (within `meanTolerance` per channel), and the image's own colour (the colour most of its pixels
// have, when that is at least a twentieth of them) appears nowhere outside the boxes of the pictures
// whose images hold it. Returns the first problem found, empty when there is none.
QString checkPictureColours(const QByteArray& svg, int tolerance = 4, int meanTolerance = 12);

}  // namespace krx::test
