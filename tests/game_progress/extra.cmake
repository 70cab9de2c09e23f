# The music tests play the generated location tracks and the table checks read the built layouts and
# string table, so the assets come first; the speed rounds are compared with the layout generator's
# own table.
add_dependencies(test_game_progress assets)
target_compile_definitions(test_game_progress PRIVATE TF_PYTHON3="${ZV_PYTHON3}"
  TF_ASSETGEN_DIR="${CMAKE_SOURCE_DIR}/tools/assetgen")
