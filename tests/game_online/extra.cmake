# The online tests read the shipped settings, strings and notice script.
target_compile_definitions(test_game_online PRIVATE TF_ASSETS_DIR="${CMAKE_SOURCE_DIR}/assets")
# The tests that talk to the loopback sharing service hold every poll to a frame's time budget.
set(ZV_RUN_ALONE "MarketRequests*:MarketService*")
