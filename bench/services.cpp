// Cost of one poll of the running-program watch (the process table and the
// desktop-entry matching, once a second on the main thread), of scanning the
// desktop entries, and of turning release notes into display lines. The
// watch's poll with at least 400 processes of the user running is measured
// beside a bare listing of /proc and beside reading every process, in one run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Enough sleeping children that the user runs at least `count` processes;
// they are ended with the object.
class ManyProcesses {
public:
    explicit ManyProcesses(std::size_t count) {
        const std::size_t already = velorin::ProcProcessSource().processes().size();
        char sleep[] = "sleep";
        char seconds[] = "600";
        char* argv[] = {sleep, seconds, nullptr};
        for (std::size_t i = already; i < count; ++i) {
            pid_t pid = 0;
            if (::posix_spawnp(&pid, "sleep", nullptr, nullptr, argv, environ) == 0) children_.push_back(pid);
        }
    }
    ~ManyProcesses() {
        for (const pid_t pid : children_) ::kill(pid, SIGTERM);
        for (const pid_t pid : children_) ::waitpid(pid, nullptr, 0);
    }

private:
    std::vector<pid_t> children_;
};

void WatchPollWithManyProcesses(benchmark::State& state) {
    ManyProcesses many(static_cast<std::size_t>(state.range(0)));
    const auto watch = velorin::ProgramWatch::system();
    velorin::ProgramScan scan(watch);
    scan.update();
    const auto timed = [](auto&& work) {
        const auto start = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    };
    double scanNs = 0, listNs = 0, fullNs = 0;
    std::size_t processes = 0;
    for (auto _ : state) {
        scanNs += timed([&] { benchmark::DoNotOptimize(scan.update()); });
        listNs += timed([&] {
            auto pids = watch->processes().pids();
            processes = pids.size();
            benchmark::DoNotOptimize(pids);
        });
        // What each poll did before: every process read and named anew.
        fullNs += timed([&] {
            std::set<std::string, std::less<>> ids;
            for (auto& program : watch->running()) ids.insert(std::move(program.bundleID));
            benchmark::DoNotOptimize(ids);
        });
    }
    const double polls = static_cast<double>(state.iterations());
    state.counters["processes"] = static_cast<double>(processes);
    // At one poll a second, the cost of a poll in ms is its ms per second.
    state.counters["poll_ms_per_s"] = scanNs / polls * 1e-6;
    state.counters["listing_ms"] = listNs / polls * 1e-6;
    state.counters["read_all_ms"] = fullNs / polls * 1e-6;
    state.counters["poll_per_listing"] = listNs > 0 ? scanNs / listNs : 0;
    state.counters["poll_per_read_all"] = fullNs > 0 ? scanNs / fullNs : 0;
}
BENCHMARK(WatchPollWithManyProcesses)->Arg(400)->Unit(benchmark::kMillisecond);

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
