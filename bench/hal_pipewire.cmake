# A plain route through the engine on a private PipeWire server beside
# pw-loopback on a twin route: added latency and CPU per second of audio.
if(TARGET ostrel_engine AND TARGET velorin_test_pipewire_server)
  velorin_bench(hal_pipewire_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/hal_pipewire.cpp
    LIBS ostrel_engine velorin_hal_pipewire velorin_test_pipewire_server)
endif()
