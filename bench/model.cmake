velorin_bench(model_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/model.cpp LIBS ostrel_model)
