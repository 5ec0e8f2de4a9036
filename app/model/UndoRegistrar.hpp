#pragma once
// Where the model registers its undo steps. A step is a pair of document
// snapshots: undoing restores the bytes before the edit, redoing the bytes
// after it. Every step is named "Änderung". The window's implementation
// sits on a QUndoStack (app/model/gui); the model only sees this interface,
// so it runs without any window.
#include <functional>

#include <QByteArray>
#include <QObject>
#include <QString>

namespace velorin {

class UndoRegistrar : public QObject {
    Q_OBJECT

public:
    using Restore = std::function<void(const QByteArray& snapshot)>;
    static constexpr int kUndoLimit = 100;

    using QObject::QObject;

    // Main thread. Adds a step on top; the redo steps above the current one
    // are dropped. Registering does not restore anything.
    virtual void registerSnapshotStep(const QByteArray& before, const QByteArray& after, Restore restore) = 0;
    virtual bool canUndo() const = 0;
    virtual bool canRedo() const = 0;
    // Main thread. Call these through GraphModel::undo/redo, which first
    // writes a save that is still waiting.
    virtual void undo() = 0;
    virtual void redo() = 0;

    // The name of every step: "Änderung".
    static QString stepName();
};

}  // namespace velorin
