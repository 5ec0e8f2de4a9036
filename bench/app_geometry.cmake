if(TARGET velorin_geometry AND TARGET velorin_setup)
  velorin_bench(app_geometry_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/app_geometry.cpp
                LIBS velorin_geometry velorin_setup)
endif()
