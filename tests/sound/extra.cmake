# The output test times real playback through an SDL driver.
set(ZV_RUN_ALONE "SoundOutput.*")
# The streaming tests read a sound from a pack made with the tool.
add_dependencies(test_sound zvpack zxml)
target_compile_definitions(test_sound PRIVATE ZVPACK_TOOL="$<TARGET_FILE:zvpack>" ZXML_TOOL="$<TARGET_FILE:zxml>")
