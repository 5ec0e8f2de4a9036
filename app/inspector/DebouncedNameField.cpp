/*
 * Passes the line edit's typing, Return and focus events to the controller and copies the
 * controller's text back after a target or value change.
 */
#include "app/inspector/DebouncedNameField.hpp"

#include <QFocusEvent>

namespace velorin {

DebouncedNameField::DebouncedNameField(Scheduler& scheduler, QWidget* parent)
    : QLineEdit(parent), controller_(scheduler) {
    setAccessibleName(tr("Name"));
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) { controller_.textEdited(text); });
    connect(this, &QLineEdit::returnPressed, this, [this] { controller_.returnPressed(); });
}

void DebouncedNameField::setTarget(const ostrel::UUID& id, const QString& value,
                                   DebouncedNameController::Commit commit) {
    controller_.setTarget(id, value, std::move(commit));
    showControllerText();
}

void DebouncedNameField::setValue(const QString& value) {
    controller_.setValue(value);
    showControllerText();
}

void DebouncedNameField::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    controller_.focusIn();
}

void DebouncedNameField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // A popup such as the context menu takes focus only for a while; the controller still counts
    // as focused, so nothing is committed and typing is not overwritten.
    if (event->reason() == Qt::PopupFocusReason) return;
    controller_.focusOut();
}

void DebouncedNameField::showControllerText() {
    // setText moves the cursor to the end, so equal text is left alone.
    if (text() != controller_.text()) setText(controller_.text());
}

}  // namespace velorin
