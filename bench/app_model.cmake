if(TARGET velorin_model AND TARGET velorin_model_gui)
  velorin_bench(app_model_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/app_model.cpp LIBS velorin_model velorin_model_gui)
endif()
