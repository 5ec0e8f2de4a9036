/*
 * Scales fixed pixel sizes by the ratio of the application font to the reference body size, which
 * is cached until that font changes.
 */
#include "app/editor/logic/TextScale.hpp"

#include <algorithm>
#include <cmath>

#include <QFontInfo>
#include <QGuiApplication>

namespace velorin {

double textScaleFor(double systemPixels) { return systemPixels > 0 ? systemPixels / referenceBodyPixels : 1.0; }

double systemTextScale() {
    // Looked up once per font: painters ask on every repaint.
    static QFont known;
    static double scale = 1;
    static bool resolved = false;
    const QFont font = QGuiApplication::font();
    if (!resolved || font != known) {
        known = font;
        // QFontInfo reports pixels even for a font set in points, where QFont::pixelSize gives -1.
        scale = textScaleFor(QFontInfo(font).pixelSize());
        resolved = true;
    }
    return scale;
}

// With a 16-pixel system font, 11 becomes 13.54 and rounds to 14.
int scaledPixels(double pixels) { return std::max(1, static_cast<int>(std::lround(pixels * systemTextScale()))); }

QFont scaledPixelFont(double pixels, QFont::Weight weight) {
    QFont font;
    font.setPixelSize(scaledPixels(pixels));
    font.setWeight(weight);
    return font;
}

}  // namespace velorin
