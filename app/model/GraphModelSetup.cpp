// Setup export and import. An imported file is outside input: it is read
// only as a bounded regular file, held to what the editors could have made,
// given identities of its own, and then added below the patch or put in its
// place as one edit (one save, one undo step).
#include <QFile>

#include "Ostrel/model/CodingError.hpp"
#include "app/model/AppSettings.hpp"
#include "app/model/DialogService.hpp"
#include "app/model/DocumentFile.hpp"
#include "app/model/FiniteValues.hpp"
#include "app/model/GraphModel.hpp"
#include "app/model/geometry/CanvasGeometry.hpp"
#include "app/model/setup/DocumentSanitizer.hpp"
#include "app/model/setup/FileRead.hpp"
#include "app/model/setup/FreshIdentities.hpp"
#include "app/model/setup/ImportPlacement.hpp"
#include "app/model/setup/SetupFile.hpp"
#include "app/model/setup/SetupTexts.hpp"

namespace velorin {

namespace {

QString setupFilter() { return QStringLiteral("Velorin-Setup (*.velorin)"); }

}  // namespace

void GraphModel::showSetupProblem(const QString& title, const QString& text) {
    if (dialogs_) dialogs_->alert(title, text);
}

// ---- export

void GraphModel::exportSetup() {
    if (!dialogs_) return;
    QPointer<GraphModel> self(this);
    const QString extension = QString::fromUtf8(setupFileExtension.data(), qsizetype(setupFileExtension.size()));
    dialogs_->chooseFileToSave(tr("Setup exportieren"), tr(setupDefaultNameKey) + u'.' + extension, {setupFilter()},
                               extension, [self, extension](std::optional<QString> path) {
                                   // Whatever was typed, the file is a setup file by its name.
                                   if (self && path) self->exportSetupTo(withFileExtension(*path, extension));
                               });
}

bool GraphModel::exportSetupTo(const QString& path) {
    std::string bytes;
    try {
        bytes = encodeSetupFile(SetupFile::forExport(graph_, positions_, sectionFrames_, mixerLayouts_));
    } catch (const ostrel::EncodingError& error) {
        showSetupProblem(tr("Setup exportieren"), QString::fromStdString(error.description()));
        return false;
    }
    if (const auto problem = DocumentFile::write(path, QByteArray::fromStdString(bytes))) {
        showSetupProblem(tr("Setup exportieren"), *problem);
        return false;
    }
    return true;
}

// ---- import

void GraphModel::importSetup() {
    if (!dialogs_) return;
    QPointer<GraphModel> self(this);
    dialogs_->chooseFileToOpen(tr("Setup importieren"), {setupFilter(), QStringLiteral("JSON (*.json)")},
                               [self](std::optional<QString> path) {
                                   if (self && path) self->importSetupFrom(*path);
                               });
}

bool GraphModel::importSetupFrom(const QString& path) {
    const FileReadResult file = readRegularFile(std::filesystem::path(QFile::encodeName(path).toStdString()));
    if (!file.ok()) {
        showSetupProblem(tr("Setup importieren"), fileReadErrorText(file));
        return false;
    }
    std::optional<PreparedImport> prepared = prepareImport(file.bytes);
    if (!prepared) {
        showSetupProblem(tr("Setup importieren"), notASetupText());
        return false;
    }
    if ((graph_.nodes.empty() && graph_.sections.empty()) || !dialogs_) {
        applySetup(std::move(prepared->document), false);
        return true;
    }
    const QString text =
        tr("Das Setup enthält %1 Karten. Zum aktuellen Setup hinzufügen oder es ersetzen?")
            .arg(qlonglong(prepared->document.graph.nodes.size())) +
        QStringLiteral("\n\n") +
        tr("Geräte, die es auf diesem System nicht gibt, bleiben leer und lassen sich im Inspektor neu zuweisen.");
    QPointer<GraphModel> self(this);
    dialogs_->ask(tr("Setup importieren"), text, {tr("Hinzufügen"), tr("Ersetzen"), tr("Abbrechen")},
                  [self, document = std::move(prepared->document)](int button) {
                      if (self && (button == 0 || button == 1)) self->applySetup(document, button == 1);
                  });
    return true;
}

ostrel::GraphDocument GraphModel::withFreshIDs(const ostrel::GraphDocument& document) {
    return withFreshIdentities(document).document;
}

void GraphModel::applySetup(ostrel::GraphDocument d, bool replace) {
    // Whoever hands the document in, it is held to the editors' rules, and
    // in add mode it never reuses an identity the patch already has.
    sanitizeDocument(d);
    if (!replace) {
        bool clash = false;
        for (const auto& [id, node] : d.graph.nodes) clash = clash || graph_.nodes.count(id);
        for (const auto& [id, section] : d.graph.sections) clash = clash || graph_.sections.count(id);
        if (clash) d = withFreshIdentities(d).document;
    }

    ostrel::AudioGraph next = graph_;
    Positions positions = positions_;
    SectionFrames frames = sectionFrames_;
    std::vector<ostrel::MixerLayout> layouts = mixerLayouts_;
    std::optional<ostrel::UUID> active = activeMixerLayout_;
    double dy = 0;
    std::vector<std::string> removedChannels;
    if (replace) {
        // The whole patch goes in one edit.
        for (const auto& [id, node] : graph_.nodes)
            if (node.kind == ostrel::NodeKind::virtualChannel && !node.deviceUID)
                removedChannels.push_back(*node.effectiveDeviceUID());
        for (const auto& [id, node] : graph_.nodes) next.removeNode(id);
        for (const auto& [id, section] : graph_.sections) next.removeSection(id);
        positions.clear();
        frames.clear();
        layouts.clear();
        active.reset();
    } else {
        dy = importOffsetY(contentBottom(), d);
    }
    placeImported(d, dy);

    for (const auto& [id, section] : d.graph.sections) next.addSection(section);
    for (const auto& [id, node] : d.graph.nodes) next.addNode(node);
    for (const auto& [id, at] : d.positions) positions[id] = at;
    for (const auto& [id, frame] : d.sectionFrames) frames[id] = frame;
    // Each cable is checked as a drawn one is, the feedback setting included.
    const bool allowFeedback = settings_->flag(AppSettings::Flag::allowFeedback);
    std::size_t feedbackRefused = 0;
    for (const auto& cable : d.graph.connections) {
        try {
            next.connect(cable.from, cable.to, cable.port, allowFeedback);
        } catch (const ostrel::GraphError& error) {
            if (error.kind() == ostrel::GraphError::Kind::feedbackLoop) ++feedbackRefused;
            continue;  // a cable the graph refuses is dropped
        }
        // The cable arrives as it was exported: volume, mute state and colour.
        next.updateConnection(cable, [&](ostrel::Connection& c) {
            c.gainDB = cable.gainDB;
            c.muted = cable.muted;
            c.colorIndex = cable.colorIndex;
        });
    }
    for (ostrel::MixerLayout layout : d.mixerLayouts) {
        layout.id = ostrel::UUID::random();
        layouts.push_back(std::move(layout));
    }

    if (!isFinite(next)) return;
    // The patch's own virtual channels leave the driver before their cards go.
    for (const auto& uid : removedChannels) sendToDriver(DriverClient::removeCommand(QString::fromStdString(uid)));
    setGraph(std::move(next));
    setPositions(std::move(positions));
    setSectionFrames(std::move(frames));
    setMixerLayouts(std::move(layouts));
    setActiveMixerLayout(active);
    clearStaleSelection();
    updateSectionMembership();
    normalizeOrigin();
    setRevealRequest(RevealRequest{ostrel::UUID::random(), geometry::grown(contentBounds(), geometry::revealMargin), false});
    save();
    scheduleRestart();
    if (feedbackRefused > 0)
        showSetupProblem(
            tr("Setup importieren"),
            (feedbackRefused == 1
                 ? tr("1 Kabel des Setups wurde nicht übernommen, weil es eine Rückkopplung schließen würde.")
                 : tr("%1 Kabel des Setups wurden nicht übernommen, weil sie eine Rückkopplung schließen würden.")
                       .arg(qulonglong(feedbackRefused))) +
                QLatin1Char(' ') + tr("In den Einstellungen lassen sich Rückkopplungen erlauben."));
}

}  // namespace velorin
