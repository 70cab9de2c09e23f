# The music tests play the generated location tracks and the table checks read the built layouts and
# string table, so the assets come first; the seed's test drives the engine's timer through the window
# tests' helpers; the speed rounds are compared with the layout generator's own table.
add_dependencies(test_game_progress assets)
target_sources(test_game_progress PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/platform/SpineTestSupport.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/windows/WindowsTestSupport.cpp)
target_include_directories(test_game_progress PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/platform
  ${CMAKE_CURRENT_SOURCE_DIR}/windows)
target_compile_definitions(test_game_progress PRIVATE TF_PYTHON3="${ZV_PYTHON3}"
  TF_ASSETGEN_DIR="${CMAKE_SOURCE_DIR}/tools/assetgen")
