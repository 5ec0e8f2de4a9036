// Start-up of the model: loading "graph.json", the migration of old cards,
// snapping, section membership and the device list.
#include <cmath>

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

#include "Ostrel/devices/AudioDevices.hpp"
#include "Ostrel/devices/DeviceChange.hpp"
#include "Ostrel/model/CodingError.hpp"
#include "app/model/DialogService.hpp"
#include "app/model/DocumentFile.hpp"
#include "app/model/GraphModel.hpp"
#include "app/model/setup/DocumentSanitizer.hpp"
#include "app/model/setup/SetupTexts.hpp"
#include "app/model/setup/UnknownKeys.hpp"

namespace velorin {
namespace {

// Nearest multiple of the grid, halves away from zero.
double snapped(double v) { return std::round(v / GraphModel::kGrid) * GraphModel::kGrid; }

// The left and top edges belong to the frame, the right and bottom ones do not. A point on the
// edge shared by two adjoining frames is therefore in one of them, not both.
bool contains(const ostrel::Rect& r, const ostrel::Point& p) {
    return r.minX() <= p.x && p.x < r.maxX() && r.minY() <= p.y && p.y < r.maxY();
}

}  // namespace

// The signal goes out after each call, whether or not the edit changed anything.
void GraphModel::changeGraph(const std::function<void(ostrel::AudioGraph&)>& edit) {
    edit(graph_);
    emit graphChanged();
}

void GraphModel::loadDocument() {
    const QString path = documentURL();
    // A save killed before its rename left its temporary file behind.
    DocumentFile::removeLeftoverTemporaries(QFileInfo(path).absolutePath());
    const DocumentFile::ReadResult file = DocumentFile::read(path);
    if (file.kind == DocumentFile::ReadResult::Kind::absent) return;  // the first start
    QString problem = file.reason;
    if (file.kind == DocumentFile::ReadResult::Kind::read) {
        try {
            ostrel::GraphDocument document = ostrel::GraphDocument::fromJSON(file.bytes.toStdString());
            // Checked before the document reaches the model, so the members never hold the
            // unadjusted values. The file's own bytes are passed on to be kept, as encoding the
            // document again would give the adjusted state.
            const QString adjusted = sanitizeLoadedDocument(file.bytes, document);
            if (!adjusted.isEmpty()) keepAdjustedOriginal(path, file.bytes, adjusted);
            setDocument(std::move(document));
            migrateBothDirections();
            snapAllToGrid();
            return;
        } catch (const ostrel::DecodingError& error) {
            problem = QString::fromStdString(error.description());
        }
    }
    // Something is there that this version cannot use: keep it for the
    // user and start empty, without ever writing over it.
    const auto movedTo = DocumentFile::moveAside(path, QDateTime::currentDateTime());
    // If the file could not be moved, writeDocument tries again before its first write and writes
    // nothing until that succeeds.
    unreadableInPlace_ = !movedTo;
    reportUnreadableDocument(problem, movedTo);
}

// graph.json lives where an environment variable may point: it is held to
// the same rules as an imported setup. Keys a newer version wrote would be
// dropped by the next save: they count as a change too.
QString GraphModel::sanitizeLoadedDocument(const QByteArray& bytes, ostrel::GraphDocument& document) {
    // Counted against the document as decoded, before sanitizeDocument below changes it. Otherwise
    // keys that vanish through the adjustment could be taken for unknown ones. If the comparison
    // throws, the count stays 0 and loading goes on.
    std::size_t unknown = 0;
    try {
        unknown = unknownKeys(nlohmann::json::parse(bytes.constBegin(), bytes.constEnd()), document.toJSONValue()).size();
    } catch (const std::exception&) {
        // It decoded, so it parses; an encoding failure shows at the first save.
    }
    return adjustmentSummary(sanitizeDocument(document), unknown);
}

void GraphModel::keepAdjustedOriginal(const QString& path, const QByteArray& bytes, const QString& summary) {
    const DocumentFile::KeptOriginal kept = DocumentFile::keepOriginal(path, bytes, QDateTime::currentDateTime());
    if (kept.earlier) return;  // kept and told at an earlier start
    // Has to come before the dialog check: writeDocument holds back every write until these bytes
    // are kept, and that must also apply when there is nobody to tell.
    if (!kept.path) originalToKeep_ = bytes;
    if (!dialogs_) return;
    const QString title = tr("Gespeicherter Patch angepasst");
    const QString text =
        kept.path ? tr("Velorin hat „graph.json“ beim Laden angepasst: %1. Die Datei, wie sie war, liegt unverändert "
                       "als „%2“ daneben.")
                        .arg(summary, *kept.path)
                  : tr("Velorin hat „graph.json“ beim Laden angepasst: %1. Eine Kopie der Datei, wie sie war, lässt "
                       "sich nicht anlegen; Velorin schreibt erst über sie, wenn das gelingt.")
                        .arg(summary);
    // Runs from the scheduler after this function has returned, so the texts are captured by value
    // and the dialog service is checked again.
    later(Scheduler::Duration::zero(), [title, text](GraphModel& m) {
        if (m.dialogs_) m.dialogs_->alert(title, text);
    });
}

void GraphModel::reportUnreadableDocument(const QString& reason, const std::optional<QString>& movedTo) {
    if (!dialogs_) return;
    const QString title = tr("Gespeicherter Patch nicht lesbar");
    const QString text =
        movedTo ? tr("„graph.json“ konnte nicht gelesen werden (%1). Die Datei wurde als „%2“ aufbewahrt; "
                     "Velorin beginnt mit einem leeren Patch.")
                      .arg(reason, *movedTo)
                : tr("„graph.json“ konnte nicht gelesen werden (%1) und lässt sich nicht beiseitelegen. "
                     "Velorin beginnt mit einem leeren Patch und überschreibt die Datei nicht.")
                      .arg(reason);
    // Shown once the window is up, not from inside the constructor.
    later(Scheduler::Duration::zero(), [title, text](GraphModel& m) {
        if (m.dialogs_) m.dialogs_->alert(title, text);
    });
}

// Shared by loading and restore. The layouts go in before the active one, which refers to them by
// id. Nothing is saved here; that is left to the caller.
void GraphModel::setDocument(ostrel::GraphDocument document) {
    graph_ = std::move(document.graph);
    emit graphChanged();
    setPositions(std::move(document.positions));
    setSectionFrames(std::move(document.sectionFrames));
    setMixerLayouts(std::move(document.mixerLayouts));
    setActiveMixerLayout(document.activeMixerLayout);
}

void GraphModel::migrateBothDirections() {
    // Collected first and applied afterwards, so the graph is not edited while its cards are being
    // walked. A card with only outgoing cables becomes an input, one with only incoming cables an
    // output; with both or none it stays as it is.
    std::vector<std::pair<NodeID, ostrel::NodeDirection>> changes;
    for (const auto& [id, node] : graph_.nodes) {
        if (node.kind == ostrel::NodeKind::processor || node.direction != ostrel::NodeDirection::both) continue;
        bool out = false;
        bool in = false;
        for (const auto& cable : graph_.connections) {
            out = out || cable.from == id;
            in = in || cable.to == id;
        }
        if (out && !in) changes.emplace_back(id, ostrel::NodeDirection::input);
        if (in && !out) changes.emplace_back(id, ostrel::NodeDirection::output);
    }
    for (const auto& [id, direction] : changes)
        changeGraph([&](ostrel::AudioGraph& g) { g.updateNode(id, [&](ostrel::AudioNode& n) { n.direction = direction; }); });
}

void GraphModel::snapAllToGrid() {
    if (!snapToGrid_) return;
    // Walks a copy, because the edit in the loop writes to the member itself. The minimum size is
    // applied after rounding, so it wins over the grid.
    for (const auto& [id, frame] : SectionFrames(sectionFrames_)) {
        const ostrel::Rect next{{snapped(frame.origin.x), snapped(frame.origin.y)},
                                {std::max(snapped(frame.size.width), kMinSectionWidth),
                                 std::max(snapped(frame.size.height), kMinSectionHeight)}};
        editSectionFrames([&](SectionFrames& frames) { frames[id] = next; });
    }
    for (const auto& [id, point] : Positions(positions_)) {
        // Were the grid 20, 50 would give 2.5, round to 3 and land on 60, and -50 on -60.
        const ostrel::Point next{snapped(point.x), snapped(point.y)};
        editPositions([&](Positions& positions) { positions[id] = next; });
    }
    // Comes last, since membership depends on both the frames and the card positions just moved.
    updateSectionMembership();
}

// Derives each card's section from geometry alone, so it must run after frames or positions
// change. Cards without a position are left out and keep the section they had.
void GraphModel::updateSectionMembership() {
    std::vector<NodeID> placed;
    for (const auto& [id, node] : graph_.nodes)
        if (positions_.count(id)) placed.push_back(id);
    for (const NodeID& id : placed) {
        const ostrel::Point& p = positions_.at(id);
        // The centre decides, not the overlap: a card that sticks out of a frame still belongs to
        // it while its centre is inside.
        const ostrel::Point centre{p.x + kCardWidth / 2, p.y + kCardHeight / 2};
        std::optional<SectionID> chosen;
        double chosenArea = 0;
        for (const auto& [sectionID, frame] : sectionFrames_) {
            if (!graph_.sections.count(sectionID) || !contains(frame, centre)) continue;
            const double area = frame.size.width * frame.size.height;
            // With nested frames the smallest wins: a centre inside both 800 x 600 (480000) and
            // 400 x 300 (120000) goes to the inner one. At equal area the first one found stays.
            if (!chosen || area < chosenArea) {
                chosen = sectionID;
                chosenArea = area;
            }
        }
        // If no frame holds the centre, the empty choice is assigned too, so a card dragged out
        // does not keep its old section.
        changeGraph([&](ostrel::AudioGraph& g) { g.assignSection(id, chosen); });
    }
}

void GraphModel::refreshDevices() {
    std::vector<ostrel::AudioDeviceInfo> list;
    for (auto& device : ostrel::AudioDevices::list())
        if (!device.isVirtual()) list.push_back(std::move(device));
    setDevices(std::move(list));
}

// These bytes are both what save writes and what it compares with the last snapshot to decide on
// an undo step. Empty means the document does not encode, and save then reports a problem instead
// of writing.
std::optional<QByteArray> GraphModel::snapshot() const {
    ostrel::GraphDocument document{graph_, positions_, sectionFrames_, mixerLayouts_, activeMixerLayout_};
    try {
        return QByteArray::fromStdString(document.jsonData());
    } catch (const ostrel::EncodingError&) {
        return std::nullopt;
    }
}

void GraphModel::devicesChanged() {
    // Each notice drops the check still waiting and starts the delay anew, so a burst of them ends
    // in one check.
    scheduler_->cancel(deviceDebounce_);
    deviceDebounce_ = later(kDeviceDebounce, [](GraphModel& m) { m.checkDevicesAfterDelay(); });
}

void GraphModel::runningAppsChanged() {
    if (!engineRunning_) return;
    // Compared with the set noted by the last start, so an app that changes no card's state does
    // not interrupt the sound. While stopped nothing is needed, as start works out the active set
    // itself.
    if (activeNodeIDs() != appliedActive_) scheduleRestart();
}

}  // namespace velorin
