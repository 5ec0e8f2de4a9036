// The canvas's hit tests on every pointer move, and reading a setup for
// import, on a 500-card, 800-cable patch. Each fast path runs beside the
// plain reading it replaces.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "Ostrel/model/GraphDocument.hpp"
#include "app/model/geometry/CableShape.hpp"
#include "app/model/geometry/DrawingOrder.hpp"
#include "app/model/geometry/HitTests.hpp"
#include "app/model/setup/DocumentSanitizer.hpp"
#include "app/model/setup/FreshIdentities.hpp"
#include "app/model/setup/SetupFile.hpp"

namespace {

using namespace ostrel;
using namespace velorin;
using namespace velorin::geometry;

// 25 columns of 20 cards, 300 × 140 points apart: two columns of inputs,
// twenty-one of processors (every eighth a dual-input card), two of outputs.
// Cables run from a column to one of the next three, 800 in all.
struct Patch {
    GraphDocument doc;
    // Column by column, so the card in column c and row r is cards[c * 20 + r]; the benchmarks
    // pick their source card that way.
    std::vector<NodeID> cards;
    std::vector<Point> pointer;  // a pointer path over the whole canvas
};

Patch makePatch() {
    // A fixed seed, so the cable draws below repeat from run to run.
    std::mt19937 rng(800);
    Patch p;
    constexpr int columns = 25, rows = 20;
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r) {
            const int i = c * rows + r;
            AudioNode n(NodeID(), "Karte " + std::to_string(i), NodeKind::processor, NodeDirection::both);
            if (c < 2) {
                n.kind = r % 2 ? NodeKind::virtualChannel : NodeKind::hardwareDevice;
                n.direction = NodeDirection::input;
            } else if (c >= columns - 2) {
                n.kind = NodeKind::hardwareDevice;
                n.direction = NodeDirection::output;
                // Named by row alone, so both output columns use the same twenty device names:
                // cards 460 and 480 are both "out-0".
                n.deviceUID = "out-" + std::to_string(r);
            } else {
                // Of eight cards in a row one ducks, one cancels echo and six compress: 40 ducks,
                // 44 cancels echo, 41 to 43 and 45 to 47 compress.
                n.processor = i % 8 == 0 ? ProcessorSettings::defaultDucking()
                                         : (i % 8 == 4 ? ProcessorSettings::defaultEchoCancellation()
                                                       : ProcessorSettings::defaultCompressor());
            }
            p.doc.positions[n.id] = Point{60.0 + 300 * c, 60.0 + 140 * r};
            p.cards.push_back(n.id);
            p.doc.graph.addNode(n);
        }
    }
    // Counts the cables the graph holds, not the attempts: a refused pair throws, is dropped and
    // another is drawn.
    while (p.doc.graph.connections.size() < 800) {
        const int c = static_cast<int>(rng() % (columns - 1));
        // Always a later column, so the cables cannot form a loop. The clamp matters near the
        // right edge: from column 23 a draw of 2 gives 26, which becomes 24, the last one.
        const int to = std::min(columns - 1, c + 1 + static_cast<int>(rng() % 3));
        const NodeID& a = p.cards[c * rows + rng() % rows];
        const NodeID& b = p.cards[to * rows + rng() % rows];
        try {
            p.doc.graph.connect(a, b, static_cast<std::int64_t>(rng() % 2), true);
        } catch (const GraphError&) {
        }
    }
    // The range ends one column and one row step past the last card's position (7560 against 7260,
    // 2860 against 2720), so the path also crosses the patch's outer edge.
    std::uniform_real_distribution<double> x(0, 60 + 300 * columns), y(0, 60 + 140 * rows);
    for (int i = 0; i < 4096; ++i) p.pointer.push_back({x(rng), y(rng)});
    return p;
}

// Built on the first call and shared read-only from then on. Benchmarks that take the reference
// before their loop keep the building out of the timing.
const Patch& patch() {
    static const Patch p = makePatch();
    return p;
}

void counters(benchmark::State& state) {
    state.counters["cards"] = static_cast<double>(patch().doc.graph.nodes.size());
    state.counters["cables"] = static_cast<double>(patch().doc.graph.connections.size());
}

void BM_CableAt(benchmark::State& state) {
    const auto& p = patch();
    std::size_t i = 0, hits = 0;
    for (auto _ : state) {
        const auto hit = cableAt(p.doc.graph, p.doc.positions, p.pointer[i++ % p.pointer.size()], cableHitTolerance);
        hits += hit.has_value();
        benchmark::DoNotOptimize(hit);
    }
    counters(state);
    // The share of pointer positions that met a cable, which tells how far the figure rests on
    // misses. A run of fewer than 4096 iterations sees only the start of the path.
    state.counters["hit_pct"] = 100.0 * static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CableAt)->Unit(benchmark::kMicrosecond);

// Peer: every cable sampled at its 41 points, without the bounds check.
void BM_CableAtSamplingEveryCable(benchmark::State& state) {
    const auto& p = patch();
    std::size_t i = 0;
    for (auto _ : state) {
        const Point pt = p.pointer[i++ % p.pointer.size()];
        std::optional<CableHit> best;
        for (const auto& c : p.doc.graph.connections) {
            const double d = cableShape(p.doc.graph, p.doc.positions, c).sampledDistance(pt);
            // The tolerance itself still counts as a hit, and of two equally near cables the first
            // in the graph's order stays.
            if (d <= cableHitTolerance && (!best || d < best->distance)) best = CableHit{c, d};
        }
        benchmark::DoNotOptimize(best);
    }
    counters(state);
}
BENCHMARK(BM_CableAtSamplingEveryCable)->Unit(benchmark::kMicrosecond);

// The drag preview of a cable from a processor: target card, port and loop check.
void BM_PendingTarget(benchmark::State& state) {
    const auto& p = patch();
    // Column 10, row 7: card 207, a compressor in the middle of the patch with columns on both
    // sides.
    const NodeID source = p.cards[10 * 20 + 7];
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            pendingTarget(p.doc.graph, p.doc.positions, source, source, p.pointer[i++ % p.pointer.size()]));
    counters(state);
}
BENCHMARK(BM_PendingTarget)->Unit(benchmark::kMicrosecond);

// Peer for the card search alone: sort the cards into drawing order, then
// walk them from the top.
void BM_PendingCardSearchBySorting(benchmark::State& state) {
    const auto& p = patch();
    const std::optional<NodeID> selection = p.cards[10 * 20 + 7];
    std::size_t i = 0;
    for (auto _ : state) {
        const Point pt = p.pointer[i++ % p.pointer.size()];
        // Built and sorted anew on each iteration, because that work per pointer move is what this
        // peer measures.
        std::vector<NodeID> order;
        for (const auto& [id, n] : p.doc.graph.nodes) order.push_back(id);
        std::sort(order.begin(), order.end(), [&](const NodeID& a, const NodeID& b) {
            // The selected card sorts behind all others, whatever its id, so the walk from the end
            // meets it first. The rest go by the text of their ids, which gives a strict order.
            if ((a == *selection) != (b == *selection)) return b == *selection;
            return a.raw.text() < b.raw.text();
        });
        std::optional<NodeID> hit;
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            const auto pos = p.doc.positions.find(*it);
            // A card without a position is passed over. The others are tested with 12 points added
            // around them, the same margin BM_PendingCardSearch passes.
            if (pos != p.doc.positions.end() && containsHalfOpen(grown(cardRect(pos->second), 12), pt)) {
                hit = *it;
                break;
            }
        }
        benchmark::DoNotOptimize(hit);
    }
    counters(state);
}
BENCHMARK(BM_PendingCardSearchBySorting)->Unit(benchmark::kMicrosecond);

// Uses the same selection, pointer path and margin as the sorting peer, so the two figures differ
// only by the way of searching.
void BM_PendingCardSearch(benchmark::State& state) {
    const auto& p = patch();
    const std::optional<NodeID> selection = p.cards[10 * 20 + 7];
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            topmostCardAt(p.doc.graph, p.doc.positions, selection, p.pointer[i++ % p.pointer.size()], 12));
    counters(state);
}
BENCHMARK(BM_PendingCardSearch)->Unit(benchmark::kMicrosecond);

// The patch has neither sections nor mixer layouts, so the encoded setup is made up of cards,
// positions and cables.
std::string setupBytes() {
    const auto& d = patch().doc;
    return encodeSetupFile(SetupFile::forExport(d.graph, d.positions, d.sectionFrames, d.mixerLayouts));
}

// The whole import read: decode, sanitise, fresh identities.
void BM_PrepareImport(benchmark::State& state) {
    // Encoded before the loop, so only reading is timed.
    const std::string bytes = setupBytes();
    for (auto _ : state) benchmark::DoNotOptimize(prepareImport(bytes));
    // Lets the library report a throughput in bytes per second beside the time.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    counters(state);
}
BENCHMARK(BM_PrepareImport)->Unit(benchmark::kMillisecond);

// The first stage of BM_PrepareImport by itself; BM_Sanitize and BM_FreshIdentities time the other
// two, which shows where an import spends its time.
void BM_SetupDecode(benchmark::State& state) {
    const std::string bytes = setupBytes();
    for (auto _ : state) benchmark::DoNotOptimize(decodeSetupFile(bytes));
}
BENCHMARK(BM_SetupDecode)->Unit(benchmark::kMillisecond);

void BM_Sanitize(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        // A new copy for each iteration, taken while the clock is paused, so each pass starts from
        // the same document and the copying is not counted.
        GraphDocument doc = patch().doc;
        state.ResumeTiming();
        benchmark::DoNotOptimize(sanitizeDocument(doc));
    }
}
BENCHMARK(BM_Sanitize)->Unit(benchmark::kMillisecond);

// The shared patch is const, so each iteration starts from the same identities.
void BM_FreshIdentities(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(withFreshIdentities(patch().doc));
}
BENCHMARK(BM_FreshIdentities)->Unit(benchmark::kMillisecond);

// Peer: encode the document, replace each id text in the whole text, decode.
void BM_FreshIdentitiesByTextReplacement(benchmark::State& state) {
    const auto& d = patch().doc;
    for (auto _ : state) {
        std::string text = d.jsonData();
        // One search through the whole text per card, 500 in all, which is why the cost grows with
        // cards times text length. The ids come from the untouched document while the text
        // changes.
        for (const auto& [id, n] : d.graph.nodes) {
            const std::string from = id.raw.text(), to = UUID::random().text();
            // The search goes on behind the inserted id, so the replacement is not scanned again.
            for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
                text.replace(at, from.size(), to);
        }
        benchmark::DoNotOptimize(GraphDocument::fromJSON(text));
    }
}
BENCHMARK(BM_FreshIdentitiesByTextReplacement)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
