// The canvas on a 500-card, 800-cable patch, offscreen: building the scene,
// a full repaint of it, one 30 Hz meter tick with its repaint (all cards'
// levels moving, and a tenth of them; and every cable's level moving), and
// one drag step of a card with ten cables. The tick is measured beside the
// full repaint it must stay well below. Beside the stress patch, a patch of
// the usual size (20 cards, 25 cables) with every level moving each tick.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <random>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "app/editor/CanvasGraphicsView.hpp"
#include "app/editor/CanvasScene.hpp"
#include "app/model/AppSettings.hpp"
#include "app/model/levels/LevelStore.hpp"
#include "app/model/GraphModel.hpp"
#include "app/model/ManualScheduler.hpp"


namespace {

using namespace velorin;
using ostrel::NodeDirection;
using ostrel::NodeID;
using ostrel::NodeKind;

struct Patch {
    ostrel::GraphDocument doc;
    NodeID hub;  // a processor with ten cables
};

// 80 sources, 380 processors in layers, 40 outputs on a grid of 25 columns;
// 800 cables from earlier to later cards.
Patch makePatch() {
    std::mt19937 rng(500);
    Patch p;
    std::vector<NodeID> cards;
    const auto add = [&](NodeKind kind, NodeDirection dir, std::optional<ostrel::ProcessorSettings> settings) {
        const int i = static_cast<int>(cards.size());
        ostrel::AudioNode n(NodeID(), "Karte " + std::to_string(i), kind, dir, std::nullopt, std::move(settings));
        p.doc.positions[n.id] = {400.0 + (i % 25) * 260.0, 400.0 + (i / 25) * 120.0};
        p.doc.graph.addNode(n);
        cards.push_back(n.id);
        return n.id;
    };
    for (int i = 0; i < 80; ++i) add(NodeKind::virtualChannel, NodeDirection::input, std::nullopt);
    const ostrel::ProcessorSettings kinds[] = {ostrel::ProcessorSettings::defaultCompressor(),
                                               ostrel::ProcessorSettings::defaultLimiter(),
                                               ostrel::ProcessorSettings::defaultHighPass(),
                                               ostrel::ProcessorSettings::defaultDucking()};
    for (int i = 0; i < 380; ++i) add(NodeKind::processor, NodeDirection::both, kinds[i % 4]);
    for (int i = 0; i < 40; ++i) add(NodeKind::virtualChannel, NodeDirection::output, std::nullopt);
    p.hub = cards[200];
    for (int k = 0; k < 5; ++k) p.doc.graph.connect(cards[10 + k], p.hub, 0, false);
    for (int k = 0; k < 5; ++k) p.doc.graph.connect(p.hub, cards[300 + k * 7], 0, false);
    while (p.doc.graph.connections.size() < 800) {
        const std::size_t a = rng() % 460, b = 80 + rng() % 420;
        if (a >= b || cards[a] == p.hub || cards[b] == p.hub) continue;
        try {
            p.doc.graph.connect(cards[a], cards[b], 0, false);
        } catch (const ostrel::GraphError&) {
        }
    }
    return p;
}

// 20 cards in four rows of five (4 sources, 12 processors, 4 outputs) and
// 25 cables, each to the next column.
Patch makeSmallPatch() {
    Patch p;
    std::vector<NodeID> cards;
    for (int i = 0; i < 20; ++i) {
        const int column = i % 5;
        const NodeKind kind = (column == 0 || column == 4) ? NodeKind::virtualChannel : NodeKind::processor;
        const NodeDirection dir =
            column == 0 ? NodeDirection::input : (column == 4 ? NodeDirection::output : NodeDirection::both);
        std::optional<ostrel::ProcessorSettings> settings;
        if (kind == NodeKind::processor) settings = ostrel::ProcessorSettings::defaultCompressor();
        ostrel::AudioNode n(NodeID(), "Karte " + std::to_string(i), kind, dir, std::nullopt, std::move(settings));
        p.doc.positions[n.id] = {60.0 + column * 260.0, 60.0 + (i / 5) * 120.0};
        p.doc.graph.addNode(n);
        cards.push_back(n.id);
    }
    // Along each row, then from a row to the next one column on.
    for (int i = 0; i < 20; ++i)
        if (i % 5 != 4) p.doc.graph.connect(cards[i], cards[i + 1], 0, false);
    for (int i = 0; i < 20 && p.doc.graph.connections.size() < 25; ++i)
        if (i % 5 < 3) p.doc.graph.connect(cards[i], cards[(i / 5 + 1) % 4 * 5 + i % 5 + 1], 0, false);
    p.hub = cards[7];
    return p;
}

// One model and canvas on a patch, on the offscreen platform.
struct Canvas {
    explicit Canvas(Patch p, bool withView = true) : patch(std::move(p)) {
        qputenv("VELORIN_DATA_DIR", dir.path().toUtf8());
        QFile file(dir.filePath(QStringLiteral("graph.json")));
        file.open(QIODevice::WriteOnly);
        file.write(QByteArray::fromStdString(patch.doc.jsonData()));
        file.close();
        settings = AppSettings::inFile(dir.filePath(QStringLiteral("settings.ini")));
        ModelServices services;
        services.scheduler = &scheduler;
        services.clock = &clock;
        services.settings = settings.get();
        services.programPollMs = 0;
        model = std::make_unique<GraphModel>(std::move(services));
        model->setSnapToGrid(false);
        if (withView) {
            view = std::make_unique<CanvasGraphicsView>(*model);
            view->resize(1400, 900);
            view->show();
        }
        settle();
    }
    static void settle() {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }
    std::vector<NodeID> cards() const {
        std::vector<NodeID> out;
        for (const auto& [id, node] : patch.doc.graph.nodes) out.push_back(id);
        return out;
    }

    Patch patch;
    QTemporaryDir dir;
    std::unique_ptr<AppSettings> settings;
    ManualClock clock;
    ManualScheduler scheduler{clock};
    std::unique_ptr<GraphModel> model;
    std::unique_ptr<CanvasGraphicsView> view;
};

QApplication& application() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_SCALE_FACTOR", "1");
    qputenv("QT_FONT_DPI", "96");
    static int argc = 1;
    static char name[] = "editor-bench";
    static char* argv[] = {name, nullptr};
    // Never destroyed: the canvases are statics too, and Qt's own globals
    // are gone by the time exit would destroy it.
    static auto* app = new QApplication(argc, argv);
    return *app;
}

// The stress patch, shared by its cases.
Canvas& fixture() {
    application();
    static Canvas canvas(makePatch());
    return canvas;
}

// The same patch on a model that no view watches.
Canvas& bareFixture() {
    application();
    static Canvas canvas(makePatch(), false);
    return canvas;
}

Canvas& smallFixture() {
    application();
    static Canvas canvas(makeSmallPatch());
    return canvas;
}

// Shown levels set straight into the table (no ballistics), so every card
// shows a new level each tick.
void setShownLevels(LevelStore& store, const std::vector<NodeID>& cards, const std::function<float(std::size_t)>& db) {
    LevelStore::Levels table;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const float d = db(i);
        table[cards[i]] = {d, d - 1, d, d - 1, 0, 0};
    }
    store.setLevels(std::move(table));
}

void BM_SceneBuild(benchmark::State& state) {
    Canvas& f = fixture();
    for (auto _ : state) {
        CanvasScene scene(*f.model, {});
        benchmark::DoNotOptimize(scene.cardCount());
    }
    state.counters["cards"] = static_cast<double>(f.patch.doc.graph.nodes.size());
    state.counters["cables"] = static_cast<double>(f.patch.doc.graph.connections.size());
}
BENCHMARK(BM_SceneBuild)->Unit(benchmark::kMillisecond);

// Every card and cable painted once: the whole scene at zoom 0.3.
void BM_FullRepaint(benchmark::State& state) {
    Canvas& f = fixture();
    const QRectF all = f.view->sceneRect();
    QImage image((all.size() * 0.3).toSize(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        f.view->canvasScene().render(&painter, QRectF(image.rect()), all);
    }
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);

// The visible canvas at zoom 0.3 repainted whole, as after a zoom or scroll.
void BM_ViewportRepaint(benchmark::State& state) {
    Canvas& f = fixture();
    f.model->setZoom(0.3);
    f.settle();
    for (auto _ : state) f.view->viewport()->repaint();
}
BENCHMARK(BM_ViewportRepaint)->Unit(benchmark::kMillisecond);

// One tick: the level table takes new peaks and the canvas repaints the
// strips and cables whose level moved. range(0): the zoom in percent (100:
// the usual view with a few dozen cards on screen; 30: the whole patch on
// screen, the worst case); range(1): one card in how many moves.
void BM_MeterTick(benchmark::State& state) {
    Canvas& f = fixture();
    f.model->setZoom(static_cast<double>(state.range(0)) / 100);
    f.view->centerOn(f.view->sceneRect().center());
    f.settle();
    auto& store = f.model->levels();
    std::vector<NodeID> cards;
    for (const auto& [id, node] : f.patch.doc.graph.nodes) cards.push_back(id);
    const auto every = static_cast<std::size_t>(state.range(1));
    LevelStore::Peaks peaks;
    int tick = 0;
    const auto step = [&] {
        peaks.clear();
        const float level = (tick++ % 2) ? 0.5f : 0.05f;
        for (std::size_t i = 0; i < cards.size(); i += every) peaks[cards[i]] = {level, level * 0.8f};
        store.update(peaks, 1.0f / 30);
        QApplication::processEvents();
    };
    // The first two ticks raise the levels from the floor and move every
    // cable (BM_MeterTickAllCables measures such ticks); then the displayed
    // levels swing by under a dB, which moves strip segments but no
    // cable's width.
    step();
    step();
    for (auto _ : state) step();
    state.counters["budget_ms"] = 1000.0 / 30;
    store.clear();
    f.settle();
}
BENCHMARK(BM_MeterTick)->Args({100, 1})->Args({100, 10})->Args({30, 1})->Args({30, 10})->Unit(benchmark::kMillisecond);

// A tick in which every card's shown level moves by 14 dB: every strip and
// every cable repaints. range(0): the zoom in percent.
void BM_MeterTickAllCables(benchmark::State& state) {
    Canvas& f = fixture();
    f.model->setZoom(static_cast<double>(state.range(0)) / 100);
    f.view->centerOn(f.view->sceneRect().center());
    f.settle();
    auto& store = f.model->levels();
    const auto cards = f.cards();
    int tick = 0;
    for (auto _ : state) {
        const float db = (tick++ % 2) ? -6.0f : -20.0f;
        setShownLevels(store, cards, [&](std::size_t) { return db; });
        QApplication::processEvents();
    }
    state.counters["budget_ms"] = 1000.0 / 30;
    store.clear();
    f.settle();
}
BENCHMARK(BM_MeterTickAllCables)->Arg(100)->Arg(30)->Unit(benchmark::kMillisecond);

// The usual patch (20 cards, 25 cables, all on screen at zoom 1) with
// every card's level moving each tick, as with music on every source.
void BM_SmallPatchMeterTick(benchmark::State& state) {
    Canvas& f = smallFixture();
    f.model->setZoom(1);
    f.settle();
    auto& store = f.model->levels();
    const auto cards = f.cards();
    std::mt19937 rng(20);
    std::uniform_real_distribution<float> level(-30.0f, -3.0f);
    for (auto _ : state) {
        setShownLevels(store, cards, [&](std::size_t) { return level(rng); });
        QApplication::processEvents();
    }
    state.counters["budget_ms"] = 1000.0 / 30;
    state.counters["cards"] = static_cast<double>(cards.size());
    state.counters["cables"] = static_cast<double>(f.patch.doc.graph.connections.size());
    store.clear();
    f.settle();
}
BENCHMARK(BM_SmallPatchMeterTick)->Unit(benchmark::kMicrosecond);

// A tick in which no shown level moved (levels held at the floor while the
// engine runs silent): the bookkeeping alone.
void BM_MeterTickUnchanged(benchmark::State& state) {
    Canvas& f = fixture();
    f.model->setZoom(1);
    f.settle();
    auto& store = f.model->levels();
    const LevelStore::Peaks peaks;
    for (auto _ : state) {
        store.update(peaks, 1.0f / 30);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_MeterTickUnchanged)->Unit(benchmark::kMicrosecond);

// One step of dragging the card with ten cables: the model moves it, the
// scene moves the card and its cables, the view repaints (zoom 1).
void BM_DragStep(benchmark::State& state) {
    Canvas& f = fixture();
    f.model->setZoom(1);
    const auto start = f.model->positions().at(f.patch.hub);
    f.view->centerOn(start.x, start.y);
    f.settle();
    int step = 0;
    for (auto _ : state) {
        const double dx = (step++ % 20) * 3.0;
        f.model->moveNode(f.patch.hub, {start.x + dx, start.y + dx / 2});
        QApplication::processEvents();
    }
}
BENCHMARK(BM_DragStep)->Unit(benchmark::kMicrosecond);

// The same step without its repaint: the model and the scene's bookkeeping.
void BM_DragStepWithoutPaint(benchmark::State& state) {
    Canvas& f = fixture();
    f.model->setZoom(1);
    const auto start = f.model->positions().at(f.patch.hub);
    int step = 0;
    for (auto _ : state) {
        const double dx = (step++ % 20) * 3.0;
        f.model->moveNode(f.patch.hub, {start.x + dx, start.y + dx / 2});
        state.PauseTiming();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DragStepWithoutPaint)->Unit(benchmark::kMicrosecond);

// A whole-patch operation with the canvas shown, beside the same call on a
// model that no view watches, alternating in one run. Each side's time
// includes the event-loop passes after the call, in which the canvas
// follows the burst of notices and repaints.
template <class Call>
void besideNoView(benchmark::State& state, Call call) {
    Canvas& shown = fixture();
    Canvas& bare = bareFixture();
    shown.model->setZoom(1);
    shown.settle();
    double shownNs = 0, bareNs = 0;
    int round = 0;
    const auto timed = [&](Canvas& c) {
        const auto start = std::chrono::steady_clock::now();
        call(c, round);
        c.settle();
        return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    };
    for (auto _ : state) {
        shownNs += timed(shown);
        bareNs += timed(bare);
        ++round;
    }
    const double rounds = std::max(1, round);
    state.counters["shown_ms"] = shownNs / rounds * 1e-6;
    state.counters["no_view_ms"] = bareNs / rounds * 1e-6;
    state.counters["ratio"] = bareNs > 0 ? shownNs / bareNs : 0;
}

// The end of a drag of the card with ten cables: it was moved a little,
// then dropped (splice check, section membership, origin, save).
void BM_FinishMoveBesideNoView(benchmark::State& state) {
    besideNoView(state, [](Canvas& c, int round) {
        // To and fro by 20 points, so the content's origin stays put.
        const auto at = c.model->positions().at(c.patch.hub);
        c.model->moveNode(c.patch.hub, {at.x + (round % 2 ? -20.0 : 20.0), at.y});
        c.model->finishMove(c.patch.hub);
    });
}
BENCHMARK(BM_FinishMoveBesideNoView)->Unit(benchmark::kMillisecond)->Iterations(40);

// Every card's section looked up anew: one notice per card.
void BM_SectionMembershipBesideNoView(benchmark::State& state) {
    besideNoView(state, [](Canvas& c, int) { c.model->updateSectionMembership(); });
}
BENCHMARK(BM_SectionMembershipBesideNoView)->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace

BENCHMARK_MAIN();
