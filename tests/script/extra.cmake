# The script tests build their pack fixtures with the pack tool (the shared
# file fixture names both tools).
add_dependencies(test_script zvpack zxml)
target_compile_definitions(test_script PRIVATE ZVPACK_TOOL="$<TARGET_FILE:zvpack>" ZXML_TOOL="$<TARGET_FILE:zxml>")
