#pragma once
// What the inspector's number field does, without the widget: reading a
// typed number, clamping it into the row's range and the text shown for a
// value. The widget forwards its events here.
//
// A commit happens only for text the user edited: focusing the field and
// leaving it (or pressing Return) without typing hands nothing on, so
// walking through the fields never rewrites a stored value.
#include <functional>
#include <optional>

#include <QLocale>
#include <QString>

namespace velorin {

// The typed text as a number: "," counts as ".", spaces and tabs (any
// Unicode space separator) at both ends are ignored, line breaks are not;
// the rest must be one number as the C library reads it in the C locale
// (hexadecimal and infinities included, whatever the user's locale is).
// None for an empty text, anything left over, or not-a-number.
std::optional<double> parseNumberText(const QString& text);

// One fraction digit in the locale, without grouping: 1500 gives "1500,0"
// in German.
QString formatNumber(double value, const QLocale& locale);

class NumberEntryController {
public:
    using OnChange = std::function<void(double)>;

    // `min` not above `max`.
    void setRange(double min, double max);
    void setOnChange(OnChange onChange) { onChange_ = std::move(onChange); }
    void setLocale(const QLocale& locale);

    // The owner's current value. Replaces the text unless the field has focus.
    void setValue(double value);
    double value() const { return value_; }

    // Events of the field.
    void focusIn() { focused_ = true; }
    void focusOut();
    void returnPressed() { commit(); }
    void textEdited(const QString& text);

    const QString& text() const { return text_; }
    bool isFocused() const { return focused_; }

private:
    void commit();
    void resync();

    double value_ = 0;
    double min_ = 0;
    double max_ = 0;
    OnChange onChange_;
    QLocale locale_;
    QString text_;
    QString shown_;  // the text last put into the field from a value
    bool focused_ = false;
    bool edited_ = false;
};

}  // namespace velorin
