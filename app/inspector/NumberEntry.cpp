#include "app/inspector/NumberEntry.hpp"

#include <QEvent>
#include <QFocusEvent>

namespace velorin {

NumberEntry::NumberEntry(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setFixedWidth(70);
    controller_.setLocale(QLocale());
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) { controller_.textEdited(text); });
    // Return commits directly: editingFinished would skip unchanged texts.
    connect(this, &QLineEdit::returnPressed, this, [this] {
        controller_.returnPressed();
        showControllerText();
    });
    showControllerText();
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
}

void NumberEntry::showControllerText() {
    if (text() != controller_.text()) setText(controller_.text());
    setAccessibleName(formatNumber(controller_.value(), locale()));
}

}  // namespace velorin
