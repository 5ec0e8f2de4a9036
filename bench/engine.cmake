if(TARGET ostrel_engine)
  velorin_bench(engine_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/engine.cpp LIBS ostrel_engine)
endif()
