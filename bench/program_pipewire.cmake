# The built program on a private PipeWire server beside pw-loopback: CPU of
# the whole process and of its main thread, in the tray and with the window.
if(TARGET velorin AND TARGET velorin_test_pipewire_server AND TARGET ostrel_model)
  velorin_bench(program_pipewire_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/program_pipewire.cpp
    LIBS ostrel_model velorin_hal velorin_test_pipewire_server)
  target_compile_definitions(program_pipewire_bench PRIVATE VELORIN_PROGRAM="$<TARGET_FILE:velorin>")
  add_dependencies(program_pipewire_bench velorin)
endif()
