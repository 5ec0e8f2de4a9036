#pragma once
// The shared palette colour behind a catalogue accent role.
#include <QColor>

#include "app/model/palette/PaletteItem.hpp"

namespace velorin {

QColor accentColor(PaletteItem::Accent accent, bool dark);
QColor nodeAccentColor(const ostrel::AudioNode& node, bool dark);

}  // namespace velorin
