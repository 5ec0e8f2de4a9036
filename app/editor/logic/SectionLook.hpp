#pragma once
// The nine section colours, the colour rule of a section, and the look of a
// section frame and its program label as plain values for the frame item.

#include <QColor>
#include <QList>
#include <QString>

#include "Ostrel/model/GraphSection.hpp"

namespace velorin {

inline constexpr int sectionColorCount = 9;

// Blue, purple, teal, pink, orange, mint, red, yellow, gray, in index order.
// The inspector offers them for sections and cables; cables with a colour
// index take theirs from here.
QList<QColor> sectionColors(bool dark);

// The section's chosen index clamped to 0…8, or, without one, byte 0 of its
// id's UUID: its two lowest bits pick blue, purple, teal or mint.
int sectionColorIndex(const ostrel::GraphSection& section);
QColor sectionColor(const ostrel::GraphSection& section, bool dark);

struct SectionFrameLook {
    double viewOpacity;    // the whole frame
    double fillOpacity;    // section colour over the body
    double borderOpacity;  // dashed border in the section colour
    double borderWidth;
};

// Selected frames stand out; a frame whose program is not running fades.
SectionFrameLook sectionFrameLook(bool selected, bool waiting);

// Fixed frame geometry in canvas points.
struct SectionFrameMetrics {
    static constexpr double cornerRadius = 18;
    static constexpr double dashOn = 8;
    static constexpr double dashOff = 5;
    static constexpr double headerHeight = 34;
    static constexpr double headerPadding = 12;
    static constexpr double headerSpacing = 6;
    static constexpr double headerFillOpacity = 0.1;
    static constexpr double nameFontPt = 13;
    static constexpr double handleSize = 24;
    static constexpr double handleInset = 16;  // handle centre from the bottom-right corner
    static constexpr double handleOpacity = 0.8;
    static constexpr double programIconSize = 18;
};

enum class LabelTone { running, waiting };

// The program label in a section header (and the binding badge of a card).
struct ProgramLabel {
    QString symbol;      // "link" or "link.badge.plus"
    QString text;        // plain text: the program's name, or "wartet auf " and the name
    LabelTone tone;      // platform green while running, secondary while waiting
    double iconOpacity;  // of the program's own icon
};

ProgramLabel programLabel(bool running, const QString& programName);
QColor labelToneColor(LabelTone tone, bool dark);

}  // namespace velorin
