velorin_bench(render_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/render.cpp LIBS ostrel_render)
