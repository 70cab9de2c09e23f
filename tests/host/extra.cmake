# The window test runs the engine in its own process: a small start function in place of the game.
add_executable(entry_demo ${CMAKE_CURRENT_SOURCE_DIR}/host/demo/EntryDemo.cpp)
target_link_libraries(entry_demo PRIVATE zvlib)
set_target_properties(entry_demo PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_dependencies(test_host entry_demo)
target_compile_definitions(test_host PRIVATE ENTRY_DEMO="$<TARGET_FILE:entry_demo>"
  ENTRY_LSAN_SUPPRESSIONS="${CMAKE_CURRENT_SOURCE_DIR}/host/thirdparty.supp")
# The window on a real display and the letterbox under a moving pointer.
set(ZV_RUN_ALONE "XvfbWindow.*:Display.*")
