#pragma once
// Names typed by the user or read from a document or the system (cards,
// sections, devices, programs) shown in places that would otherwise read
// them as markup or mnemonics.

#include <QString>

namespace velorin {

// A menu entry or button text: "&" doubled, so "Rock & Roll" shows its
// ampersand instead of underlining the next letter.
QString menuEntryText(const QString& name);

// A tool tip that shows the text literally, even when it looks like HTML;
// line breaks and runs of spaces stay as they are.
QString plainToolTip(const QString& text);

}  // namespace velorin
