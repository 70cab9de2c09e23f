# The engine demo: a child program on a real display, fed events by a schedule;
# the test makes its images and sounds and checks what it saved.
add_executable(ui_demo ${CMAKE_CURRENT_SOURCE_DIR}/ui/demo/UiDemo.cpp)
# Played by hand it makes its own pictures and click with the tests' encoders.
target_link_libraries(ui_demo PRIVATE zvlib zvtestsupport ${CMAKE_DL_LIBS})
set_target_properties(ui_demo PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_dependencies(test_ui ui_demo)
target_compile_definitions(test_ui PRIVATE UI_DEMO="$<TARGET_FILE:ui_demo>"
  UI_DEMO_ASSETS="${CMAKE_CURRENT_SOURCE_DIR}/ui/demo-assets"
  UI_LSAN_SUPPRESSIONS="${CMAKE_CURRENT_SOURCE_DIR}/host/thirdparty.supp")
# A folder in the build tree to play the demo by hand in:
# cd <build>/tests/ui-demo && ../ui_demo
add_custom_target(ui_demo_assets COMMAND ${CMAKE_COMMAND} -E copy_directory
  ${CMAKE_CURRENT_SOURCE_DIR}/ui/demo-assets ${CMAKE_BINARY_DIR}/tests/ui-demo/assets)
add_dependencies(ui_demo ui_demo_assets)
set(ZV_RUN_ALONE "UiDemo.*")
