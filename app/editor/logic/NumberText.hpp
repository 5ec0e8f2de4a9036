#pragma once
// Numbers as the editor shows them. A double from a document can be NaN,
// infinite or far beyond any integer, and converting such a value to an
// integer is undefined; these helpers show "–" for it instead.

#include <cstdint>
#include <optional>

#include <QLocale>
#include <QString>

namespace velorin {

// Truncated toward zero, when the value is finite and fits in 64 bits.
std::optional<std::int64_t> truncToInt64(double value);

// The truncated value in decimal without grouping, or "–".
QString wholeText(double value);

// Exactly one fraction digit in the locale, or "–" for a value that is not finite.
QString oneDecimalText(double value, const QLocale& locale);

// The dash shown in place of a number that cannot be shown.
QString noNumberText();

}  // namespace velorin
