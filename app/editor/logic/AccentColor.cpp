/*
 * Resolves an accent role, given directly or derived from a node, to a colour for the light or
 * dark appearance.
 */
#include "app/editor/logic/AccentColor.hpp"

#include "app/editor/logic/StandardColors.hpp"
#include "app/editor/logic/Theme.hpp"

namespace velorin {

QColor accentColor(PaletteItem::Accent accent, bool dark) {
    switch (accent) {
        case PaletteItem::Accent::input: return Theme::color(ThemeColor::input, dark);
        case PaletteItem::Accent::output: return Theme::color(ThemeColor::output, dark);
        case PaletteItem::Accent::filter: return Theme::color(ThemeColor::filter, dark);
        case PaletteItem::Accent::effect: return Theme::color(ThemeColor::effect, dark);
        // The one role taken from the standard colours instead of the theme.
        case PaletteItem::Accent::teal: return standardColor(StandardColor::teal, dark);
    }
    // Reached only by a value outside the enumerators, which then looks like an input.
    return Theme::color(ThemeColor::input, dark);
}

QColor nodeAccentColor(const ostrel::AudioNode& node, bool dark) { return accentColor(PaletteItem::accent(node), dark); }

}  // namespace velorin
