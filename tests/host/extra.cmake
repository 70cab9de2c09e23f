# The window test runs the engine in its own process: a small start function in place of the game.
add_executable(spine_demo ${CMAKE_CURRENT_SOURCE_DIR}/host/demo/SpineDemo.cpp)
target_link_libraries(spine_demo PRIVATE zvlib)
set_target_properties(spine_demo PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_dependencies(test_host spine_demo)
target_compile_definitions(test_host PRIVATE SPINE_DEMO="$<TARGET_FILE:spine_demo>"
  SPINE_LSAN_SUPPRESSIONS="${CMAKE_CURRENT_SOURCE_DIR}/host/thirdparty.supp")
