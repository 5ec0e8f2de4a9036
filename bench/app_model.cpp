// What an edit costs the application model on a 200-card patch: the save
// (encode, compare with the undo baseline, atomic write, undo step) beside
// the bare encoding it contains, the restore of an undo step, and an engine
// start up to the delayed apply (active graph, driver announcements).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include <QCoreApplication>

#include "Ostrel/model/GraphDocument.hpp"
#include "app/model/AppSettings.hpp"
#include "app/model/GraphModel.hpp"
#include "app/model/ManualScheduler.hpp"
#include "app/model/gui/UndoStackRegistrar.hpp"
#include "platform/hal/DriverBundle.hpp"
#include "platform/hal/SimulatedSystem.hpp"

namespace {

using namespace velorin;
using ostrel::NodeDirection;
using ostrel::NodeKind;

// 20 microphones, 20 outputs, 40 virtual channels (10 bound to a program
// that is not running), 120 processors of every kind; about 240 cables,
// 10 sections, 3 mixer layouts.
ostrel::GraphDocument patch200() {
    // Cards are added kind by kind, and their ids are collected in three lists so that the cables
    // can be laid by index.
    ostrel::GraphDocument doc;
    auto& g = doc.graph;
    std::vector<ostrel::NodeID> sources, sinks, processors;
    // Picked by i % 8, so the 120 processors hold 15 of each kind.
    const ostrel::ProcessorSettings kinds[] = {
        ostrel::ProcessorSettings::Gain{-3}, ostrel::ProcessorSettings::defaultLimiter(),
        ostrel::ProcessorSettings::defaultCompressor(), ostrel::ProcessorSettings::defaultHighPass(),
        ostrel::ProcessorSettings::defaultNoiseGate(), ostrel::ProcessorSettings::defaultNoiseReduction(),
        ostrel::ProcessorSettings::defaultEchoCancellation(), ostrel::ProcessorSettings::defaultDucking()};
    for (int i = 0; i < 20; ++i) {
        ostrel::AudioNode n(ostrel::NodeID(), "Mikro " + std::to_string(i), NodeKind::hardwareDevice,
                            NodeDirection::input, std::nullopt, std::nullopt, "mic-" + std::to_string(i));
        g.addNode(n);
        sources.push_back(n.id);
        ostrel::AudioNode o(ostrel::NodeID(), "Ausgang " + std::to_string(i), NodeKind::hardwareDevice,
                            NodeDirection::output, std::nullopt, std::nullopt, "out-" + std::to_string(i));
        g.addNode(o);
        sinks.push_back(o.id);
    }
    for (int i = 0; i < 40; ++i) {
        ostrel::AudioNode v(ostrel::NodeID(), "Kanal " + std::to_string(i), NodeKind::virtualChannel,
                            NodeDirection::input, i < 10 ? std::optional<std::string>("game") : std::nullopt);
        g.addNode(v);
        sources.push_back(v.id);
    }
    for (int i = 0; i < 120; ++i) {
        ostrel::AudioNode p(ostrel::NodeID(), "Effekt " + std::to_string(i), NodeKind::processor, NodeDirection::both,
                            std::nullopt, kinds[i % 8]);
        g.addNode(p);
        processors.push_back(p.id);
    }
    // Each processor gets one cable in and one out. With 60 sources and 20 outputs, each source
    // feeds two processors and each output takes six: processor 85 hangs between sources[25],
    // which is "Kanal 5", and sinks[5]. Nothing here catches a GraphError, so the graph must
    // accept each pair.
    for (int i = 0; i < 120; ++i) {
        g.connect(sources[i % sources.size()], processors[i], 0, false);
        g.connect(processors[i], sinks[i % sinks.size()], 0, false);
    }
    int i = 0;
    // Twenty cards to a row, in the order the graph's container yields them. The division is a
    // whole-number one: card 45 stands in column 5 of row 2, at (1200, 240).
    for (const auto& [id, node] : g.nodes) {
        doc.positions[id] = {double(i % 20) * 240, double(i / 20) * 120};
        ++i;
    }
    for (int s = 0; s < 10; ++s) {
        ostrel::GraphSection section{ostrel::SectionID(), "Bereich " + std::to_string(s), std::nullopt, std::nullopt};
        g.addSection(section);
        doc.sectionFrames[section.id] = {{double(s) * 480, 0}, {480, 600}};
    }
    // Each layout lists all 20 outputs; only the first one has its flag set.
    for (int l = 0; l < 3; ++l)
        doc.mixerLayouts.push_back({ostrel::UUID::random(), "Ansicht " + std::to_string(l), sinks, l == 0});
    return doc;
}

// A model on the simulated system with the driver loaded and the patch on
// disk, in virtual time.
struct Rig {
    Rig() {
        // Clears what an interrupted earlier run may have left, so the model starts from this
        // patch and these settings.
        std::filesystem::remove_all(root);
        const auto bundle = root / "plugins" / "Velorin.driver" / "Contents";
        std::filesystem::create_directories(bundle);
        // The stream is a temporary, so the file is written and closed at the end of this
        // statement, before the system gets the plug-in folder.
        std::ofstream(bundle / "Info.plist")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
            << "<key>CFBundleIdentifier</key><string>" << hal::driverBundleIdentifier() << "</string>"
            << "<key>CFBundleVersion</key><string>1</string>"
            << "<key>CFBundleShortVersionString</key><string>1.0</string></dict></plist>\n";
        hal::SimulatedSystemOptions options;
        options.clocking = hal::Clocking::manual;
        options.pluginFolder = root / "plugins";
        sys = std::make_shared<hal::SimulatedSystem>(options);
        scoped = std::make_unique<hal::ScopedSystem>(sys);
        // Folder variable and graph file are both in place before the model is made below.
        qputenv("VELORIN_DATA_DIR", QByteArray::fromStdString((root / "data").string()));
        std::filesystem::create_directories(root / "data");
        std::ofstream(root / "data" / "graph.json") << patch200().jsonData();
        settings = AppSettings::inFile(QString::fromStdString((root / "settings.ini").string()));

        ModelServices s;
        // The services borrow the rig's own scheduler, clock and settings by pointer, so these
        // must outlive the model.
        s.scheduler = &scheduler;
        s.clock = &clock;
        s.settings = settings.get();
        s.programPollMs = 0;
        model = std::make_unique<GraphModel>(std::move(s));
        model->attachUndoRegistrar(&undo);
        // Takes the first card without a check, so the patch must be loaded by now.
        card = model->graph().nodes.begin()->first;
    }
    // The model goes first, while the simulated system, the scheduler and the undo stack it works
    // with still exist; the folder goes last.
    ~Rig() {
        model.reset();
        scoped.reset();
        std::filesystem::remove_all(root);
    }
    // Alters a single gain and leaves saving to the caller, so a benchmark can keep the change
    // apart from the save it times.
    void nudge(double db) {
        model->updateGraph([&](ostrel::AudioGraph& g) { g.updateNode(card, [&](ostrel::AudioNode& n) { n.gainDB = db; }); });
    }

    // One fixed folder, deleted by constructor and destructor alike, so only one Rig may exist at
    // a time.
    std::filesystem::path root = std::filesystem::temp_directory_path() / "velorin-bench-model";
    std::shared_ptr<hal::SimulatedSystem> sys;
    std::unique_ptr<hal::ScopedSystem> scoped;
    std::unique_ptr<AppSettings> settings;
    // Declared before the scheduler, which is constructed from it.
    ManualClock clock;
    ManualScheduler scheduler{clock};
    UndoStackRegistrar undo;
    std::unique_ptr<GraphModel> model;
    ostrel::NodeID card;
};

void EncodeOnly(benchmark::State& state) {
    Rig rig;
    std::size_t bytes = 0;
    for (auto _ : state) {
        // The encoding that a save also contains; subtracting this figure from SaveUnchanged
        // leaves roughly the comparison and the write.
        auto snapshot = rig.model->snapshot();
        bytes = snapshot->size();
        benchmark::DoNotOptimize(snapshot);
    }
    state.counters["bytes"] = double(bytes);
    state.counters["cards"] = double(rig.model->graph().nodes.size());
}
BENCHMARK(EncodeOnly)->Unit(benchmark::kMillisecond);

// Every save changes one gain: a write and an undo step each time.
void SaveChanged(benchmark::State& state) {
    Rig rig;
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The gain alternates between -1 and 0 dB, so no save finds the state of the one before.
        // Changing it is not timed.
        rig.nudge(-double(++i % 2));
        state.ResumeTiming();
        rig.model->save();
    }
    // Shows whether the saves really left undo steps, as the figure assumes.
    state.counters["undo_steps"] = double(rig.undo.stack()->count());
}
BENCHMARK(SaveChanged)->Unit(benchmark::kMillisecond);

// Nothing changed: encode, compare and write, no step.
void SaveUnchanged(benchmark::State& state) {
    Rig rig;
    for (auto _ : state) rig.model->save();
}
BENCHMARK(SaveUnchanged)->Unit(benchmark::kMillisecond);

// One undo step's restore: decode, replace, membership, save while restoring.
void Restore(benchmark::State& state) {
    Rig rig;
    // Two states that differ in one card's gain.
    const QByteArray a = *rig.model->snapshot();
    rig.nudge(-6);
    const QByteArray b = *rig.model->snapshot();
    int i = 0;
    // Begins with a, because the nudge has left the model in state b; from the first iteration on,
    // each restore therefore brings back a state other than the current one.
    for (auto _ : state) rig.model->restore(++i % 2 ? a : b);
}
BENCHMARK(Restore)->Unit(benchmark::kMillisecond);

// From the click to the scheduled apply: driver look-up, active graph and
// 30 announcements.
void StartUpToTheApply(benchmark::State& state) {
    Rig rig;
    for (auto _ : state) {
        // Only this call is timed. Stopping and clearing up happen while the clock is paused, so
        // that the next start begins from a stopped engine.
        rig.model->start();
        state.PauseTiming();
        rig.model->stop();                 // the pending apply becomes void
        // Moves virtual time on without waiting, so the voided apply comes due here and not during
        // a later timed start.
        rig.scheduler.advance(std::chrono::milliseconds(400));
        state.ResumeTiming();
    }
}
BENCHMARK(StartUpToTheApply)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Created before any benchmark builds a Rig, whose model and settings rest on Qt.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Initialize has taken out the flags it knows, so whatever is left is a mistyped argument and
    // ends the run with 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
