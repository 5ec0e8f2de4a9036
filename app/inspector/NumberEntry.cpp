/*
 * Connects a QLineEdit to a NumberEntryController: typed text, Return and focus changes go to the
 * controller, and showControllerText copies its text back into the field. The controller holds the
 * value, the text and the focus state, so a handler informs it first and updates the field
 * afterwards. A value set while the user is typing is stored but leaves the text alone. The width
 * follows the range, the font and the locale.
 */
#include "app/inspector/NumberEntry.hpp"

#include <QEvent>
#include <QFocusEvent>
#include <QStyle>
#include <QStyleOptionFrame>

namespace velorin {

NumberEntry::NumberEntry(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setFixedWidth(kMinimumWidth);
    controller_.setLocale(QLocale());
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) { controller_.textEdited(text); });
    // Return commits directly: editingFinished would skip unchanged texts.
    connect(this, &QLineEdit::returnPressed, this, [this] {
        controller_.returnPressed();
        showControllerText();
    });
    showControllerText();
}

void NumberEntry::setRange(double min, double max) {
    controller_.setRange(min, max);
    min_ = min;
    max_ = max;
    fitWidth();
}

void NumberEntry::fitWidth() {
    const QFontMetrics metrics = fontMetrics();
    const int text = std::max(metrics.horizontalAdvance(formatNumber(min_, locale())),
                              metrics.horizontalAdvance(formatNumber(max_, locale())));
    // What QLineEdit adds around its text: its own margins, the cursor and the frame.
    const QMargins margins = textMargins() + contentsMargins();
    QStyleOptionFrame option;
    initStyleOption(&option);
    // If the longer end is 50 pixels wide, this asks for 50 + 6 = 56 plus margins, and the style
    // adds its frame; a total under 70 still gives kMinimumWidth.
    const QSize inner(text + 2 * 2 + 2 + margins.left() + margins.right(), metrics.height());
    const int width = style()->sizeFromContents(QStyle::CT_LineEdit, &option, inner, this).width();
    setFixedWidth(std::max(kMinimumWidth, width));
}

void NumberEntry::setValue(double value) {
    controller_.setValue(value);
    if (!controller_.isFocused()) showControllerText();
}

void NumberEntry::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    controller_.focusIn();
}

void NumberEntry::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // A context menu takes focus only for a moment.
    if (event->reason() == Qt::PopupFocusReason) return;
    controller_.focusOut();
    showControllerText();
}

void NumberEntry::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::LocaleChange) {
        controller_.setLocale(locale());
        showControllerText();
    }
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::FontChange) fitWidth();
}

void NumberEntry::showControllerText() {
    // setText moves the cursor and drops the undo history, so it runs only for a different text.
    // It does not emit textEdited, so the controller does not take it for typing.
    if (text() != controller_.text()) setText(controller_.text());
    setAccessibleName(formatNumber(controller_.value(), locale()));
}

}  // namespace velorin
