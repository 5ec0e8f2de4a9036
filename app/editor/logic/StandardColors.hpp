#pragma once
// The platform's standard colours, as one fixed table of our own: Linux
// desktops have no such named set, and the section colours, link badges,
// warnings and secondary texts must look the same everywhere.

#include <QColor>

namespace velorin {

enum class StandardColor {
    blue,
    purple,
    teal,
    pink,
    orange,
    mint,
    red,
    yellow,
    gray,
    green,
    accent,     // selection and default tint
    label,      // primary text
    secondary,  // secondary text and symbols
    tertiary,   // hints and empty states
};

// The colour in the given appearance.
QColor standardColor(StandardColor which, bool dark);

}  // namespace velorin
