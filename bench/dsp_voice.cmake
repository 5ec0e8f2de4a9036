# Voice processors (effects, mono-to-stereo, ducking, neural suppressor) and
# the streaming resampler side by side with libsamplerate and soxr.
# Without the RNNoise library the suppressor's wrapper is measured against
# the test stand-in of its interface.
pkg_check_modules(VOICE_SAMPLERATE IMPORTED_TARGET samplerate)
pkg_check_modules(VOICE_SOXR IMPORTED_TARGET soxr)
pkg_check_modules(VOICE_RNNOISE QUIET IMPORTED_TARGET rnnoise)
if(VOICE_SAMPLERATE_FOUND AND VOICE_SOXR_FOUND)
  if(VOICE_RNNOISE_FOUND)
    set(voice_neural ostrel_dsp_neural)
  else()
    file(GLOB voice_neural_srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/Ostrel/dsp/neural/*.cpp)
    add_library(dsp_voice_neural_standin STATIC ${voice_neural_srcs}
                ${PROJECT_SOURCE_DIR}/tests/Ostrel/dsp/neural/standin/rnnoise_standin.c)
    target_compile_definitions(dsp_voice_neural_standin PRIVATE VELORIN_HAVE_RNNOISE)
    target_include_directories(dsp_voice_neural_standin PUBLIC ${PROJECT_SOURCE_DIR}
                               PRIVATE ${PROJECT_SOURCE_DIR}/tests/Ostrel/dsp/neural/standin)
    target_link_libraries(dsp_voice_neural_standin PUBLIC ostrel_live ostrel_realtime)
    set(voice_neural dsp_voice_neural_standin)
  endif()
  velorin_bench(dsp_voice_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/dsp_voice.cpp
                LIBS ostrel_dsp_effects ${voice_neural} PkgConfig::VOICE_SAMPLERATE PkgConfig::VOICE_SOXR)
  if(NOT VOICE_RNNOISE_FOUND)
    target_compile_definitions(dsp_voice_bench PRIVATE VELORIN_BENCH_RNNOISE_STANDIN)
    target_include_directories(dsp_voice_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/Ostrel/dsp/neural/standin)
  endif()
endif()
