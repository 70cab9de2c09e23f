# The widget tests run the engine headless through the window tests' helpers.
target_sources(test_widgets PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/platform/SpineTestSupport.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/windows/WindowsTestSupport.cpp)
target_include_directories(test_widgets PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/platform
  ${CMAKE_CURRENT_SOURCE_DIR}/windows)
# The image-window demo draws image windows on a real display in a child process.
add_executable(image_window_demo ${CMAKE_CURRENT_SOURCE_DIR}/widgets/demo/ImageWindowDemo.cpp)
target_link_libraries(image_window_demo PRIVATE zvlib ${CMAKE_DL_LIBS})
set_target_properties(image_window_demo PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_dependencies(test_widgets image_window_demo)
target_compile_definitions(test_widgets PRIVATE IMAGE_WINDOW_DEMO="$<TARGET_FILE:image_window_demo>"
  IMAGE_WINDOW_LSAN_SUPPRESSIONS="${CMAKE_CURRENT_SOURCE_DIR}/host/thirdparty.supp")
