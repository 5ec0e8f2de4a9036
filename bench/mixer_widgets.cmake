if(TARGET velorin_mixer_widgets)
  find_package(Qt6 6.4 REQUIRED COMPONENTS Widgets)
  velorin_bench(mixer_widgets_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/mixer_widgets.cpp
                LIBS velorin_mixer_widgets Qt6::Widgets)
endif()
