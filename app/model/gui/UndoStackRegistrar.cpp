/*
 * Records model edits as before and after snapshots on a QUndoStack and forwards undo and redo to
 * it. Each step carries its own restore callback, which the stack triggers through the command.
 * The stack may belong to someone else, so calls check that it still exists.
 */
#include "app/model/gui/UndoStackRegistrar.hpp"

#include <QUndoCommand>

namespace velorin {
namespace {

// The edit has already happened when the step is pushed: the push's own
// redo() does nothing, later ones restore the bytes after the edit.
class SnapshotCommand final : public QUndoCommand {
public:
    SnapshotCommand(QByteArray before, QByteArray after, UndoRegistrar::Restore restore)
        : QUndoCommand(UndoRegistrar::stepName()),
          before_(std::move(before)),
          after_(std::move(after)),
          restore_(std::move(restore)) {}

    void undo() override {
        if (restore_) restore_(before_);
    }
    void redo() override {
        // QUndoStack::push calls redo() at once; this flag lets that first call pass without
        // restoring anything.
        if (pushed_) {
            if (restore_) restore_(after_);
        }
        pushed_ = true;
    }

private:
    QByteArray before_;
    QByteArray after_;
    UndoRegistrar::Restore restore_;
    bool pushed_ = false;
};

}  // namespace

UndoStackRegistrar::UndoStackRegistrar(QUndoStack* stack, QObject* parent) : UndoRegistrar(parent), stack_(stack) {
    // A stack made here is a child of the registrar and is deleted with it.
    if (!stack_) stack_ = new QUndoStack(this);
    if (stack_->count() == 0) stack_->setUndoLimit(kUndoLimit);
}

void UndoStackRegistrar::registerSnapshotStep(const QByteArray& before, const QByteArray& after, Restore restore) {
    // The stack takes ownership of the command, and pushing discards any steps that were undone
    // but not redone.
    if (stack_) stack_->push(new SnapshotCommand(before, after, std::move(restore)));
}

// The QPointer turns null when the stack is destroyed, after which nothing can be undone and the
// other calls do nothing.
bool UndoStackRegistrar::canUndo() const { return stack_ && stack_->canUndo(); }
bool UndoStackRegistrar::canRedo() const { return stack_ && stack_->canRedo(); }

void UndoStackRegistrar::undo() {
    if (stack_) stack_->undo();
}

void UndoStackRegistrar::redo() {
    if (stack_) stack_->redo();
}

}  // namespace velorin
