# The online tests read the shipped settings, strings and screen scripts.
target_compile_definitions(test_game_online PRIVATE TF_ASSETS_DIR="${CMAKE_SOURCE_DIR}/assets")
# The tests that talk to the loopback services hold every poll or frame to a frame's time budget.
set(ZV_RUN_ALONE "MarketRequests*:MarketService*:HiscoreLoopback.*:HiscoreSubmitLoopback.*")
# The market's screen tests run over the built assets: its script, pictures and the built-in layouts.
add_dependencies(test_game_online assets)
