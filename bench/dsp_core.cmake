velorin_bench(dsp_core_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/dsp_core.cpp LIBS ostrel_dsp)
