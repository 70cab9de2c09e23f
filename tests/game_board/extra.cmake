# The catalogue's checks read the generated tile art and the string table, so the assets come first.
add_dependencies(test_game_board assets)
