# The credits demo draws the shipped credits screen on a real display, its clock driven by hand, in a child process.
add_executable(credits_demo ${CMAKE_CURRENT_SOURCE_DIR}/game_screens/demo/CreditsDemo.cpp)
target_link_libraries(credits_demo PRIVATE tilefair zvlib zvtestsupport ${CMAKE_DL_LIBS})
set_target_properties(credits_demo PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_dependencies(test_game_screens credits_demo assets)
target_compile_definitions(test_game_screens PRIVATE CREDITS_DEMO="$<TARGET_FILE:credits_demo>"
  CREDITS_BUILT_ASSETS="${ZV_ASSETS_DIR}"
  CREDITS_LSAN_SUPPRESSIONS="${CMAKE_CURRENT_SOURCE_DIR}/host/thirdparty.supp")
set(ZV_RUN_ALONE "CreditsOnDisplay.*")
