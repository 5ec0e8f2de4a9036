// What the model's editing operations cost on a 500-card, 800-cable patch:
// a setup import from the file to the saved document, the replace import as
// one edit beside replacing card by card (a save per deleted card), and the
// two model calls the canvas makes on every pointer move of a drag.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

#include <QCoreApplication>

#include "Ostrel/model/GraphDocument.hpp"
#include "app/model/AppSettings.hpp"
#include "app/model/GraphModel.hpp"
#include "app/model/ManualScheduler.hpp"
#include "app/model/gui/UndoStackRegistrar.hpp"
#include "app/model/setup/SetupFile.hpp"
#include "platform/hal/SimulatedSystem.hpp"

namespace {

using namespace velorin;
using ostrel::NodeDirection;
using ostrel::NodeKind;
using ostrel::Point;

// 25 columns of 20 cards: inputs, processors (every eighth with a second
// input), outputs; 800 cables from a column to one of the next three; a
// section around every fifth column.
ostrel::GraphDocument patch500() {
    std::mt19937 rng(500);
    ostrel::GraphDocument doc;
    auto& g = doc.graph;
    std::vector<ostrel::NodeID> cards;
    constexpr int columns = 25, rows = 20;
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows; ++r) {
            const int i = c * rows + r;
            ostrel::AudioNode n(ostrel::NodeID(), "Karte " + std::to_string(i), NodeKind::processor,
                                NodeDirection::both, std::nullopt, ostrel::ProcessorSettings::defaultCompressor());
            if (i % 8 == 0) n.processor = ostrel::ProcessorSettings::defaultDucking();
            if (c < 2) n = ostrel::AudioNode(n.id, n.name, NodeKind::virtualChannel, NodeDirection::input);
            if (c >= columns - 2)
                n = ostrel::AudioNode(n.id, n.name, NodeKind::hardwareDevice, NodeDirection::output, std::nullopt,
                                      std::nullopt, "out-" + std::to_string(r));
            g.addNode(n);
            cards.push_back(n.id);
            doc.positions[n.id] = Point{500.0 + 300 * c, 320.0 + 140 * r};
        }
    while (g.connections.size() < 800) {
        const int c = int(rng() % (columns - 1));
        const int to = std::min(columns - 1, c + 1 + int(rng() % 3));
        try {
            g.connect(cards[c * rows + rng() % rows], cards[to * rows + rng() % rows], std::int64_t(rng() % 2), true);
        } catch (const ostrel::GraphError&) {
        }
    }
    for (int c = 0; c < columns; c += 5) {
        ostrel::GraphSection s{ostrel::SectionID(), "Bereich " + std::to_string(c), std::nullopt, std::nullopt};
        g.addSection(s);
        doc.sectionFrames[s.id] = {{480.0 + 300 * c, 300}, {260, 2840}};
    }
    return doc;
}

const ostrel::GraphDocument& patch() {
    static const ostrel::GraphDocument doc = patch500();
    return doc;
}

// A model on the simulated system in virtual time, its data in a scratch
// folder, with the 500-card setup file beside it.
struct Rig {
    explicit Rig(bool withPatch) {
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "data");
        hal::SimulatedSystemOptions options;
        options.clocking = hal::Clocking::manual;
        options.withDefaultDevices = false;
        sys = std::make_shared<hal::SimulatedSystem>(options);
        scoped = std::make_unique<hal::ScopedSystem>(sys);
        qputenv("VELORIN_DATA_DIR", QByteArray::fromStdString((root / "data").string()));
        if (withPatch) std::ofstream(root / "data" / "graph.json") << patch().jsonData();
        SetupFile setup;
        setup.document = patch();
        std::ofstream(root / "setup.velorin") << encodeSetupFile(setup);
        settings = AppSettings::inFile(QString::fromStdString((root / "settings.ini").string()));
        ModelServices s;
        s.scheduler = &scheduler;
        s.clock = &clock;
        s.settings = settings.get();
        s.programPollMs = 0;
        model = std::make_unique<GraphModel>(std::move(s));
        model->attachUndoRegistrar(&undo);
    }
    ~Rig() {
        model.reset();
        scoped.reset();
        std::filesystem::remove_all(root);
    }
    QString setupPath() const { return QString::fromStdString((root / "setup.velorin").string()); }

    std::filesystem::path root = std::filesystem::temp_directory_path() / "velorin-bench-editing";
    std::shared_ptr<hal::SimulatedSystem> sys;
    std::unique_ptr<hal::ScopedSystem> scoped;
    std::unique_ptr<AppSettings> settings;
    ManualClock clock;
    ManualScheduler scheduler{clock};
    UndoStackRegistrar undo;
    std::unique_ptr<GraphModel> model;
};

void counters(benchmark::State& state, const GraphModel& m) {
    state.counters["cards"] = double(m.graph().nodes.size());
    state.counters["cables"] = double(m.graph().connections.size());
}

// From the chosen file to the saved document: read, decode, sanitise, fresh
// identities, apply, membership, origin shift, one save.
void ImportSetupIntoEmptyCanvas(benchmark::State& state) {
    Rig rig(false);
    for (auto _ : state) {
        state.PauseTiming();
        rig.model->applySetup({}, true);
        state.ResumeTiming();
        rig.model->importSetupFrom(rig.setupPath());
    }
    counters(state, *rig.model);
}
BENCHMARK(ImportSetupIntoEmptyCanvas)->Unit(benchmark::kMillisecond);

// Replacing the 500-card patch by the setup: one edit, one save.
void ReplaceImportAsOneEdit(benchmark::State& state) {
    Rig rig(true);
    const ostrel::GraphDocument doc = GraphModel::withFreshIDs(patch());
    for (auto _ : state) rig.model->applySetup(doc, true);
    counters(state, *rig.model);
    state.counters["undo_steps"] = double(rig.undo.stack()->count());
}
BENCHMARK(ReplaceImportAsOneEdit)->Unit(benchmark::kMillisecond);

// The same replace done card by card, each deletion with its own save and
// undo step, then the import added to the empty canvas.
void ReplaceImportCardByCard(benchmark::State& state) {
    Rig rig(true);
    const ostrel::GraphDocument doc = GraphModel::withFreshIDs(patch());
    for (auto _ : state) {
        std::vector<ostrel::NodeID> ids;
        for (const auto& [id, node] : rig.model->graph().nodes) ids.push_back(id);
        for (const auto& id : ids) rig.model->deleteNode(id);
        std::vector<ostrel::SectionID> sections;
        for (const auto& [id, s] : rig.model->graph().sections) sections.push_back(id);
        for (const auto& id : sections) rig.model->deleteSection(id);
        rig.model->applySetup(doc, false);
    }
    counters(state, *rig.model);
    state.counters["undo_steps"] = double(rig.undo.stack()->count());
}
BENCHMARK(ReplaceImportCardByCard)->Unit(benchmark::kMillisecond)->Iterations(3);

std::vector<Point> pointerPath() {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> x(500, 8000), y(320, 3200);
    std::vector<Point> path;
    for (int i = 0; i < 1024; ++i) path.push_back({x(rng), y(rng)});
    return path;
}

// A free processor card dragged over the patch: position, clamping and
// snapping, and the cable it would be spliced into.
void MoveNodeWithSpliceTarget(benchmark::State& state) {
    Rig rig(true);
    const ostrel::AudioNode card(ostrel::NodeID(), "Gain", NodeKind::processor, NodeDirection::both, std::nullopt,
                                 ostrel::ProcessorSettings::Gain{});
    rig.model->updateGraph([&](ostrel::AudioGraph& g) { g.addNode(card); });
    const auto path = pointerPath();
    std::size_t i = 0;
    for (auto _ : state) rig.model->moveNode(card.id, path[i++ % path.size()]);
    counters(state, *rig.model);
}
BENCHMARK(MoveNodeWithSpliceTarget)->Unit(benchmark::kMicrosecond);

// The same move written through the checked copy of the whole position map
// that other edits use, for comparison.
void MoveNodeThroughCheckedCopy(benchmark::State& state) {
    Rig rig(true);
    const ostrel::AudioNode card(ostrel::NodeID(), "Gain", NodeKind::processor, NodeDirection::both, std::nullopt,
                                 ostrel::ProcessorSettings::Gain{});
    rig.model->updateGraph([&](ostrel::AudioGraph& g) { g.addNode(card); });
    const auto path = pointerPath();
    std::size_t i = 0;
    for (auto _ : state) {
        const Point at = path[i++ % path.size()];
        rig.model->editPositions([&](GraphModel::Positions& p) { p[card.id] = {std::round(at.x / 20) * 20, std::round(at.y / 20) * 20}; });
        rig.model->updateSpliceTarget(card.id);
    }
    counters(state, *rig.model);
}
BENCHMARK(MoveNodeThroughCheckedCopy)->Unit(benchmark::kMicrosecond);

// A cable drawn out of an input card: target card, port and loop preview.
void UpdatePendingCable(benchmark::State& state) {
    Rig rig(true);
    ostrel::NodeID source;
    for (const auto& [id, node] : rig.model->graph().nodes)
        if (node.direction == NodeDirection::input) source = id;
    const auto path = pointerPath();
    std::size_t i = 0;
    for (auto _ : state) rig.model->updatePendingCable(source, path[i++ % path.size()]);
    counters(state, *rig.model);
}
BENCHMARK(UpdatePendingCable)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
