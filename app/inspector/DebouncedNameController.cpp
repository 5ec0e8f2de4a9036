/*
 * Keeps the typed text_ apart from the stored value_ and commits when they differ, through a
 * delayed task or a direct flush. Destruction only cancels the task, so an owner that wants
 * waiting text kept calls flush first.
 */
#include "app/inspector/DebouncedNameController.hpp"

namespace velorin {

DebouncedNameController::~DebouncedNameController() { cancel(); }

void DebouncedNameController::setTarget(const ostrel::UUID& id, const QString& value, Commit commit) {
    if (hasTarget_ && id == id_) {
        commit_ = std::move(commit);
        setValue(value);
        return;
    }
    // Has to run before commit_ changes, since flush calls the commit_ of the object the text was
    // typed for.
    if (hasTarget_) flush();
    cancel();
    hasTarget_ = true;
    id_ = id;
    commit_ = std::move(commit);
    value_ = value;
    text_ = value;
}

void DebouncedNameController::setValue(const QString& value) {
    value_ = value;
    if (!focused_) text_ = value;
}

void DebouncedNameController::focusOut() {
    focused_ = false;
    flush();
}

void DebouncedNameController::textEdited(const QString& text) {
    text_ = text;
    if (text_ == value_) return;
    cancel();
    pending_ = scheduler_.after(kCommitDelay, [this] {
        // The task is already running, so flush must find nothing to cancel.
        pending_ = Scheduler::kNoTask;
        flush();
    });
}

void DebouncedNameController::flush() {
    cancel();
    if (text_ == value_) return;
    // The owner stores it and hands the new name back; until then the
    // committed text counts as stored, so a second flush commits nothing.
    value_ = text_;
    if (commit_) {
        // The copy stays alive if the owner calls setTarget from inside the commit and so replaces
        // commit_.
        const Commit commit = commit_;
        commit(text_);
    }
}

bool DebouncedNameController::isWaiting() const {
    return pending_ != Scheduler::kNoTask && scheduler_.isPending(pending_);
}

void DebouncedNameController::cancel() {
    if (pending_ != Scheduler::kNoTask) scheduler_.cancel(pending_);
    pending_ = Scheduler::kNoTask;
}

}  // namespace velorin
