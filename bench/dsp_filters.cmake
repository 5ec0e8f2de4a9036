# Filters, gate, noise reducer and echo canceller; beside them, on the same
# signals, speexdsp's echo canceller and denoiser when the package is there.
velorin_bench(dsp_filters_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/dsp_filters.cpp LIBS ostrel_dsp_filters)
if(PKG_CONFIG_FOUND)
  pkg_check_modules(SPEEXDSP IMPORTED_TARGET speexdsp)
endif()
if(SPEEXDSP_FOUND)
  target_link_libraries(dsp_filters_bench PRIVATE PkgConfig::SPEEXDSP)
  target_compile_definitions(dsp_filters_bench PRIVATE VELORIN_BENCH_SPEEXDSP=1)
endif()
