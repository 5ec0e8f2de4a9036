if(TARGET velorin_mixer_math)
  velorin_bench(mixer_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/mixer.cpp LIBS velorin_mixer_math)
endif()
