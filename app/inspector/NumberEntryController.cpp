/*
 * Turns typed text into a clamped number and a number into text. Edits collect in text_ until
 * commit, which either hands a number to onChange_ or restores the text of value_. A commit does
 * not change value_ itself: the owner has to answer with setValue.
 */
#include "app/inspector/NumberEntryController.hpp"

#include <clocale>
#include <cmath>
#include <cstdlib>

#include <locale.h>

#include "app/editor/logic/NumberText.hpp"

namespace velorin {

namespace {

bool isTrimmedSpace(QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; }

// A C-locale handle made once: the application sets the user's locale for
// the C library, whose strtod would then expect a decimal comma.
locale_t cLocale() {
    static const locale_t handle = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return handle;
}

}  // namespace

std::optional<double> parseNumberText(const QString& text) {
    QString s = text;
    // Every comma becomes a point, so "1,5" gives 1.5, while "1.234,5" becomes "1.234.5" and is
    // refused below.
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && isTrimmedSpace(s.at(begin))) ++begin;
    while (end > begin && isTrimmedSpace(s.at(end - 1))) --end;
    if (begin == end) return std::nullopt;
    const QByteArray bytes = s.mid(begin, end - begin).toUtf8();
    // strtod skips leading white space of its own, line breaks included,
    // which do not count as space here.
    const unsigned char first = static_cast<unsigned char>(bytes.front());
    if (first == ' ' || (first >= '\t' && first <= '\r')) return std::nullopt;
    if (bytes.contains('\0')) return std::nullopt;
    char* stop = nullptr;
    const double value = strtod_l(bytes.constData(), &stop, cLocale());
    if (stop != bytes.constData() + bytes.size()) return std::nullopt;
    // NaN fails both comparisons of the clamp in commit and would pass through it; infinities and
    // overflowing input such as "1e999" end at a range limit.
    if (std::isnan(value)) return std::nullopt;
    return value;
}

QString formatNumber(double value, const QLocale& locale) {
    QLocale plain = locale;
    // A grouped "1.500,0" could not be read back by parseNumberText.
    plain.setNumberOptions(plain.numberOptions() | QLocale::OmitGroupSeparator);
    return oneDecimalText(value, plain);
}

void NumberEntryController::setRange(double min, double max) {
    min_ = min;
    max_ = max < min ? min : max;
}

void NumberEntryController::setLocale(const QLocale& locale) {
    locale_ = locale;
    if (!focused_) resync();
}

void NumberEntryController::setValue(double value) {
    value_ = value;
    if (!focused_) resync();
}

void NumberEntryController::focusOut() {
    // Cleared before the commit, so a setValue from inside onChange_ already refreshes the text.
    focused_ = false;
    commit();
}

void NumberEntryController::textEdited(const QString& text) {
    text_ = text;
    edited_ = true;
}

void NumberEntryController::commit() {
    // Retyping the shown text is no edit: a stored 20.04 shown as "20,0" is not rounded to 20.
    if (!edited_ || text_ == shown_) {
        resync();
        return;
    }
    const auto parsed = parseNumberText(text_);
    edited_ = false;
    if (!parsed) {
        resync();
        return;
    }
    // With a range of 0 to 100, "250" gives 100, shown as "100,0" and passed on as 100.
    const double clamped = *parsed < min_ ? min_ : (*parsed > max_ ? max_ : *parsed);
    text_ = shown_ = formatNumber(clamped, locale_);
    if (onChange_) onChange_(clamped);
}

void NumberEntryController::resync() {
    edited_ = false;
    text_ = shown_ = formatNumber(value_, locale_);
}

}  // namespace velorin
