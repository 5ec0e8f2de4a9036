#pragma once
// The text of a gain next to every fader and in its accessibility value.
#include <QLocale>
#include <QString>

namespace velorin {

// "−∞ dB" at -60 dB and below; otherwise the value with one fraction digit
// and always a sign (also for zero), in `locale`, then " dB".
QString formatDB(double dB, const QLocale& locale);
// The same in the user's current locale.
QString formatDB(double dB);

}  // namespace velorin
