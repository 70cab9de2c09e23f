# The end-to-end harness: the driver library (linked by game_e2e and by the
# test-screen programs of other folders), game_e2e (the real game under a
# named scenario) and the test that runs it on the display.
file(GLOB tf_e2e_driver CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/e2e/demo/driver/*.cpp)
add_library(tfe2edriver STATIC ${tf_e2e_driver})
target_include_directories(tfe2edriver PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/e2e/demo)
target_link_libraries(tfe2edriver PUBLIC tilefair zvlib)

file(GLOB tf_e2e_scenarios CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/e2e/demo/scenarios/*.cpp)
add_executable(game_e2e ${CMAKE_CURRENT_SOURCE_DIR}/e2e/demo/GameE2E.cpp ${tf_e2e_scenarios})
target_link_libraries(game_e2e PRIVATE tfe2edriver tilefair ${CMAKE_DL_LIBS})
set_target_properties(game_e2e PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)

add_dependencies(test_e2e game_e2e tilefairjourney assets)
target_compile_definitions(test_e2e PRIVATE GAME_E2E="$<TARGET_FILE:game_e2e>"
  TF_GAME="$<TARGET_FILE:tilefairjourney>" TF_BUILT_ASSETS="${ZV_ASSETS_DIR}"
  TF_E2E_SCREENS="${CMAKE_CURRENT_SOURCE_DIR}/e2e/screens"
  E2E_LSAN_SUPPRESSIONS="${CMAKE_CURRENT_SOURCE_DIR}/host/thirdparty.supp")
# The end-to-end world (working folder, runs, frames) for the tests of other
# folders whose test screens are programs of their own on the harness's entry.
add_library(tfe2eworld STATIC ${CMAKE_CURRENT_SOURCE_DIR}/e2e/E2ETestSupport.cpp)
target_include_directories(tfe2eworld PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/e2e)
target_link_libraries(tfe2eworld PUBLIC zvtestsupport)
target_compile_definitions(tfe2eworld PRIVATE GAME_E2E="$<TARGET_FILE:game_e2e>"
  TF_BUILT_ASSETS="${ZV_ASSETS_DIR}" TF_E2E_SCREENS="${CMAKE_CURRENT_SOURCE_DIR}/e2e/screens"
  E2E_LSAN_SUPPRESSIONS="${CMAKE_CURRENT_SOURCE_DIR}/host/thirdparty.supp")

# They share the display's pointer and measure frames: nothing runs beside them.
set(ZV_RUN_ALONE "E2E*")
