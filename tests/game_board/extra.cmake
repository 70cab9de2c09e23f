# The catalogue's checks read the generated tile art and the string table, so the assets come first.
add_dependencies(test_game_board assets)

# The board's test screen: a program on the end-to-end harness's entry whose
# scenarios host a game window and fill its board; the test runs it on the
# display in an end-to-end world.
file(GLOB tf_board_screen CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/game_board/demo/*.cpp)
add_executable(board_screen ${tf_board_screen})
target_link_libraries(board_screen PRIVATE tfe2edriver tilefair ${CMAKE_DL_LIBS})
set_target_properties(board_screen PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_dependencies(test_game_board board_screen)
target_link_libraries(test_game_board PRIVATE tfe2eworld)
target_compile_definitions(test_game_board PRIVATE BOARD_SCREEN="$<TARGET_FILE:board_screen>"
  BOARD_SCREENS="${CMAKE_CURRENT_SOURCE_DIR}/game_board/screens" TF_BUILT_ASSETS="${ZV_ASSETS_DIR}")
# They share the display's pointer and measure frames: nothing runs beside them.
set(ZV_RUN_ALONE "BoardScreen*:DrawerScreen*")
