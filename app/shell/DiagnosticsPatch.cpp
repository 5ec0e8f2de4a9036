/*
 * Turns the audio graph and the device list into the plain rows of the report. The text functions
 * map enum values to German words, and the three list functions build cards, cables and devices
 * from const input without keeping any state. Cards and cables are sorted so that their order does
 * not depend on how the graph stores them, while devices stay in the order given.
 */
#include "app/shell/DiagnosticsPatch.hpp"

#include <algorithm>
#include <map>
#include <string>

namespace velorin {

namespace {

QString text(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

QString cardKindText(ostrel::NodeKind kind) {
    switch (kind) {
        case ostrel::NodeKind::virtualChannel: return QStringLiteral("virtuelles Kabel");
        case ostrel::NodeKind::hardwareDevice: return QStringLiteral("Gerät");
        case ostrel::NodeKind::processor: return QStringLiteral("Filter");
    }
    return QStringLiteral("?");
}

QString cardDirectionText(ostrel::NodeDirection direction) {
    switch (direction) {
        case ostrel::NodeDirection::input: return QStringLiteral("Eingang");
        case ostrel::NodeDirection::output: return QStringLiteral("Ausgang");
        case ostrel::NodeDirection::both: return QStringLiteral("beides");
    }
    return QStringLiteral("?");
}

QString filterText(const std::optional<ostrel::ProcessorSettings>& processor) {
    // Missing settings are a valid case with a name of their own, and the check must come before
    // processor is dereferenced below.
    if (!processor) return QStringLiteral("Mischer");
    using Kind = ostrel::ProcessorSettings::Kind;
    switch (processor->kind()) {
        case Kind::gain: return QStringLiteral("Lautstärke");
        case Kind::limiter: return QStringLiteral("Limiter");
        case Kind::compressor: return QStringLiteral("Kompressor");
        case Kind::highPass: return QStringLiteral("Rumpelfilter");
        case Kind::noiseGate: return QStringLiteral("Rauschtor");
        case Kind::noiseReduction: return QStringLiteral("Rauschunterdrückung");
        case Kind::rnnoise: return QStringLiteral("Rauschunterdrückung (RNNoise)");
        case Kind::echoCancellation: return QStringLiteral("Echo-Unterdrückung");
        case Kind::monoToStereo: return QStringLiteral("Mono → Stereo");
        case Kind::ducking: return QStringLiteral("Vorrang (Ducking)");
        case Kind::effects: return QStringLiteral("Effekt-Box");
    }
    return QStringLiteral("?");
}

std::vector<DiagnosticsInput::Card> diagnosticsCards(const ostrel::AudioGraph& graph,
                                                     const ostrel::BundleIDSet& running) {
    // Holds pointers into graph.nodes rather than copies, so the graph must stay unchanged until
    // the cards are built.
    std::vector<std::pair<std::string, const ostrel::AudioNode*>> byText;
    for (const auto& [id, node] : graph.nodes) byText.emplace_back(id.raw.text(), &node);
    std::sort(byText.begin(), byText.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<DiagnosticsInput::Card> cards;
    qint64 number = 0;
    for (const auto& [uuid, node] : byText) {
        DiagnosticsInput::Card card;
        // Numbers follow the sorted position: ids starting with 0a, 3c and f1 become 1, 2 and 3.
        // If the first card is removed, the others move up to 1 and 2, so a number identifies a
        // card only within one report.
        card.id = ++number;
        card.name = text(node->name);
        card.kind = cardKindText(node->kind);
        card.direction = cardDirectionText(node->direction);
        // Other kinds keep the field's default; calling filterText for them could label a device
        // without processor settings "Mischer".
        if (node->kind == ostrel::NodeKind::processor) card.filter = filterText(node->processor);
        card.active = graph.isActive(node->id, running);
        cards.push_back(std::move(card));
    }
    return cards;
}

std::vector<DiagnosticsInput::Cable> diagnosticsCables(const ostrel::AudioGraph& graph) {
    const auto nameOf = [&](const ostrel::NodeID& id) {
        const auto it = graph.nodes.find(id);
        // A cable whose end is not in the graph is still listed, and its "?" takes part in the
        // sorting like any other name.
        return it == graph.nodes.end() ? QStringLiteral("?") : text(it->second.name);
    };
    std::vector<DiagnosticsInput::Cable> cables;
    for (const ostrel::Connection& c : graph.connections)
        cables.push_back({nameOf(c.from), nameOf(c.to), c.gainDB, c.muted});
    // Ordinary string order, not the locale's.
    std::stable_sort(cables.begin(), cables.end(), [](const auto& a, const auto& b) {
        // Cables B→A, A→Z and A→C come out as A→C, A→Z, B→A. Cards may share a name; cables with
        // equal name pairs keep their order from graph.connections because the sort is stable.
        if (a.fromName != b.fromName) return a.fromName < b.fromName;
        return a.toName < b.toName;
    });
    return cables;
}

std::vector<DiagnosticsInput::Device> diagnosticsDevices(const std::vector<ostrel::AudioDeviceInfo>& devices) {
    std::vector<DiagnosticsInput::Device> out;
    // The last value of each row marks a virtual device, recognised by the prefix of its uid and
    // not by its name.
    for (const ostrel::AudioDeviceInfo& d : devices)
        out.push_back({text(d.name), text(d.uid), d.inputChannels, d.outputChannels, d.sampleRate,
                       d.uid.starts_with(ostrel::virtualDeviceUIDPrefix)});
    return out;
}

}  // namespace velorin
