// Owning handle of one rt_cell, for the control objects.
#pragma once

#include "Ostrel/realtime/rt.hpp"

#include <cstdint>
#include <cstdlib>

namespace ostrel {

class Cell final {
public:
    // main thread; allocates. Running out of memory here ends the program:
    // a control without its cell cannot work and there is no way to recover.
    explicit Cell(uint32_t initial) : cell_(rt_cell_create(initial)) {
        if (!cell_) std::abort();
    }
    explicit Cell(float initial) : Cell(rt_float_bits(initial)) {}
    ~Cell() { rt_cell_free(cell_); }
    Cell(const Cell&) = delete;
    Cell& operator=(const Cell&) = delete;

    // any thread; wait-free.
    uint32_t load() const { return rt_cell_load(cell_); }
    void store(uint32_t v) { rt_cell_store(cell_, v); }
    float loadFloat() const { return rt_bits_float(load()); }
    void storeFloat(float v) { store(rt_float_bits(v)); }
    void max(uint32_t v) { rt_cell_max(cell_, v); }
    uint32_t exchange(uint32_t v) { return rt_cell_exchange(cell_, v); }

    rt_cell* raw() const { return cell_; }

private:
    rt_cell* cell_;
};

}  // namespace ostrel
