#pragma once
// The model's undo steps on a QUndoStack, the stack the window's Edit menu
// shows. The stack keeps 100 steps.
#include <QPointer>
#include <QUndoStack>

#include "app/model/UndoRegistrar.hpp"

namespace velorin {

class UndoStackRegistrar final : public UndoRegistrar {
    Q_OBJECT

public:
    // `stack` null: a stack of its own. The limit is set only while the
    // given stack is empty, since QUndoStack refuses it otherwise.
    explicit UndoStackRegistrar(QUndoStack* stack = nullptr, QObject* parent = nullptr);

    void registerSnapshotStep(const QByteArray& before, const QByteArray& after, Restore restore) override;
    bool canUndo() const override;
    bool canRedo() const override;
    void undo() override;
    void redo() override;

    QUndoStack* stack() const { return stack_; }

private:
    QPointer<QUndoStack> stack_;
};

}  // namespace velorin
