// Saving the document, the debounced save, undo registration and restore.
#include <QDateTime>

#include "Ostrel/model/CodingError.hpp"
#include "app/model/DocumentFile.hpp"
#include "app/model/GraphModel.hpp"
#include "app/model/UndoRegistrar.hpp"

namespace velorin {

QString GraphModel::documentURL() { return DocumentFile::documentPath(); }

void GraphModel::save() {
    const std::optional<QByteArray> bytes = snapshot();
    if (!bytes) {
        // Cannot happen through the edit entry points, which refuse what
        // does not encode; if it does, nothing is written and it shows.
        setSaveProblem(tr("Speichern fehlgeschlagen: %1").arg(tr("Der Patch lässt sich nicht speichern.")));
        return;
    }
    writeDocument(*bytes);
    if (!isRestoring_ && lastSnapshot_ && *lastSnapshot_ != *bytes && undoRegistrar_) {
        QPointer<GraphModel> self(this);
        undoRegistrar_->registerSnapshotStep(*lastSnapshot_, *bytes, [self](const QByteArray& snapshot) {
            if (self) self->restore(snapshot);
        });
    }
    // The undo baseline moves on also when the write failed: the file
    // catches up with the next save or at quit.
    lastSnapshot_ = *bytes;
}

bool GraphModel::writeDocument(const QByteArray& bytes) {
    const QString path = documentURL();
    if (unreadableInPlace_) {
        // The unreadable file is the user's: it goes aside before anything
        // is written in its place.
        if (!DocumentFile::moveAside(path, QDateTime::currentDateTime())) {
            writePending_ = true;
            setSaveProblem(tr("Speichern fehlgeschlagen: %1")
                               .arg(tr("Die unlesbare „graph.json“ lässt sich nicht beiseitelegen.")));
            return false;
        }
        unreadableInPlace_ = false;
    }
    if (originalToKeep_) {
        // The file as it was before loading adjusted it goes aside first.
        if (!DocumentFile::keepOriginal(path, *originalToKeep_, QDateTime::currentDateTime()).path) {
            writePending_ = true;
            setSaveProblem(tr("Speichern fehlgeschlagen: %1")
                               .arg(tr("Die ursprüngliche „graph.json“ lässt sich nicht aufbewahren.")));
            return false;
        }
        originalToKeep_.reset();
    }
    if (const auto problem = DocumentFile::write(path, bytes)) {
        writePending_ = true;
        setSaveProblem(tr("Speichern fehlgeschlagen: %1").arg(*problem));
        return false;
    }
    writePending_ = false;
    setSaveProblem(std::nullopt);
    return true;
}

void GraphModel::scheduleSave() {
    scheduler_->cancel(saveTask_);
    saveTask_ = later(kSaveDebounce, [](GraphModel& m) {
        m.saveTask_ = Scheduler::kNoTask;
        m.save();
    });
}

bool GraphModel::flushPendingSave() {
    if (saveTask_ == Scheduler::kNoTask || !scheduler_->isPending(saveTask_)) return false;
    scheduler_->cancel(saveTask_);
    saveTask_ = Scheduler::kNoTask;
    save();
    return true;
}

void GraphModel::prepareForQuit() {
    if (!flushPendingSave() && writePending_) save();
}

void GraphModel::attachUndoRegistrar(UndoRegistrar* registrar) { undoRegistrar_ = registrar; }

void GraphModel::undo() {
    flushPendingSave();
    if (undoRegistrar_) undoRegistrar_->undo();
}

void GraphModel::redo() {
    flushPendingSave();
    if (undoRegistrar_) undoRegistrar_->redo();
}

void GraphModel::restore(const QByteArray& bytes) {
    ostrel::GraphDocument document;
    try {
        document = ostrel::GraphDocument::fromJSON(bytes.toStdString());
    } catch (const ostrel::DecodingError&) {
        return;
    }
    // The opposite step is the undo stack's own: each step holds both
    // halves, so nothing is registered here.

    for (const auto& [id, node] : graph_.nodes) {
        if (document.graph.nodes.count(id) || node.kind != ostrel::NodeKind::virtualChannel || node.deviceUID)
            continue;
        sendToDriver(DriverClient::removeCommand(QString::fromStdString(*node.effectiveDeviceUID())));
    }

    setDocument(std::move(document));
    updateSectionMembership();

    if (selection_ && !graph_.nodes.count(*selection_)) setSelection(std::nullopt);
    if (selectedSection_ && !graph_.sections.count(*selectedSection_)) setSelectedSection(std::nullopt);
    if (selectedCable_ && !graph_.connections.count(*selectedCable_)) setSelectedCable(std::nullopt);
    if (effectsTarget_ && !graph_.nodes.count(*effectsTarget_)) setEffectsTarget(std::nullopt);

    isRestoring_ = true;
    save();
    isRestoring_ = false;
    scheduleRestart();
}

}  // namespace velorin
