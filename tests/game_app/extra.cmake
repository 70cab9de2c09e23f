# The game's start-up tests read the hand-written assets.
target_compile_definitions(test_game_app PRIVATE TF_ASSETS_DIR="${CMAKE_SOURCE_DIR}/assets")
