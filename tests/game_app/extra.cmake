# The game's start-up tests run the engine headless through the window and widget tests' helpers.
target_sources(test_game_app PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/platform/SpineTestSupport.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/windows/WindowsTestSupport.cpp ${CMAKE_CURRENT_SOURCE_DIR}/widgets/UiTestSupport.cpp)
target_include_directories(test_game_app PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/platform
  ${CMAKE_CURRENT_SOURCE_DIR}/windows ${CMAKE_CURRENT_SOURCE_DIR}/widgets)
target_compile_definitions(test_game_app PRIVATE TF_ASSETS_DIR="${CMAKE_SOURCE_DIR}/assets")
