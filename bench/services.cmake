if(TARGET velorin_programs AND TARGET ostrel_release)
  velorin_bench(services_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/services.cpp LIBS velorin_programs ostrel_release)
endif()
