# The window tests run the engine headless through the entry tests' world helper,
# and draw a test screen under a display in a child process.
target_sources(test_windows PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/platform/SpineTestSupport.cpp)
target_include_directories(test_windows PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/platform)
add_executable(windows_demo ${CMAKE_CURRENT_SOURCE_DIR}/windows/demo/WindowsDemo.cpp)
target_link_libraries(windows_demo PRIVATE zvlib ${CMAKE_DL_LIBS})
set_target_properties(windows_demo PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_dependencies(test_windows windows_demo)
target_compile_definitions(test_windows PRIVATE WINDOWS_DEMO="$<TARGET_FILE:windows_demo>"
  WINDOWS_LSAN_SUPPRESSIONS="${CMAKE_CURRENT_SOURCE_DIR}/host/thirdparty.supp")
