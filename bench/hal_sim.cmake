# Overhead of the simulated audio system: one device cycle and property reads.
velorin_bench(hal_sim_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/hal_sim.cpp LIBS velorin_hal)
