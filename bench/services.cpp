// Cost of one poll of the running-program watch (the process table and the
// desktop-entry matching, once a second on the main thread), of scanning the
// desktop entries, and of turning release notes into display lines.
#include <benchmark/benchmark.h>

#include <string>

#include "Ostrel/release/ReleaseInfo.hpp"
#include "platform/programs/ProgramWatch.hpp"

namespace {

void ProcessTable(benchmark::State& state) {
    velorin::ProcProcessSource source;
    size_t count = 0;
    for (auto _ : state) {
        auto list = source.processes();
        count = list.size();
        benchmark::DoNotOptimize(list);
    }
    state.counters["processes"] = static_cast<double>(count);
}
BENCHMARK(ProcessTable)->Unit(benchmark::kMicrosecond);

void WatchPoll(benchmark::State& state) {
    const auto watch = velorin::ProgramWatch::system();
    size_t count = 0;
    for (auto _ : state) {
        auto running = watch->running();
        count = running.size();
        benchmark::DoNotOptimize(running);
    }
    state.counters["programs"] = static_cast<double>(count);
    state.counters["entries"] = static_cast<double>(watch->entries().entries().size());
}
BENCHMARK(WatchPoll)->Unit(benchmark::kMicrosecond);

void DesktopEntryScan(benchmark::State& state) {
    for (auto _ : state) {
        auto index = velorin::DesktopEntryIndex::scanSystem();
        benchmark::DoNotOptimize(index);
    }
}
BENCHMARK(DesktopEntryScan)->Unit(benchmark::kMillisecond);

void NoteLines(benchmark::State& state) {
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "- **Neu:** Zeile " + std::to_string(i) + " mit Umlauten äöü und einem Emoji 🎧 `code`\n\n";
    const ostrel::ReleaseInfo info{"1.2", std::nullopt, std::nullopt, {{"de", text}}};
    for (auto _ : state) {
        auto lines = info.noteLines("de");
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(NoteLines)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
