#include "app/shell/QuitSequence.hpp"

#include <QApplication>
#include <QFocusEvent>
#include <QPointer>
#include <QWidget>

#include "app/model/DialogService.hpp"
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

void quitWhenSaved(GraphModel& model, DialogService& dialogs, std::function<void()> quit,
                   std::function<void()> stay) {
    saveForSessionEnd(model);
    if (!model.saveProblem()) return quit();
    const QString text =
        QCoreApplication::translate("QuitSequence",
                                    "Die letzten Änderungen am Patch konnten nicht gespeichert werden (%1). "
                                    "Beim Beenden gehen sie verloren.")
            .arg(*model.saveProblem());
    GraphModel* m = &model;
    DialogService* d = &dialogs;
    dialogs.ask(QCoreApplication::translate("QuitSequence", "Patch nicht gespeichert"), text,
                {QCoreApplication::translate("QuitSequence", "Erneut versuchen"),
                 QCoreApplication::translate("QuitSequence", "Trotzdem beenden"),
                 QCoreApplication::translate("QuitSequence", "Abbrechen")},
                [m, d, quit = std::move(quit), stay = std::move(stay)](int button) {
                    if (button == 0) return quitWhenSaved(*m, *d, quit, stay);
                    if (button == 1) return quit();
                    if (stay) stay();
                });
}

void prepareShutdown(GraphModel& model) {
    saveForSessionEnd(model);
    // Only the callbacks: the model's stop() would also record that the
    // engine is off, and the next start would not bring it back.
    model.engine().stop();
}

}  // namespace velorin
