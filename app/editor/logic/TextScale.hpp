#pragma once
// The program's own texts are drawn at fixed pixel sizes laid out beside a
// 13-pixel body text. When the system font is larger or smaller (desktops
// use 9 to 11 pt and more), these sizes follow it in proportion, so they
// never look small beside the texts that Qt draws in the system font.
#include <QFont>

namespace velorin {

// The body size the fixed sizes were laid out for.
inline constexpr double referenceBodyPixels = 13;

// The factor for a system font of `systemPixels` (0 or less: 1).
double textScaleFor(double systemPixels);

// The factor for the application's font now (main thread).
double systemTextScale();

// `pixels` (as laid out at the reference body size) scaled by the
// factor, rounded to whole pixels and at least 1.
int scaledPixels(double pixels);

// A font of the application's family at the scaled pixel size.
QFont scaledPixelFont(double pixels, QFont::Weight weight = QFont::Normal);

}  // namespace velorin
