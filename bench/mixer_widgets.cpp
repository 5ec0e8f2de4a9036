// One 30 Hz meter tick of the mixer window, offscreen: the level store takes
// the peaks of 64 cards and every visible meter repaints the segments whose
// light changed, with 64 channel strips (or 64 compact rows) and 64 cable
// rows on screen. meter_paints_per_tick counts meters that repainted at all.
// Reported as a share of the tick's 33 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "app/mixer/widgets/LayoutEdits.hpp"
#include "app/mixer/widgets/ChannelRow.hpp"
#include "app/mixer/widgets/ChannelStrip.hpp"
#include "app/mixer/widgets/LevelMeters.hpp"
#include "app/mixer/widgets/MixerView.hpp"
#include "app/model/GraphModel.hpp"
#include "app/model/ManualScheduler.hpp"
#include "app/model/AppSettings.hpp"

namespace {

using namespace velorin;
constexpr int kCards = 64;


struct Desk {
    QTemporaryDir data;  // a fresh graph.json and settings for every run
    ManualClock clock;
    ManualScheduler scheduler{clock};
    std::unique_ptr<AppSettings> settings = AppSettings::inFile(data.filePath(QStringLiteral("settings.ini")));
    std::unique_ptr<GraphModel> model;
    std::vector<ostrel::NodeID> cards;

    explicit Desk(bool compact) {
        qputenv("VELORIN_DATA_DIR", data.path().toUtf8());
        ModelServices services;
        services.scheduler = &scheduler;
        services.clock = &clock;
        services.settings = settings.get();
        services.programPollMs = 0;
        model = std::make_unique<GraphModel>(services);
        settings->setFlag(AppSettings::Flag::cableVolumePanelOpen, true);
        ostrel::AudioGraph graph;
        const ostrel::AudioNode out(ostrel::NodeID(), "Boxen", ostrel::NodeKind::hardwareDevice,
                                    ostrel::NodeDirection::output);
        graph.addNode(out);
        for (int i = 0; i < kCards - 1; ++i) {
            ostrel::AudioNode in(ostrel::NodeID(), "Eingang " + std::to_string(i), ostrel::NodeKind::virtualChannel,
                                 ostrel::NodeDirection::input);
            graph.addNode(in);
            graph.connect(in.id, out.id, 0, false);
            cards.push_back(in.id);
        }
        // One more cable into a second output makes 64 cable rows.
        const ostrel::AudioNode second(ostrel::NodeID(), "Kopfhörer", ostrel::NodeKind::hardwareDevice,
                                       ostrel::NodeDirection::output);
        graph.addNode(second);
        graph.connect(cards.front(), second.id, 0, false);
        cards.push_back(out.id);
        model->setGraph(graph);
        if (compact) {
            model->addMixerLayout();
            setMixerLayoutCompact(*model, model->activeLayout()->id, true);
        }
    }
};

void meterTick(benchmark::State& state, bool compact, int width) {
    Desk desk(compact);
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    auto* view = new MixerView(*desk.model, &window);
    column->addWidget(view);
    // Wide and tall enough for every strip (or row) at once.
    window.resize(width, compact ? 64 * 54 + 500 : 900);
    window.show();
    QApplication::processEvents();

    std::vector<LevelStore::Peaks> ticks(16);
    for (std::size_t t = 0; t < ticks.size(); ++t)
        for (std::size_t c = 0; c < desk.cards.size(); ++c) {
            const float level = ((t + c) / 4) % 2 == 0 ? 0.05f + 0.05f * float((t + c) % 8) : 0.0f;
            ticks[t][desk.cards[c]] = {level, level * 0.8f};
        }
    std::size_t t = 0;
    for (auto _ : state) {
        desk.model->levels().update(ticks[t++ % ticks.size()], 1.0f / 30.0f);
        QApplication::processEvents();  // the repaints
    }
    int meterPaints = 0;
    for (auto* strip : view->strips()) meterPaints += strip->meter().paintCount();
    for (auto* row : view->rows()) meterPaints += row->barPaintCount();
    state.counters["meter_paints_per_tick"] = double(meterPaints) / double(state.iterations());
    state.counters["tick_%"] =
        benchmark::Counter((1.0 / 30.0) / 100.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_MeterTick64Strips64Cables(benchmark::State& state) { meterTick(state, false, 64 * 174 + 60); }
// The same desk in a window of 1320 points, the window's default width.
void BM_MeterTickStripsInWindowWidth(benchmark::State& state) { meterTick(state, false, 1320); }
void BM_MeterTick64Rows64Cables(benchmark::State& state) { meterTick(state, true, 900); }
BENCHMARK(BM_MeterTick64Strips64Cables)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MeterTick64Rows64Cables)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MeterTickStripsInWindowWidth)->Unit(benchmark::kMicrosecond);

}  // namespace
// The application object outlives every benchmark and goes before the
// static caches do.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
