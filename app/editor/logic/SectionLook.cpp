/*
 * Derives a section's colours, frame values and program label from plain inputs. A stored or
 * id-derived index is clamped and then picks from the colour list of the light or dark appearance,
 * while label tones go straight to the standard colours.
 */
#include "app/editor/logic/SectionLook.hpp"

#include <algorithm>

#include <QCoreApplication>

#include "app/editor/logic/StandardColors.hpp"

namespace velorin {
namespace {

// Shares the translation context of the section view.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(SectionView)
};

}  // namespace

QList<QColor> sectionColors(bool dark) {
    // Built once per appearance; QList shares the storage with every caller.
    static const auto build = [](bool d) {
        using C = StandardColor;
        QList<QColor> out;
        // Stored indexes and the automatic choice below refer to positions in this order, and the
        // length must match sectionColorCount, or the lookup by clamped index could run past the
        // end.
        for (C c : {C::blue, C::purple, C::teal, C::pink, C::orange, C::mint, C::red, C::yellow, C::gray})
            out << standardColor(c, d);
        return out;
    };
    static const QList<QColor> light = build(false), darkList = build(true);
    return dark ? darkList : light;
}

int sectionColorIndex(const ostrel::GraphSection& section) {
    std::int64_t index = 0;
    if (section.colorIndex) {
        index = *section.colorIndex;
    } else {
        static constexpr int automatic[] = {0, 1, 2, 5};
        // A first byte of 0x17 has the low bits 3 and so picks index 5, mint; the same id gives
        // the same colour each time.
        index = automatic[section.id.raw.bytes()[0] & 0x3];
    }
    // Clamped while still 64 bits wide, then narrowed: 12 becomes 8 and -1 becomes 0.
    return static_cast<int>(std::clamp<std::int64_t>(index, 0, sectionColorCount - 1));
}

QColor sectionColor(const ostrel::GraphSection& section, bool dark) {
    return sectionColors(dark).at(sectionColorIndex(section));
}

SectionFrameLook sectionFrameLook(bool selected, bool waiting) {
    return SectionFrameLook{
        waiting ? 0.65 : 1.0,
        waiting ? 0.025 : 0.05,
        selected ? 0.95 : 0.38,
        selected ? 2.2 : 1.3,
    };
}

ProgramLabel programLabel(bool running, const QString& programName) {
    if (running) return ProgramLabel{QStringLiteral("link"), programName, LabelTone::running, 1.0};
    return ProgramLabel{QStringLiteral("link.badge.plus"), Texts::tr("wartet auf %1").arg(programName),
                        LabelTone::waiting, 0.5};
}

QColor labelToneColor(LabelTone tone, bool dark) {
    return standardColor(tone == LabelTone::running ? StandardColor::green : StandardColor::secondary, dark);
}

}  // namespace velorin
