#pragma once
// What has to happen before the program ends, however it is asked to
// (menu, tray, Ctrl+Q, a signal, the end of the session): the text being
// typed into a field is committed, a waiting save is written, and the
// audio callbacks are shut down before the engine's objects go. The engine
// is not "stopped" in the model's sense, so the next start brings it back
// when it ran.
#include <functional>

namespace velorin {

class DialogService;
class GraphModel;

// Takes the keyboard focus from the field being edited (and from the last
// focused field of every other window), so it commits by its own rule.
void commitFocusedFields();

// The session may still be cancelled: commits and saves, nothing more.
void saveForSessionEnd(GraphModel& model);

// A quit the user asked for: commits and saves, then `quit` at once when the
// patch is on the disk. When the save failed it asks first: "Erneut
// versuchen" saves again (and asks again while it fails), "Trotzdem beenden"
// quits, "Abbrechen" (or closing the question) keeps the program running
// and calls `stay`.
// The model and the dialogs must outlive the question.
void quitWhenSaved(GraphModel& model, DialogService& dialogs, std::function<void()> quit,
                   std::function<void()> stay = {});

// Before the event loop ends: commits, saves and shuts the callbacks down.
void prepareShutdown(GraphModel& model);

}  // namespace velorin
