# The music tests play the generated location tracks, so the assets come first; the seed's test
# drives the engine's timer through the window tests' helpers.
add_dependencies(test_game_progress assets)
target_sources(test_game_progress PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/platform/SpineTestSupport.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/windows/WindowsTestSupport.cpp)
target_include_directories(test_game_progress PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/platform
  ${CMAKE_CURRENT_SOURCE_DIR}/windows)
