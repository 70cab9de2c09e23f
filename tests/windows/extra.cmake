# The window tests draw a test screen under a display in a child process.
add_executable(windows_demo ${CMAKE_CURRENT_SOURCE_DIR}/windows/demo/WindowsDemo.cpp)
target_link_libraries(windows_demo PRIVATE zvlib zvtestsupport ${CMAKE_DL_LIBS})
set_target_properties(windows_demo PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_dependencies(test_windows windows_demo)
target_compile_definitions(test_windows PRIVATE WINDOWS_DEMO="$<TARGET_FILE:windows_demo>"
  WINDOWS_LSAN_SUPPRESSIONS="${CMAKE_CURRENT_SOURCE_DIR}/host/thirdparty.supp")
set(ZV_RUN_ALONE "XvfbWindows.*")
