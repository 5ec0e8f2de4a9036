#pragma once
// The application's own icon set: one small monochrome SVG per symbol name
// ("mic.fill", "trash", "link.badge.plus", …), tinted to any colour. An
// unknown name draws a neutral glyph, so a missing icon never leaves a gap.

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

namespace velorin {

class Icons {
public:
    // Whether the set has a drawing for the name.
    static bool has(const QString& name);
    // Every name of the set, sorted.
    static QStringList names();

    // main thread. An icon that draws the symbol in the colour at any size;
    // disabled, it draws at reduced opacity.
    static QIcon icon(const QString& name, const QColor& color);
    // main thread. The symbol tinted and fitted into a square of `pixels`
    // device pixels (kept in a small cache).
    static QImage image(const QString& name, const QColor& color, int pixels);

    // The name drawn for an unknown symbol.
    static QString fallbackName() { return QStringLiteral("fallback"); }
};

}  // namespace velorin
