# The widget tests run the engine headless through the window tests' helpers.
target_sources(test_widgets PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/platform/SpineTestSupport.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/windows/WindowsTestSupport.cpp)
target_include_directories(test_widgets PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/platform
  ${CMAKE_CURRENT_SOURCE_DIR}/windows)
