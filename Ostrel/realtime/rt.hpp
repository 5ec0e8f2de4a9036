// Real-time support library: the only objects through which audio callbacks
// share state with the main thread and with each other.
//
// Plain functions in the style of a C library. Create and free functions run
// on the main thread and are the only ones that allocate; everything else is
// wait-free, lock-free and makes no system calls.
#pragma once

#include <cstddef>
#include <cstdint>

// Single-producer/single-consumer ring of interleaved float frames.
struct rt_ring;
// One heap-allocated 32-bit atomic word (an integer or the bits of a float).
struct rt_cell;
// Fixed table of atomic pointers.
struct rt_slots;

// --- ring -------------------------------------------------------------------

// main thread; allocates. Capacity is rounded up to a power of two. Null when
// either argument is 0, when capacityFrames exceeds 2^31 or when memory runs out.
rt_ring* rt_ring_create(uint32_t capacityFrames, uint32_t channels);
// main thread, once neither side uses the ring; accepts null.
void rt_ring_free(rt_ring* ring);
uint32_t rt_ring_capacity(const rt_ring* ring);
uint32_t rt_ring_channels(const rt_ring* ring);
// consumer or observer; wait-free. Always between 0 and the capacity.
uint32_t rt_ring_readable(const rt_ring* ring);
// producer; wait-free. Copies what fits, drops the newest rest, counts one
// overflow per short call.
uint32_t rt_ring_write(rt_ring* ring, const float* src, uint32_t frames);
// consumer; wait-free. Copies up to `frames`; the rest of dst is untouched.
uint32_t rt_ring_read(rt_ring* ring, float* dst, uint32_t frames);
// consumer; wait-free. Drops the oldest frames so that at most keepFrames remain.
void rt_ring_discard_to(rt_ring* ring, uint32_t keepFrames);
uint64_t rt_ring_overflows(const rt_ring* ring);

// --- cells ------------------------------------------------------------------

// main thread; allocates. Null when memory runs out.
rt_cell* rt_cell_create(uint32_t initial);
void rt_cell_free(rt_cell* cell);
// any thread; one relaxed atomic operation each.
uint32_t rt_cell_load(const rt_cell* cell);
void rt_cell_store(rt_cell* cell, uint32_t value);
// Raises the cell to value (unsigned comparison); never lowers it.
void rt_cell_max(rt_cell* cell, uint32_t value);
uint32_t rt_cell_exchange(rt_cell* cell, uint32_t value);

// --- pointer slots ----------------------------------------------------------

// main thread; allocates. count 0 is allowed (every load gives null).
rt_slots* rt_slots_create(uint32_t count);
void rt_slots_free(rt_slots* table);
uint32_t rt_slots_count(const rt_slots* table);
// release store; an index at or beyond the count is ignored.
void rt_slots_store(rt_slots* table, uint32_t index, void* pointer);
// acquire load; null for an index at or beyond the count.
void* rt_slots_load(const rt_slots* table, uint32_t index);

// --- helpers ----------------------------------------------------------------

// audio thread, first thing in every callback: denormals become zero on this
// thread (x86-64: MXCSR FTZ and DAZ; arm64: FPCR.FZ).
void rt_enable_flush_to_zero();
// Reports whether the calling thread flushes denormals to zero.
bool rt_flush_to_zero_enabled();
// audio thread; wait-free. NaN -> 0, values clamped to [-1, 1].
void rt_clamp_samples(float* buffer, uint32_t count);

// Float <-> cell bit pattern.
uint32_t rt_float_bits(float value);
float rt_bits_float(uint32_t bits);
