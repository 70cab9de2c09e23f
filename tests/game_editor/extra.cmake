# The editor's checks read the built-in layouts the asset pipeline builds, so the assets come first.
add_dependencies(test_game_editor assets)
