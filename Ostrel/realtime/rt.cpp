/*
 * Provides lock-free building blocks for passing data between a real-time audio thread and other
 * threads: a ring of audio frames for one producer and one consumer, single 32-bit cells, and
 * tables of pointers. Creating and freeing them uses the heap, while reading and writing them
 * neither allocates nor locks. The ring and the tables publish with release stores that pair with
 * acquire loads, whereas cells are relaxed and carry just their own value. Helpers for denormal
 * handling, sample clamping and float bit patterns complete the set.
 */
#include "Ostrel/realtime/rt.hpp"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>

#if defined(__x86_64__) || defined(_M_X64)
#include <xmmintrin.h>
#endif

// data holds capacity * channels interleaved samples, and capacity is a power of two. The indices
// count frames since creation and are masked only when data is addressed. Their difference is the
// fill level, so a full ring (difference = capacity) stays distinct from an empty one (difference
// 0).
struct rt_ring {
    float* data;
    uint32_t capacity;
    uint32_t channels;
    // Producer and consumer indices on separate cache lines so the two
    // threads don't bounce one line between them.
    alignas(64) std::atomic<uint64_t> write_index;
    alignas(64) std::atomic<uint64_t> read_index;
    alignas(64) std::atomic<uint64_t> overflows;
};

struct rt_cell {
    std::atomic<uint32_t> value;
};

struct rt_slots {
    uint32_t count;
    std::atomic<void*>* slots;
};

// Stops the build on a platform where these atomics would need a lock, since one thread could then
// make the audio thread wait.
static_assert(std::atomic<uint64_t>::is_always_lock_free);
static_assert(std::atomic<uint32_t>::is_always_lock_free);
static_assert(std::atomic<void*>::is_always_lock_free);

// Rounds the capacity up to a power of two, so a request for 5 frames gives 8. Returns null for a
// zero argument, a size out of range or failed allocation, releasing whatever was already
// allocated.
rt_ring* rt_ring_create(uint32_t capacityFrames, uint32_t channels) {
    if (capacityFrames == 0 || channels == 0) return nullptr;
    // Above 2^31 no 32-bit power of two is large enough; doubling would wrap
    // to zero and never terminate.
    if (capacityFrames > (uint32_t{1} << 31)) return nullptr;
    uint32_t capacity = 1;
    while (capacity < capacityFrames) capacity <<= 1;

    // The struct is over-aligned by its alignas(64) members, which plain malloc need not honour.
    // Its size is a multiple of that alignment, as aligned_alloc may demand.
    void* mem = std::aligned_alloc(alignof(rt_ring), sizeof(rt_ring));
    if (!mem) return nullptr;
    auto* ring = new (mem) rt_ring{};
    const uint64_t samples = uint64_t{capacity} * uint64_t{channels};
    // The product of two 32-bit values fits in 64 bits, but the size in bytes may exceed size_t,
    // so it is checked by division before any multiplication by sizeof(float).
    if (samples > SIZE_MAX / sizeof(float)) {
        ring->~rt_ring();
        std::free(mem);
        return nullptr;
    }
    ring->data = static_cast<float*>(std::calloc(static_cast<size_t>(samples), sizeof(float)));
    if (!ring->data) {
        ring->~rt_ring();
        std::free(mem);
        return nullptr;
    }
    ring->capacity = capacity;
    ring->channels = channels;
    ring->write_index.store(0, std::memory_order_relaxed);
    ring->read_index.store(0, std::memory_order_relaxed);
    ring->overflows.store(0, std::memory_order_relaxed);
    return ring;
}

// Accepts null. Producer and consumer must both have stopped using the ring, as nothing here waits
// for them.
void rt_ring_free(rt_ring* ring) {
    if (!ring) return;
    std::free(ring->data);
    ring->~rt_ring();
    std::free(ring);
}

uint32_t rt_ring_capacity(const rt_ring* ring) { return ring->capacity; }
uint32_t rt_ring_channels(const rt_ring* ring) { return ring->channels; }

uint32_t rt_ring_readable(const rt_ring* ring) {
    // read first: an observer that loaded write first could see a read index
    // that has since overtaken it. A third thread can still see both sides
    // move between the two loads, so the figure is capped at the capacity.
    const uint64_t r = ring->read_index.load(std::memory_order_acquire);
    const uint64_t w = ring->write_index.load(std::memory_order_acquire);
    return static_cast<uint32_t>(std::min<uint64_t>(w - r, ring->capacity));
}

// Producer side only. Copies as many frames as fit and returns that number; the rest is left to
// the caller. With capacity 8, write index 14 and read index 9, 3 frames are free: two go to slots
// 6 and 7, one to slot 0, and the index becomes 17.
uint32_t rt_ring_write(rt_ring* ring, const float* src, uint32_t frames) {
    const uint64_t w = ring->write_index.load(std::memory_order_relaxed);
    // Acquire pairs with the release store in rt_ring_read, so the consumer has finished copying
    // out of a slot before it is overwritten here. The producer's own index needs no ordering.
    const uint64_t r = ring->read_index.load(std::memory_order_acquire);
    const uint32_t free = ring->capacity - static_cast<uint32_t>(w - r);
    const uint32_t n = std::min(frames, free);
    // Counts calls that came up short, not the frames that were lost.
    if (free < frames) ring->overflows.fetch_add(1, std::memory_order_relaxed);
    if (n == 0) return 0;
    const uint32_t ch = ring->channels;
    const uint32_t start = static_cast<uint32_t>(w & (ring->capacity - 1));
    const uint32_t first = std::min(n, ring->capacity - start);
    std::memcpy(ring->data + size_t{start} * ch, src, size_t{first} * ch * sizeof(float));
    if (n > first) std::memcpy(ring->data, src + size_t{first} * ch, size_t{n - first} * ch * sizeof(float));
    // Must follow both copies: the release store is what makes the new frames visible, and an
    // earlier store would let the consumer read slots not yet filled.
    ring->write_index.store(w + n, std::memory_order_release);
    return n;
}

// Consumer side only, the mirror image of rt_ring_write. Returns the frames copied, possibly 0,
// and leaves the remainder of dst untouched, so filling it with silence is up to the caller.
uint32_t rt_ring_read(rt_ring* ring, float* dst, uint32_t frames) {
    const uint64_t r = ring->read_index.load(std::memory_order_relaxed);
    const uint64_t w = ring->write_index.load(std::memory_order_acquire);
    const uint32_t n = std::min(frames, static_cast<uint32_t>(w - r));
    if (n == 0) return 0;
    const uint32_t ch = ring->channels;
    const uint32_t start = static_cast<uint32_t>(r & (ring->capacity - 1));
    const uint32_t first = std::min(n, ring->capacity - start);
    std::memcpy(dst, ring->data + size_t{start} * ch, size_t{first} * ch * sizeof(float));
    if (n > first) std::memcpy(dst + size_t{first} * ch, ring->data, size_t{n - first} * ch * sizeof(float));
    ring->read_index.store(r + n, std::memory_order_release);
    return n;
}

// Drops the oldest frames until at most keepFrames remain: with indices 100 and 20 and keepFrames
// 30, reading resumes at 70. It never moves backwards. Since it stores read_index, it belongs to
// the consumer thread.
void rt_ring_discard_to(rt_ring* ring, uint32_t keepFrames) {
    const uint64_t r = ring->read_index.load(std::memory_order_relaxed);
    const uint64_t w = ring->write_index.load(std::memory_order_acquire);
    if (w - r > keepFrames) ring->read_index.store(w - keepFrames, std::memory_order_release);
}

uint64_t rt_ring_overflows(const rt_ring* ring) { return ring->overflows.load(std::memory_order_relaxed); }

rt_cell* rt_cell_create(uint32_t initial) {
    void* mem = std::malloc(sizeof(rt_cell));
    if (!mem) return nullptr;
    auto* cell = new (mem) rt_cell{};
    cell->value.store(initial, std::memory_order_relaxed);
    return cell;
}

void rt_cell_free(rt_cell* cell) {
    if (!cell) return;
    cell->~rt_cell();
    std::free(cell);
}

// Relaxed order suffices for a lone value, but seeing a new value here says nothing about other
// memory written before it. Pointers to data belong in rt_slots.
uint32_t rt_cell_load(const rt_cell* cell) { return cell->value.load(std::memory_order_relaxed); }
void rt_cell_store(rt_cell* cell, uint32_t value) { cell->value.store(value, std::memory_order_relaxed); }

void rt_cell_max(rt_cell* cell, uint32_t value) {
    uint32_t current = cell->value.load(std::memory_order_relaxed);
    while (value > current) {
        // On failure the exchange loads the cell's present value into current, so the loop
        // condition is tested afresh and ends once another thread has stored something at least as
        // large.
        if (cell->value.compare_exchange_weak(current, value, std::memory_order_relaxed)) return;
    }
}

// Reads and replaces in one step, so a maximum can be collected and reset without losing an update
// that arrives in between.
uint32_t rt_cell_exchange(rt_cell* cell, uint32_t value) {
    return cell->value.exchange(value, std::memory_order_relaxed);
}

rt_slots* rt_slots_create(uint32_t count) {
    void* mem = std::malloc(sizeof(rt_slots));
    if (!mem) return nullptr;
    auto* table = new (mem) rt_slots{};
    // At least one element is allocated, avoiding a zero-sized malloc whose result may be null.
    // count itself stays 0, so every index is still refused.
    const uint32_t n = std::max<uint32_t>(count, 1);
    void* arr = std::malloc(sizeof(std::atomic<void*>) * n);
    if (!arr) {
        std::free(mem);
        return nullptr;
    }
    auto* slots = static_cast<std::atomic<void*>*>(arr);
    for (uint32_t i = 0; i < n; ++i) new (&slots[i]) std::atomic<void*>(nullptr);
    table->count = count;
    table->slots = slots;
    return table;
}

// Frees the table but not what the slots point to; those objects remain the caller's.
void rt_slots_free(rt_slots* table) {
    if (!table) return;
    std::free(table->slots);
    std::free(table);
}

uint32_t rt_slots_count(const rt_slots* table) { return table->count; }

void rt_slots_store(rt_slots* table, uint32_t index, void* pointer) {
    if (index >= table->count) return;
    // Release pairs with the acquire in rt_slots_load, so a thread that sees the pointer also sees
    // what was written to the object before it was stored.
    table->slots[index].store(pointer, std::memory_order_release);
}

void* rt_slots_load(const rt_slots* table, uint32_t index) {
    if (index >= table->count) return nullptr;
    return table->slots[index].load(std::memory_order_acquire);
}

#if defined(__x86_64__) || defined(_M_X64)
namespace {
constexpr unsigned kMxcsrFlushToZero = 1u << 15;
constexpr unsigned kMxcsrDenormalsAreZero = 1u << 6;
}  // namespace

// The control register belongs to the calling thread, so this has to run on each thread that needs
// it. One bit flushes denormal results to zero, the other treats denormal inputs as zero; other
// bits are kept.
void rt_enable_flush_to_zero() {
    const unsigned csr = _mm_getcsr();
    const unsigned want = csr | kMxcsrFlushToZero | kMxcsrDenormalsAreZero;
    if (want != csr) _mm_setcsr(want);
}

bool rt_flush_to_zero_enabled() {
    const unsigned mask = kMxcsrFlushToZero | kMxcsrDenormalsAreZero;
    return (_mm_getcsr() & mask) == mask;
}
#elif defined(__aarch64__)
namespace {
constexpr uint64_t kFpcrFlushToZero = uint64_t{1} << 24;
uint64_t readFpcr() {
    uint64_t v;
    asm volatile("mrs %0, fpcr" : "=r"(v));
    return v;
}
}  // namespace

void rt_enable_flush_to_zero() {
    const uint64_t fpcr = readFpcr();
    if ((fpcr & kFpcrFlushToZero) == 0) {
        const uint64_t v = fpcr | kFpcrFlushToZero;
        asm volatile("msr fpcr, %0" : : "r"(v));
    }
}

bool rt_flush_to_zero_enabled() { return (readFpcr() & kFpcrFlushToZero) != 0; }
#else
// Other architectures leave the mode unchanged, and the query reports false.
void rt_enable_flush_to_zero() {}
bool rt_flush_to_zero_enabled() { return false; }
#endif

void rt_clamp_samples(float* buffer, uint32_t count) {
    uint32_t i = 0;
#if defined(__x86_64__) || defined(_M_X64)
    // Four at a time: the ordered-compare mask turns NaN into +0, then
    // max/min bound the rest; the scalar loop below finishes the tail.
    const __m128 lo = _mm_set1_ps(-1.0f), hi = _mm_set1_ps(1.0f);
    for (; i + 4 <= count; i += 4) {
        __m128 v = _mm_loadu_ps(buffer + i);
        // Without this mask, max would return its second operand for NaN, turning it into -1
        // instead of silence.
        v = _mm_and_ps(v, _mm_cmpord_ps(v, v));
        _mm_storeu_ps(buffer + i, _mm_min_ps(_mm_max_ps(v, lo), hi));
    }
#endif
    for (; i < count; ++i) {
        const float v = buffer[i];
        // NaN is tested first because both comparisons below are false for it and would let it
        // through. Infinities need no special case and end at -1 or 1.
        if (std::isnan(v)) buffer[i] = 0.0f;
        else if (v < -1.0f) buffer[i] = -1.0f;
        else if (v > 1.0f) buffer[i] = 1.0f;
    }
}

// Lets a float travel through a 32-bit cell. Non-negative floats keep their order as unsigned
// integers (0.5 is 0x3F000000, 1.0 is 0x3F800000), so rt_cell_max works on them; negative ones do
// not.
uint32_t rt_float_bits(float value) { return std::bit_cast<uint32_t>(value); }
float rt_bits_float(uint32_t bits) { return std::bit_cast<float>(bits); }
