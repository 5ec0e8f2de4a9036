if(TARGET velorin_editor)
  find_package(Qt6 6.4 REQUIRED COMPONENTS Widgets)
  velorin_bench(editor_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/editor.cpp LIBS velorin_editor Qt6::Widgets)
endif()
