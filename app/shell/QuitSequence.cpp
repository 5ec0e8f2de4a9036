#include "app/shell/QuitSequence.hpp"

#include <QApplication>
#include <QFocusEvent>
#include <QPointer>
#include <QWidget>

#include "app/model/GraphModel.hpp"

namespace velorin {

void commitFocusedFields() {
    // The focused field loses its focus in the ordinary way.
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    // A field in a window that is not active still holds what was typed
    // there until it hears that its focus is gone.
    QList<QPointer<QWidget>> others;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (QWidget* last = window->focusWidget()) others << last;
    for (const QPointer<QWidget>& widget : others) {
        if (!widget) continue;  // a commit may have rebuilt its panel
        QFocusEvent lost(QEvent::FocusOut, Qt::OtherFocusReason);
        QCoreApplication::sendEvent(widget, &lost);
    }
}

void saveForSessionEnd(GraphModel& model) {
    commitFocusedFields();
    model.prepareForQuit();
}

void prepareShutdown(GraphModel& model) {
    saveForSessionEnd(model);
    // Only the callbacks: the model's stop() would also record that the
    // engine is off, and the next start would not bring it back.
    model.engine().stop();
}

}  // namespace velorin
