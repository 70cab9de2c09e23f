# The music tests play the generated location tracks, so the assets come first.
add_dependencies(test_game_progress assets)
