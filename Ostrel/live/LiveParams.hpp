// A processor card's live-tunable parameters: five float cells and a version.
// One writer (main thread), many readers (the processors built for the card,
// one per output that renders it).
#pragma once

#include "Ostrel/live/Cell.hpp"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>

namespace ostrel {

class LiveParams final {
public:
    static constexpr int kValueCount = 5;

    // main thread; allocates. Cell i holds values[i], the rest 0; version 1.
    explicit LiveParams(std::span<const float> values);
    LiveParams(const LiveParams&) = delete;
    LiveParams& operator=(const LiveParams&) = delete;

    // main thread. Stores the values, then (after a release fence) the next
    // version. Cells beyond values.size() keep their contents.
    void update(std::span<const float> values);

    // audio thread; wait-free.
    uint32_t version() const { return versionFlag_.load(); }
    // audio thread; wait-free. Call after seeing a new version: acquire fence,
    // then the cell's value.
    float value(int index) const { return values_[static_cast<size_t>(index)].loadFloat(); }

    const Cell& cell(int index) const { return values_[static_cast<size_t>(index)]; }
    const Cell& versionCell() const { return versionFlag_; }

private:
    std::array<Cell, kValueCount> values_{Cell(0u), Cell(0u), Cell(0u), Cell(0u), Cell(0u)};
    Cell versionFlag_{1u};
};

using LiveParamsRef = std::shared_ptr<LiveParams>;

// The reader side of the version protocol, held by each processor.
// audio thread; wait-free.
class LiveReader final {
public:
    LiveReader() = default;
    explicit LiveReader(LiveParamsRef live) : live_(std::move(live)), seen_(live_ ? live_->version() : 0) {}

    // True once per new version; then `values` holds the cells' contents.
    bool poll(std::array<float, LiveParams::kValueCount>& values) {
        if (!live_) return false;
        const uint32_t v = live_->version();
        if (v == seen_) return false;
        std::atomic_thread_fence(std::memory_order_acquire);
        seen_ = v;
        for (int i = 0; i < LiveParams::kValueCount; ++i) values[static_cast<size_t>(i)] = live_->value(i);
        return true;
    }

    bool present() const { return live_ != nullptr; }
    uint32_t seen() const { return seen_; }
    const LiveParamsRef& params() const { return live_; }

private:
    LiveParamsRef live_;
    uint32_t seen_ = 0;
};

}  // namespace ostrel
