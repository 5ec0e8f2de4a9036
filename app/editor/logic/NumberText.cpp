/*
 * Turns doubles into display text; truncToInt64 stands before the integer cast and wholeText shows
 * the dash when it yields nothing.
 */
#include "app/editor/logic/NumberText.hpp"

#include <cmath>

namespace velorin {

std::optional<std::int64_t> truncToInt64(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    const double t = std::trunc(value);
    // 2^63 is exact in a double; the range is [−2^63, 2^63).
    constexpr double limit = 9223372036854775808.0;
    if (t < -limit || t >= limit) return std::nullopt;
    return static_cast<std::int64_t>(t);
}

QString noNumberText() { return QStringLiteral("\u2013"); }

// 2.9 gives "2", and -0.5 gives "0", since an integer zero has no sign.
QString wholeText(double value) {
    const auto whole = truncToInt64(value);
    return whole ? QString::number(*whole) : noNumberText();
}

QString oneDecimalText(double value, const QLocale& locale) {
    if (!std::isfinite(value)) return noNumberText();
    return locale.toString(value, 'f', 1);
}

}  // namespace velorin
