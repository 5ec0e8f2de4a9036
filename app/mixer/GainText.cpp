#include "app/mixer/GainText.hpp"

#include <cmath>

namespace velorin {

QString formatDB(double dB, const QLocale& locale) {
    if (!(dB > -60.0)) return QStringLiteral("\u2212\u221E dB");
    QLocale plain = locale;
    plain.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    // The sign follows the value as shown: -0.04 reads as zero, and zero is
    // written with the plus sign.
    const double shown = std::round(dB * 10.0) / 10.0;
    const QString digits = plain.toString(std::fabs(shown), 'f', 1);
    const QString sign = shown < 0.0 ? plain.negativeSign() : plain.positiveSign();
    return sign + digits + QStringLiteral(" dB");
}

QString formatDB(double dB) { return formatDB(dB, QLocale()); }

}  // namespace velorin
